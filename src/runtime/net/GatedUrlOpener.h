#pragma once

#include <functional>
#include <memory>
#include <string>

#include "runtime/net/Http.h"

namespace rt {

// The one way out of the game: every address goes through here, and through the gate when one
// is set. The gate is handed a continuation to run once a grown-up passed it; without a pass
// nothing opens.
class GatedUrlOpener : public UrlOpener {
 public:
  using Gate = std::function<void(std::function<void()> passed)>;

  explicit GatedUrlOpener(const std::unique_ptr<UrlOpener>& inner) : inner_(inner) {}

  void open(const std::string& url) override;
  void setGate(Gate gate) { gate_ = std::move(gate); }
  bool gated() const { return static_cast<bool>(gate_); }
  // Runs `fn` as one that already passed the gate: what it opens is not asked for again.
  void runPassed(const std::function<void()>& fn);

 private:
  void openNow(const std::string& url);

  const std::unique_ptr<UrlOpener>& inner_;
  Gate gate_;
  int passHeld_ = 0;
  // Dropped with the opener, so a continuation the gate runs late opens nothing.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace rt

#pragma once

#include <string>
#include <vector>

#include "runtime/net/Http.h"

namespace rt {

// Headless runs and tests: remembers every address it was asked to open, opens none.
class RecordingUrlOpener : public UrlOpener {
 public:
  void open(const std::string& url) override;

  const std::vector<std::string>& opened() const { return opened_; }
  void clear() { opened_.clear(); }

 private:
  std::vector<std::string> opened_;
};

}  // namespace rt

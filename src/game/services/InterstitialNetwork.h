#pragma once

#include <functional>
#include <string>

namespace game::services {

struct NetworkIds {
  std::string appId;
  std::string appSignature;
};

// The second interstitial network's SDK, as far as the shell uses it: started at launch,
// shown on the end page once it reports that it is initialised.
class InterstitialNetwork {
 public:
  virtual ~InterstitialNetwork() = default;
  // `initialized` runs when the SDK reports that it is ready (possibly never).
  virtual void start(const NetworkIds& ids, std::function<void()> initialized) = 0;
  virtual bool hasCachedInterstitial() const = 0;
  virtual void showInterstitial() = 0;
};

// Until the SDK hookup lands: it never becomes ready, so the end page shows nothing.
class InterstitialNetworkAbsent : public InterstitialNetwork {
 public:
  void start(const NetworkIds&, std::function<void()>) override {}
  bool hasCachedInterstitial() const override { return false; }
  void showInterstitial() override {}
};

}  // namespace game::services

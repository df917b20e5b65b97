#pragma once

#include <memory>

#include "ads/chartboost/ChartboostHookup.h"
#include "ads/chartboost/ChartboostSdk.h"
#include "services/InterstitialNetwork.h"

namespace ads {

// The Chartboost network as one row of the shell's list: the SDK and its hookup, every call for
// the network's default location.
class ChartboostNetwork : public services::InterstitialNetwork {
 public:
  ChartboostNetwork(rt::Application& app, std::shared_ptr<ChartboostSdk> sdk, ChartboostIds android, ChartboostIds ios);

  void start(Host host) override;
  bool started() const override { return chartBoost_ != nullptr; }
  void cache() override;
  bool has() const override;
  void show() override;

  // The SDK's handle once it reported that it is initialised; null before.
  ChartboostSdk* chartBoost() const { return chartBoost_; }

 private:
  rt::Application& app_;
  std::shared_ptr<ChartboostSdk> sdk_;
  ChartboostIds android_, ios_;
  ChartboostSdk* chartBoost_ = nullptr;
  // Declared after the SDK, so it lets go of the SDK first.
  std::unique_ptr<ChartboostHookup> hookup_;
};

}  // namespace ads

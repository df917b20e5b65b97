#pragma once

#include <memory>
#include <set>
#include <string>

#include "ads/chartboost/ChartboostSdk.h"

namespace rt {
class Runtime;
}

namespace ads::test {

class TestAdScreen;

// The Chartboost SDK's stand-in, drawn by the game. As the SDK, it starts only with an app id
// and signature of their forms; then it initialises and caches after a latency (or, without
// fill, fails every cache), and shows a full-stage interstitial plainly marked as a test ad,
// which holds the focus while it is up. Configured for families, it caches nothing for a game
// that has not said it is directed to children, and marks its ads with a "G". Close: dismissed, then closed, and the game is in front
// again. Visit: clicked, dismissed, and the player comes back from the store page 2 s later. It
// runs as the platform's SDK would: iOS where the device says so, Android otherwise.
class TestChartboost : public ChartboostSdk {
 public:
  TestChartboost(rt::Runtime& runtime, bool noFill);
  ~TestChartboost() override;

  // The ids of the network's sample app, which its test mode runs as when a build has none of
  // its own (made up for the test network, of the real ids' form; no secret).
  static ChartboostIds sampleApp();

  bool isAndroid() const override { return !isIOS(); }
  bool isIOS() const override;
  void setChildDirected(bool on) override { childDirected_ = on; }
  void startWith(const ChartboostIds& ids) override;
  void cacheInterstitial(std::string_view location) override;
  void setAutoCacheAds(bool on) override { autoCache_ = on; }
  bool hasInterstitial(std::string_view location) const override;
  void showInterstitial(std::string_view location) override;
  void cacheMoreApps(std::string_view location) override;

 private:
  void announce(std::string_view type, std::string_view location, std::string_view error = "");
  void close();
  void visit();

  rt::Runtime& runtime_;
  bool noFill_;
  bool started_ = false;
  bool childDirected_ = false;
  bool autoCache_ = false;
  std::set<std::string, std::less<>> cached_;
  std::set<std::string, std::less<>> caching_;
  std::string shownLocation_;
  std::unique_ptr<TestAdScreen> screen_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ads::test

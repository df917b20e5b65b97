#include <memory>

#include "FakeNetwork.h"
#include "ShellFixture.h"

namespace shelltest {
namespace {

// The game's list (Chartboost, without its SDK on a desktop) with fake networks added as rows.
class InterstitialNetworksTest : public ShellTest {
 protected:
  std::shared_ptr<FakeNetwork> addNetwork() {
    auto network = std::make_shared<FakeNetwork>(runtime.app());
    services.interstitialNetworks.push_back({"fake", [network](rt::Runtime&) { return network; }});
    return network;
  }
  void toEndPage() {
    advanceMs(5000);
    root->gotoAndStop("endpage");
  }
};

TEST_F(InterstitialNetworksTest, AThirdNetworkIsStartedAndPlaysOnTheEndPage) {
  withAds();
  auto third = addNetwork();
  startGame();
  ASSERT_EQ(root->interstitialNetworks.size(), 2u);
  EXPECT_FALSE(root->interstitialNetworks.front()->started());  // no Chartboost SDK here
  EXPECT_EQ(third->calls, "start ");
  third->ready();
  third->cached = true;
  toEndPage();
  EXPECT_EQ(third->calls, "start cache show ");
  EXPECT_TRUE(root->focusLossExcused);
  EXPECT_EQ(ads->calls, std::vector<std::string>{"banner(off)"});

  // The player visits the advertiser and comes back: muted while away, the close ends the excuse.
  third->clicked();
  EXPECT_EQ(sound().globalVolume(), 0);
  EXPECT_TRUE(root->chartboostSoundOff);
  runtime.app().deactivate();
  runtime.app().activate();
  EXPECT_EQ(sound().globalVolume(), 1);
  EXPECT_FALSE(root->chartboostSoundOff);
  third->closed();
  EXPECT_FALSE(root->focusLossExcused);
  EXPECT_EQ(sound().globalVolume(), 1);
}

TEST_F(InterstitialNetworksTest, TheEndPageShowsTheFirstStartedNetworkThatHasAnInterstitial) {
  struct Case {
    const char* name;
    bool firstReady, firstCached, secondCached;
    const char* firstCalls;
    const char* secondCalls;
  };
  const Case cases[] = {
      {"both cached: the first in the list", true, true, true, "start cache show ", "start cache "},
      {"the first has none: the next", true, false, true, "start cache ", "start cache show "},
      {"the first not started: the next", false, true, true, "start ", "start cache show "},
      {"none cached: nothing", true, false, false, "start cache ", "start cache "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    rt::Runtime fresh{rt::RuntimeConfig{}, rt::RuntimeServices{}};
    addShellArt(fresh.library());
    auto first = std::make_shared<FakeNetwork>(fresh.app());
    auto second = std::make_shared<FakeNetwork>(fresh.app());
    game::StartOptions options{services};
    options.services.interstitialNetworks = {{"first", [first](rt::Runtime&) { return first; }},
                                             {"second", [second](rt::Runtime&) { return second; }}};
    ads->supported = true;
    auto shell = game::start(fresh, options);
    if (c.firstReady) first->ready();
    second->ready();
    first->cached = c.firstCached;
    second->cached = c.secondCached;
    fresh.advance(rt::Millis(5000));
    shell->gotoAndStop("endpage");
    EXPECT_EQ(first->calls, c.firstCalls);
    EXPECT_EQ(second->calls, c.secondCalls);
    // Whether or not an ad shows, the next loss of focus is excused.
    EXPECT_TRUE(shell->chartBoostInterstitial);
  }
}

TEST_F(InterstitialNetworksTest, WithoutAdsTheEndPageAsksNoNetwork) {
  auto third = addNetwork();
  startGame();
  third->ready();
  third->cached = true;
  toEndPage();
  EXPECT_EQ(third->calls, "start cache ");
  EXPECT_FALSE(root->focusLossExcused);
}

}  // namespace
}  // namespace shelltest

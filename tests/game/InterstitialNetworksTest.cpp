#include <memory>
#include <string>
#include <vector>

#include "FakeNetwork.h"
#include "ShellFixture.h"

namespace shelltest {
namespace {

// A row of the list: it makes the network, which the shell then owns; `made` sees it.
services::InterstitialNetworkRow fakeRow(const char* name, FakeNetwork*& made) {
  return {name, [&made](rt::Runtime& runtime) {
            auto network = std::make_shared<FakeNetwork>(runtime.app());
            made = network.get();
            return network;
          }};
}

// The game's list (Chartboost, without its SDK on a desktop) with a fake network added as a row.
class InterstitialNetworksTest : public ShellTest {
 protected:
  void addNetwork() { services.interstitialNetworks.push_back(fakeRow("fake", third_)); }
  FakeNetwork* third_ = nullptr;
  void toEndPage() {
    advanceMs(5000);
    root->gotoAndStop("endpage");
  }
};

TEST_F(InterstitialNetworksTest, AThirdNetworkIsStartedAndPlaysOnTheEndPage) {
  withAds();
  addNetwork();
  startGame();
  FakeNetwork* third = third_;
  ASSERT_NE(third, nullptr);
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
    FakeNetwork* first = nullptr;
    FakeNetwork* second = nullptr;
    game::StartOptions options{services};
    options.services.interstitialNetworks = {fakeRow("first", first), fakeRow("second", second)};
    ads->supported = true;
    auto shell = game::start(fresh, options);
    ASSERT_TRUE(first && second);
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
  addNetwork();
  startGame();
  FakeNetwork* third = third_;
  ASSERT_NE(third, nullptr);
  third->ready();
  third->cached = true;
  toEndPage();
  EXPECT_EQ(third->calls, "start cache ");
  EXPECT_FALSE(root->focusLossExcused);
}

}  // namespace
}  // namespace shelltest

/*
 * Starts the whole game shell on the shipped art, several times over one storage directory, and
 * checks what appears on the start page. Whether ads are supported is chosen for each launch by
 * swapping the ad manager factory, and the rate prompt depends on that and on how many launches
 * the storage has seen.
 */
#include <gtest/gtest.h>

#include "DialogFixture.h"
#include "app/wiring/Wiring.h"
#include "game/Game.h"
#include "runtime/Stage.h"
#include "runtime/Trace.h"

namespace {

// Ads supported; every interstitial fails at once, so the screens go on.
class SupportedAds : public game::services::AdManager {
 public:
  bool isSupported() const override { return true; }
  void showInterstitialAd(bool) override {
    // The failure is dispatched inside the call itself, so a screen that waits for the ad is
    // released without any frame passing.
    rt::Event e{std::string(FAILED_LOAD)};
    dispatchEvent(e);
  }
  void showInterstitialAd3(bool overlay) override { showInterstitialAd(overlay); }
  void setVisibility(bool) override {}
};

class StartPageRateTest : public ::testing::Test {
 protected:
  void TearDown() override { quit(); }
  // The game goes before the runtime it was started on.
  void quit() {
    root.reset();
    app.reset();
  }
  // A launch of the whole shell on the shipped art, up to its start page.
  void launchToStartPage(bool adsSupported) {
    quit();
    app = std::make_unique<dialogtest::DialogRuntime>(dir.path, 768, "symbols");
    game::StartOptions options{app::defaultServices()};
    if (adsSupported)
      options.services.adManager = [](rt::Runtime&, const game::services::AdSettings&) {
        return std::make_shared<SupportedAds>();
      };
    root = game::start(**app, options);
    (*app)->advance(rt::Millis(5000));
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_EQ(root->currentLabel(), "startpage");
  }
  bool promptUp() { return (*app)->stage().getChildByName("ratePrompt") != nullptr; }

  dialogtest::TempDir dir;
  rt::FixedTextMetrics metrics;
  rt::ScopedTextMetrics scope{&metrics};
  std::unique_ptr<dialogtest::DialogRuntime> app;
  std::shared_ptr<game::GameRoot> root;
};

TEST_F(StartPageRateTest, WithAdsThePromptAppearsOnTheStartPageOfTheSecondLaunch) {
  launchToStartPage(true);
  EXPECT_FALSE(promptUp());
  // Opened after the first launch, so the line found below can only come from the second.
  rt::TraceCapture trace;
  launchToStartPage(true);
  EXPECT_TRUE(promptUp());
  EXPECT_TRUE(trace.contains("[RBExample] Showing dialog..."));
}

TEST_F(StartPageRateTest, WithoutAdsThereIsNoPromptAtAll) {
  rt::TraceCapture trace;
  // Three launches go past the second, where the prompt appears with ads.
  for (int run = 0; run < 3; ++run) {
    launchToStartPage(false);
    EXPECT_FALSE(promptUp());
  }
  EXPECT_FALSE(trace.contains("[RBExample]"));
}

TEST_F(StartPageRateTest, ThePrivacyButtonOpensTheWindowOverTheWholeStage) {
  launchToStartPage(false);
  (*app)->advance(rt::Millis(1500));
  auto& stage = (*app)->stage();
  // Starts as the bounds of the whole clip and is narrowed to the button found among its children.
  rt::Rect b = root->find("textmc11").getBounds();
  for (const auto& c : static_cast<rt::Clip&>(root->find("textmc11")).children())
    if (c->name() == "privacyBtn") b = c->getBounds();
  stage.pointerDown({b.x + b.width / 2, b.y + b.height / 2});
  rt::DisplayObject& top = stage.getChildAt(stage.numChildren() - 1);
  EXPECT_EQ(top.name(), "privacyPolicy");
  EXPECT_TRUE(top.visibleOnScreen());
}

}  // namespace

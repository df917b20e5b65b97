#include <algorithm>
#include <chrono>

#include "LeaveFixture.h"
#include "localization/TranslateClass.h"
#include "runtime/Shape.h"

namespace leavetest {
namespace {

using game::leave::LeaveUi;

class LeaveArt : public WithMetrics {};

TEST_F(LeaveArt, LoadsCleanlyAndMeetsWhatTheCodeExpects) {
  rt::SymbolLibrary library;
  EXPECT_EQ(loadLeaveArt(library), std::vector<std::string>{});
  EXPECT_EQ(library.check(game::leave::expectations()), std::vector<std::string>{});
}

// The dialog scales each panel by its bounds: art that strays outside its design box would come
// out shrunk and shifted. The ad manager puts each overlay up unscaled over the stage, so its
// backdrop must cover the stage and reach past it on every side, as far as the screens' wings.
TEST_F(LeaveArt, PanelsSpanExactlyTheirDesignBoxAndOverlaysCoverAnyScreen) {
  rt::SymbolLibrary library;
  loadLeaveArt(library);
  auto expectBox = [&](std::string_view cls, double w, double h) {
    rt::Rect b = library.create(cls)->contentBounds();
    EXPECT_EQ(b.x, 0) << cls;
    EXPECT_EQ(b.y, 0) << cls;
    EXPECT_EQ(b.width, w) << cls;
    EXPECT_EQ(b.height, h) << cls;
  };
  expectBox("resume_ui_612", LeaveUi::kDesignWidth, LeaveUi::kDesignHeight);
  expectBox("leave_ui_614", LeaveUi::kDesignWidth, LeaveUi::kDesignHeight);
  for (auto overlay : game::leave::kOverlayClasses) {
    rt::Rect b = library.create(overlay)->contentBounds();
    EXPECT_LE(b.x, -512) << overlay;
    EXPECT_LE(b.y, -192) << overlay;
    EXPECT_GE(b.right(), 1280 + 512) << overlay;
    EXPECT_GE(b.bottom(), 768 + 192) << overlay;
  }
}

TEST_F(LeaveArt, PanelsHoldTheYesAndNoButtonClasses) {
  rt::SymbolLibrary library;
  loadLeaveArt(library);
  auto leave = library.create("leave_ui_614");
  auto resume = library.create("resume_ui_612");
  EXPECT_EQ(leave->findClip("leaveui_yes").className(), "leaveui_yesbutton_613");
  EXPECT_EQ(leave->findClip("leaveui_no").className(), "leaveui_nobutton_615");
  EXPECT_EQ(resume->findClip("leaveui_yes").className(), "leaveui_yesbutton_613");
}

// When the interstitial opens, the ad manager hides every text field and plain clip of the
// overlay and keeps its background: so everything else must be drawing, and the bar must grow
// from its left edge.
TEST_F(LeaveArt, OverlaysKeepOnlyDrawingsOnceTheirTextsAndBarAreHidden) {
  rt::SymbolLibrary library;
  loadLeaveArt(library);
  for (auto cls : game::leave::kOverlayClasses) {
    auto overlay = library.create(cls);
    std::string kinds;
    for (const auto& child : overlay->children()) {
      if (dynamic_cast<rt::Shape*>(child.get())) kinds += "shape ";
      else kinds += child->name() + " ";
    }
    EXPECT_EQ(kinds, "shape loading_txt loadbar wait_txt ") << cls;
    rt::Clip& bar = overlay->findClip("loadbar.bar");
    EXPECT_EQ(bar.contentBounds().x, 0) << cls;
    bar.setScaleX(0.5);
    EXPECT_NEAR(bar.getBounds(overlay.get()).x, overlay->findClip("loadbar").x() + bar.x(), 1e-9) << cls;
  }
}

// Each clip writes its own fields on its first frame; the fake shows the arguments it was given.
TEST_F(LeaveTest, PanelsWriteTheirTextsThroughTheRootAndButtonsShowTheHand) {
  startWithDialog();
  const std::pair<const char*, const char*> texts[] = {
      {"leave_ui.leave_txt", "IDS_TR_LEAVE_THE_GAME/2/setY/caseUpFirst/centre"},
      {"leave_ui.leaveui_yes.yes_txt", "IDS_TR_YES/1/setY/caseUp/centre"},
      {"leave_ui.leaveui_no.no_txt", "IDS_TR_NO/1/setY/caseUp/centre"},
      {"resume_ui.resume_txt", "IDS_TR_TAP_HERE_TO_RESUME/2/setY/caseUpFirst/centre"},
      {"resume_ui.leaveui_yes.yes_txt", "IDS_TR_YES/1/setY/caseUp/centre"},
  };
  for (const auto& [path, text] : texts) EXPECT_EQ(ui->findText(path).text(), text) << path;
  for (const char* button : {"leave_ui.leaveui_yes", "leave_ui.leaveui_no", "resume_ui.leaveui_yes"}) {
    EXPECT_TRUE(ui->findClip(button).buttonMode()) << button;
    EXPECT_FALSE(ui->findClip(button).isPlaying()) << button;
  }
}

TEST_F(LeaveTest, OverlaysPlacedUnderTheRootWriteTheirTextsThroughIt) {
  startWithDialog();
  for (auto cls : game::leave::kOverlayClasses) {
    auto overlay = runtime.library().instantiate(cls);
    root->addChild(overlay);
    overlay->initialize();
    EXPECT_EQ(overlay->findText("loading_txt").text(), "IDS_TR_LOADING/1/setY/caseUp/centre") << cls;
    EXPECT_EQ(overlay->findText("wait_txt").text(), "IDS_TR_PLEASE_WAIT/1/setY/caseLow/centre") << cls;
    EXPECT_FALSE(overlay->isPlaying()) << cls;
    root->removeChild(*overlay);
  }
}

// Away from any root (an overlay made by the ad manager, a dialog over another host) the clips
// find the localization singleton; the real engine shows the case modes at work.
class SingletonTexts : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::TextField::setMetrics(&metrics);
    dir = std::filesystem::temp_directory_path() /
          ("leave-texts-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    rt::RuntimeServices s;
    s.embedded = std::make_unique<rt::EmbeddedData>(assetsDir());
    s.records = std::make_unique<rt::LocalRecords>(dir / "records");
    s.device.language = "en-US";
    runtime = std::make_unique<rt::Runtime>(rt::RuntimeConfig{}, std::move(s));
    ASSERT_EQ(loadLeaveArt(runtime->library()), std::vector<std::string>{});
    game::leave::registerLeaveClips(runtime->library());
    loc = localization::TranslateClass::create(*runtime);
    // A TranslateClass whose construction failed leaves the singleton pointing at nothing.
    ASSERT_EQ(localization::TranslateClass::instance(), loc.get()) << "an earlier engine still holds the singleton";
  }
  void TearDown() override {
    loc.reset();
    runtime.reset();
    std::filesystem::remove_all(dir);
    rt::TextField::setMetrics(nullptr);
  }

  rt::FixedTextMetrics metrics;
  std::filesystem::path dir;
  std::unique_ptr<rt::Runtime> runtime;
  std::unique_ptr<localization::TranslateClass> loc;
};

TEST_F(SingletonTexts, OverlaysOnTheirOwn) {
  for (auto cls : game::leave::kOverlayClasses) {
    auto overlay = runtime->library().create(cls);
    EXPECT_EQ(overlay->findText("loading_txt").text(), "LOADING") << cls;
    EXPECT_EQ(overlay->findText("wait_txt").text(), "please wait") << cls;
  }
}

TEST_F(SingletonTexts, DialogOverAPlainRoot) {
  auto host = std::make_shared<rt::Clip>();
  runtime->stage().addChild(host);
  auto ui = LeaveUi::create(*runtime, *host);
  // The fit may break the two-line texts anywhere; the words and their case are what count.
  auto words = [&](std::string_view path) {
    std::string t = ui->findText(path).text();
    std::replace(t.begin(), t.end(), '\n', ' ');
    return t;
  };
  EXPECT_EQ(words("leave_ui.leave_txt"), "Do you want to leave the game?");
  EXPECT_EQ(ui->findText("leave_ui.leaveui_yes.yes_txt").text(), "YES");
  EXPECT_EQ(ui->findText("leave_ui.leaveui_no.no_txt").text(), "NO");
  EXPECT_EQ(words("resume_ui.resume_txt"), "Tap here to keep playing");
}

}  // namespace
}  // namespace leavetest

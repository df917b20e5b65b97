/*
 * Checks clips of the shipped art that carry game code: labels that fill in their own text, the
 * privacy button, and the holder that shows the language picker. The clips act on their
 * surroundings, so the tests place them under the running game's root or leave them out of it to
 * see the difference.
 */
#include "ShellFixture.h"
#include "game/clips/ButtonClips.h"

namespace shelltest {
namespace {

using ButtonClipsTest = ShellTest;

TEST_F(ButtonClipsTest, LabelClipsWriteTheirKeyOnTheirFirstFrame) {
  struct Case {
    const char* cls;
    const char* text;
    bool button;
  };
  const Case cases[] = {
      {"moregames1_320", "IDS_TR_MORE_GAMES/2/setY/caseUp/centre", true},
      {"replay_594", "IDS_TR_REPLAY/2/setY/caseUp/centre", true},
      {"done_321", "IDS_TR_DONE/2/setY/caseUp/centre", true},
      {"loff_604", "IDS_TR_LOADING/2/setY/caseUp/centre", false},
  };
  startGame();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cls);
    // The clip is placed under the root before it is initialized, because its first-frame code
    // needs the game around it to find its text.
    auto clip = runtime.library().instantiate(c.cls);
    root->addChild(clip);
    clip->initialize();
    EXPECT_EQ(clip->textField("txt")->text(), c.text);
    EXPECT_EQ(clip->buttonMode(), c.button);
    // A button clip shuts its children off from the mouse, so a press lands on the clip and not on
    // its text field. The loading label is no button and leaves both settings alone.
    EXPECT_EQ(clip->mouseChildren(), !c.button);
  }
}

TEST_F(ButtonClipsTest, ALabelClipOutsideTheGameLeavesItsTextAlone) {
  startGame();
  // Created but never placed under the root: the text stays empty, while button mode is already
  // on, so that part doesn't depend on the game.
  auto clip = runtime.library().create("replay_594");
  EXPECT_EQ(clip->textField("txt")->text(), "");
  EXPECT_TRUE(clip->buttonMode());
}

TEST_F(ButtonClipsTest, ThePrivacyButtonOpensTheWindowOverItsParentsStage) {
  struct Window : game::services::PrivacyWindow {
    void show(rt::Clip& host) override { shownOver.push_back(&host); }
    void hide() override { ++hidden; }
    std::vector<rt::Clip*> shownOver;
    int hidden = 0;
  };
  auto window = std::make_shared<Window>();
  // Has to be set before the game starts. The lambda hands out the same window that the test
  // inspects.
  services.privacyWindow = [window](rt::Runtime&) { return window; };
  startGame();
  // Starting the game hides the window once, before anything has shown it.
  EXPECT_EQ(window->hidden, 1);
  advanceMs(5000);
  press("privacybtn");
  ASSERT_EQ(window->shownOver.size(), 1u);
  EXPECT_EQ(window->shownOver[0], root.get());
}

TEST_F(ButtonClipsTest, ThePickerHolderTakesTheOnePickerOnce) {
  startGame();
  advanceMs(5000);
  // The cast is unchecked and relies on the placed clip being of this class.
  auto& holder = static_cast<game::clips::TranslationBox_77&>(root->findClip("langbox"));
  ASSERT_EQ(holder.locBox, localization->picker);
  ASSERT_EQ(holder.numChildren(), 1u);  // the placeholder art is gone
  EXPECT_EQ(&holder.getChildAt(0), localization->picker.get());

  // Another holder placed later takes the picker over.
  auto second = runtime.library().instantiate("TranslationBox_77");
  // There is one picker, and a display object has one parent, so adding it to the second holder
  // takes it out of the first. Each of the two holders asks for it once, which makes the two
  // requests counted below.
  root->addChild(second);
  second->initialize();
  EXPECT_EQ(localization->picker->parent(), second.get());
  EXPECT_EQ(holder.numChildren(), 0u);
  EXPECT_EQ(localization->pickerRequests, 2);
}

}  // namespace
}  // namespace shelltest

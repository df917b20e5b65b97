#include <gtest/gtest.h>

#include "BackendTestSupport.h"

namespace backend {
namespace {

using test::clipWith;

rt::Rect r(double x, double y, double w, double h) { return {x, y, w, h}; }

// Pointer events pushed into SDL's queue as a window half the stage's size would report them.
// Stage layout (stage units):
//   bg      0,0 1280x768, under everything
//   panel   at 100,100: button 0,0 200x100 (button mode), icon 20,20 40x40 with mouseEnabled off
//   sealed  at 600,100 with mouseChildren off: part 0,0 200x100 named "part"
//   ghost   at 900,100, invisible, 200x100
//   deaf    at 900,100 under ghost, mouseEnabled off: its own art 0,0 100x100, and a child
//           "ear" at 100,0 with art 0,0 100x100
class PointerThroughSdl : public test::HeadlessTest {
 protected:
  PointerThroughSdl() : HeadlessTest(640, 384) {
    auto gray = rt::VectorArt::filledRect(r(0, 0, 1280, 768), {200, 200, 200, 255});
    stage().addChild(clipWith("bg", gray));
    auto panel = std::make_shared<rt::Clip>();
    panel->setName("panel");
    panel->setX(100);
    panel->setY(100);
    button = clipWith("button", rt::VectorArt::filledRect(r(0, 0, 200, 100), {0, 0, 255, 255}));
    button->setButtonMode(true);
    auto icon = clipWith("icon", rt::VectorArt::filledRect(r(0, 0, 40, 40), {255, 255, 0, 255}));
    icon->setX(20);
    icon->setY(20);
    icon->setMouseEnabled(false);
    button->addChild(icon);
    panel->addChild(button);
    stage().addChild(panel);

    auto sealed = std::make_shared<rt::Clip>();
    sealed->setName("sealed");
    sealed->setX(600);
    sealed->setY(100);
    sealed->setMouseChildren(false);
    sealed->addChild(clipWith("part", rt::VectorArt::filledRect(r(0, 0, 200, 100), {0, 255, 0, 255})));
    stage().addChild(sealed);

    auto deaf = std::make_shared<rt::Clip>();
    deaf->setName("deaf");
    deaf->setX(900);
    deaf->setY(100);
    deaf->setMouseEnabled(false);
    deaf->addChild(std::make_shared<rt::Shape>(rt::VectorArt::filledRect(r(0, 0, 100, 100), {255, 0, 0, 255})));
    auto ear = clipWith("ear", rt::VectorArt::filledRect(r(0, 0, 100, 100), {255, 0, 255, 255}));
    ear->setX(100);
    deaf->addChild(ear);
    stage().addChild(deaf);
    auto ghost = clipWith("ghost", rt::VectorArt::filledRect(r(0, 0, 200, 100), {0, 0, 0, 255}));
    ghost->setX(900);
    ghost->setY(100);
    ghost->setVisible(false);
    stage().addChild(ghost);

    host->pumpEvents();
    stage().addEventListener(rt::MouseEvent::MOUSE_DOWN, "log", [this](rt::Event& e) {
      auto& m = static_cast<rt::MouseEvent&>(e);
      log += e.targetObject()->name() + "@" + std::to_string(static_cast<int>(m.stageX)) + "," +
             std::to_string(static_cast<int>(m.stageY)) + " ";
    });
    stage().addEventListener(rt::MouseEvent::CLICK, "log", [this](rt::Event& e) {
      log += "click:" + e.targetObject()->name() + " ";
    });
  }

  void pushButton(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  }
  void pushMotion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  }
  void tap(int windowX, int windowY) {
    pushButton(SDL_MOUSEBUTTONDOWN, windowX, windowY);
    pushButton(SDL_MOUSEBUTTONUP, windowX, windowY);
    host->pumpEvents();
  }

  rt::ClipPtr button;
  std::string log;
};

TEST_F(PointerThroughSdl, TargetsHonourMouseEnabledMouseChildrenAndVisibility) {
  const struct {
    int x, y;  // window pixels: half the stage units
    const char* expected;
  } cases[] = {
      {75, 75, "button@150,150 click:button "},  // on the button
      {70, 70, "button@140,140 click:button "},  // on its icon, which takes no pointer events
      {350, 75, "sealed@700,150 click:sealed "}, // its child is not a target of its own
      {475, 75, "bg@950,150 click:bg "},         // the invisible ghost and the deaf clip let it through
      {525, 75, "ear@1050,150 click:ear "},      // a child of a deaf clip still hears
      {620, 370, "bg@1240,740 click:bg "},
  };
  for (const auto& c : cases) {
    log.clear();
    tap(c.x, c.y);
    EXPECT_EQ(log, c.expected) << c.x << "," << c.y;
  }
}

TEST_F(PointerThroughSdl, HandCursorOverButtonsAndTheSystemPointerFollowTheStage) {
  pushMotion(75, 75);
  host->pumpEvents();
  EXPECT_TRUE(stage().handCursor());
  pushMotion(500, 300);
  host->pumpEvents();
  EXPECT_FALSE(stage().handCursor());

  stage().hidePointer();
  pushMotion(501, 300);
  host->pumpEvents();
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
  stage().showPointer();
  pushMotion(502, 300);
  host->pumpEvents();
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

}  // namespace
}  // namespace backend

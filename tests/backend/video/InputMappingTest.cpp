/*
 * Checks how SDL events become the runtime's keys, application actions and pointer actions. Keys
 * and focus events go through plain functions that look at one event at a time, so tables of
 * single events are enough. Pointer events go through a tracker that remembers who holds the
 * pointer, so they are fed to it as one sequence. The last test sends events through SDL's queue
 * and the host, and reads from a log what reaches the application's listeners.
 */
#include <gtest/gtest.h>

#include <string>

#include "BackendTestSupport.h"
#include "backend/video/InputMapping.h"

namespace backend {
namespace {

TEST(KeyMapping, DeviceKeysAndEverythingElse) {
  const struct {
    SDL_Keycode key;
    rt::Key expected;
  } cases[] = {
      {SDLK_ESCAPE, rt::Key::Back},   {SDLK_AC_BACK, rt::Key::Back},     {SDLK_F1, rt::Key::Menu},
      {SDLK_MENU, rt::Key::Menu},     {SDLK_F3, rt::Key::Search},        {SDLK_AC_SEARCH, rt::Key::Search},
      {SDLK_F2, rt::Key::Other},      {SDLK_BACKSPACE, rt::Key::Other},  {SDLK_a, rt::Key::Other},
      {SDLK_RETURN, rt::Key::Other},  {SDLK_LSHIFT, rt::Key::Other},     {SDLK_AC_HOME, rt::Key::Other},
  };
  for (const auto& c : cases)
    EXPECT_EQ(keyFor(c.key), c.expected) << SDL_GetKeyName(c.key);
}

SDL_Event windowEvent(SDL_WindowEventID id) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = id;
  return e;
}

SDL_Event plainEvent(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  return e;
}

// Losing focus and being minimised both ask for Deactivate, even though a window may report the
// two together. The mapping does not filter repeats, and the routing test below shows that the
// application hears of such a pair once.
TEST(FocusMapping, WindowAndApplicationEvents) {
  const struct {
    SDL_Event event;
    AppAction expected;
    const char* what;
  } cases[] = {
      {windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), AppAction::Deactivate, "focus lost"},
      {windowEvent(SDL_WINDOWEVENT_MINIMIZED), AppAction::Deactivate, "minimised"},
      {windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), AppAction::Activate, "focus gained"},
      {windowEvent(SDL_WINDOWEVENT_RESTORED), AppAction::Activate, "restored"},
      {windowEvent(SDL_WINDOWEVENT_CLOSE), AppAction::Exit, "close"},
      {windowEvent(SDL_WINDOWEVENT_MOVED), AppAction::None, "moved"},
      {windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED), AppAction::None, "resized"},
      {windowEvent(SDL_WINDOWEVENT_ENTER), AppAction::None, "pointer entered"},
      {plainEvent(SDL_QUIT), AppAction::Exit, "quit"},
      {plainEvent(SDL_APP_WILLENTERBACKGROUND), AppAction::Deactivate, "to background"},
      {plainEvent(SDL_APP_DIDENTERFOREGROUND), AppAction::Activate, "to foreground"},
      {plainEvent(SDL_KEYDOWN), AppAction::None, "key"},
  };
  for (const auto& c : cases) EXPECT_EQ(appActionFor(c.event), c.expected) << c.what;
}

// A which of SDL_TOUCH_MOUSEID marks a mouse event that SDL made from a touch. The default 0
// stands for an ordinary mouse here.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
  SDL_Event e{};
  e.type = type;
  e.button.x = x;
  e.button.y = y;
  e.button.which = which;
  e.button.button = button;
  return e;
}

// SDL gives finger positions as fractions of the window from 0 to 1, unlike the pixels of mouse
// events.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

// Cuts coordinates to whole numbers, and writes "-" for an ignored event so that it still takes a
// place in the log.
std::string describe(const PointerAction& a) {
  if (a.kind == PointerAction::Kind::None) return "-";
  const char* k = a.kind == PointerAction::Kind::Down ? "down" : a.kind == PointerAction::Kind::Move ? "move" : "up";
  return std::string(k) + "(" + std::to_string(static_cast<int>(a.stage.x)) + "," +
         std::to_string(static_cast<int>(a.stage.y)) + ")";
}

// One pointer from mouse and touch: the first finger owns it, a second finger and the mouse
// events SDL makes from touches are not another pointer.
TEST(PointerMapping, MouseAndTouchBecomeOnePointerInStageUnits) {
  // The window is half the stage's size, so mouse pixels double: 320,192 becomes 640,384. Finger
  // fractions scale by the stage: 0.5 and 0.25 become 640 and 192.
  StageMapping half{1280, 768, 640, 384};
  PointerTracker tracker;
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = 100;
  motion.motion.y = 50;
  // The order matters, as each result depends on who holds the pointer. Finger 7 takes it, so the
  // made-up mouse press and all of finger 8's events give "-", even the lifting of finger 8. Once
  // finger 7 is up, finger 8 can take the pointer with its next press.
  const SDL_Event events[] = {
      mouseButton(SDL_MOUSEBUTTONDOWN, 320, 192),
      motion,
      mouseButton(SDL_MOUSEBUTTONUP, 10, 20),
      mouseButton(SDL_MOUSEBUTTONDOWN, 10, 20, 0, SDL_BUTTON_RIGHT),
      finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f),
      mouseButton(SDL_MOUSEBUTTONDOWN, 320, 96, SDL_TOUCH_MOUSEID),
      finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f),
      finger(SDL_FINGERMOTION, 8, 0.2f, 0.2f),
      finger(SDL_FINGERMOTION, 7, 0.75f, 0.5f),
      finger(SDL_FINGERUP, 8, 0.2f, 0.2f),
      finger(SDL_FINGERUP, 7, 1.0f, 1.0f),
      finger(SDL_FINGERDOWN, 8, 0.0f, 0.0f),
  };
  std::string log;
  for (const auto& e : events) log += describe(tracker.map(e, half)) + " ";
  EXPECT_EQ(log, "down(640,384) move(200,100) up(20,40) - down(640,192) - - - move(960,384) - up(1280,768) down(0,0) ");
}

// The same through SDL's queue and a runtime: each key once, focus changes only when they
// change something, and closing asks the application to exit.
class InputRouting : public test::HeadlessTest {
 protected:
  // SDL copies the event into its queue, so a local one will do. A result of 1 means it was
  // queued, not filtered out or refused.
  void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  void pushKey(SDL_Keycode key, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.repeat = repeat;
    push(e);
  }
};

TEST_F(InputRouting, KeysAndFocusReachTheApplication) {
  host->pumpEvents();  // whatever the window said about itself on opening
  std::string log;
  auto& app = runtime.app();
  app.addEventListener(rt::KeyboardEvent::KEY_DOWN, "log", [&](rt::Event& e) {
    log += std::string(rt::keyName(static_cast<rt::KeyboardEvent&>(e).key)) + " ";
    e.preventDefault();  // keep back from exiting here
  });
  app.addEventListener(rt::Event::ACTIVATE, "log", [&](rt::Event&) { log += "activate "; });
  app.addEventListener(rt::Event::DEACTIVATE, "log", [&](rt::Event&) { log += "deactivate "; });
  app.addEventListener(rt::Event::EXITING, "log", [&](rt::Event&) { log += "exiting "; });

  pushKey(SDLK_ESCAPE);
  // A repeat from a held key, which should add nothing to the log. Back is expected there once.
  pushKey(SDLK_ESCAPE, true);
  pushKey(SDLK_F1);
  pushKey(SDLK_F3);
  pushKey(SDLK_x);
  // Four events but two changes: the first deactivates and the second finds the application
  // inactive already, then the third activates and the fourth changes nothing.
  push(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  push(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
  push(windowEvent(SDL_WINDOWEVENT_RESTORED));
  push(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
  host->pumpEvents();
  EXPECT_EQ(log, std::string(rt::keyName(rt::Key::Back)) + " " + std::string(rt::keyName(rt::Key::Menu)) + " " +
                     std::string(rt::keyName(rt::Key::Search)) + " " + std::string(rt::keyName(rt::Key::Other)) +
                     " deactivate activate ");
  // Back would ask for an exit by default, so this also shows that preventDefault() in the
  // listener was respected.
  EXPECT_FALSE(app.exitRequested());

  log.clear();
  // Closing the window is not a key press, so the listener that holds Back off has no say, and the
  // exit request goes through.
  push(windowEvent(SDL_WINDOWEVENT_CLOSE));
  host->pumpEvents();
  EXPECT_EQ(log, "exiting ");
  EXPECT_TRUE(app.exitRequested());
}

}  // namespace
}  // namespace backend

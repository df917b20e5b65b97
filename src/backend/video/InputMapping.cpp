/*
 * Translates between SDL events and what the runtime understands: keys, changes of the
 * application's state, and one pointer in stage units. The key and state lookups keep nothing
 * between calls, while PointerTracker::map remembers which finger is down, so it has to see the
 * events in the order they came. pushTap goes the other way: it turns a stage point into window
 * pixels and queues mouse events, which give back nearly the same stage point once map reads them.
 */
#include "backend/video/InputMapping.h"

#include <cmath>

namespace backend {

rt::Key keyFor(SDL_Keycode key) {
  switch (key) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      return rt::Key::Back;
    case SDLK_F1:
    case SDLK_MENU:
    case SDLK_APPLICATION:  // the context-menu key of desktop keyboards
      return rt::Key::Menu;
    case SDLK_F3:
    case SDLK_AC_SEARCH:
      return rt::Key::Search;
    default:
      return rt::Key::Other;
  }
}

AppAction appActionFor(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      return AppAction::Exit;
    case SDL_APP_WILLENTERBACKGROUND:
      return AppAction::Deactivate;
    case SDL_APP_DIDENTERFOREGROUND:
      return AppAction::Activate;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
          return AppAction::Deactivate;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED:
          return AppAction::Activate;
        case SDL_WINDOWEVENT_CLOSE:
          return AppAction::Exit;
        default:
          return AppAction::None;
      }
    default:
      return AppAction::None;
  }
}

void pushTap(const StageMapping& mapping, rt::Point stage, uint32_t windowId) {
  rt::Point w = mapping.toWindow(stage);
  // Floor, unlike a plain cast, also rounds negative positions down: 12.7 becomes 12 and -0.4
  // becomes -1, which stays outside the window instead of landing on pixel 0.
  const int x = static_cast<int>(std::floor(w.x)), y = static_cast<int>(std::floor(w.y));
  // Zeroed fields leave `which` at 0, which is not SDL_TOUCH_MOUSEID, so map() takes the queued
  // events for a real mouse.
  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  move.motion.windowID = windowId;
  move.motion.x = x;
  move.motion.y = y;
  SDL_PushEvent(&move);
  for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = windowId;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
  }
}

PointerAction PointerTracker::map(const SDL_Event& event, const StageMapping& mapping) {
  using Kind = PointerAction::Kind;
  auto fromMouse = [&](Kind kind, int x, int y) {
    return PointerAction{kind, mapping.toStage({static_cast<double>(x), static_cast<double>(y)})};
  };
  // Finger coordinates are fractions of the window.
  auto fromFinger = [&](Kind kind, const SDL_TouchFingerEvent& f) {
    // A touch at 0.25 across a window 800 wide lands at 200 before it is mapped to the stage.
    return PointerAction{kind, mapping.toStage({f.x * mapping.windowWidth, f.y * mapping.windowHeight})};
  };
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
      return fromMouse(Kind::Down, event.button.x, event.button.y);
    case SDL_MOUSEBUTTONUP:
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
      return fromMouse(Kind::Up, event.button.x, event.button.y);
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID) break;
      return fromMouse(Kind::Move, event.motion.x, event.motion.y);
    case SDL_FINGERDOWN:
      if (finger_) break;
      finger_ = event.tfinger.fingerId;
      return fromFinger(Kind::Down, event.tfinger);
    case SDL_FINGERMOTION:
      // With no finger down the optional is empty and equals no id, so stray motion and lift
      // events are dropped too.
      if (finger_ != event.tfinger.fingerId) break;
      return fromFinger(Kind::Move, event.tfinger);
    case SDL_FINGERUP:
      if (finger_ != event.tfinger.fingerId) break;
      // Fingers still resting on the screen do not inherit the pointer; the next SDL_FINGERDOWN
      // claims it.
      finger_.reset();
      return fromFinger(Kind::Up, event.tfinger);
    default:
      break;
  }
  return {};
}

}  // namespace backend

/*
 * Routes each SDL event to one receiver: key presses first, then application state changes, then
 * pointer actions for the stage. The system cursor is brought in line after pointer events, and
 * callers can also do so through syncCursor().
 */
#include "backend/video/Input.h"

#include <SDL.h>

namespace backend {

Input::Input(rt::Runtime& runtime) : runtime_(runtime) {
  // Null on drivers without cursors (offscreen); the cursor calls then do nothing.
  arrow_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
  hand_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
}

Input::~Input() {
  if (arrow_) SDL_FreeCursor(arrow_);
  if (hand_) SDL_FreeCursor(hand_);
}

bool Input::handle(const SDL_Event& event, const StageMapping& mapping) {
  rt::Application& app = runtime_.app();
  if (event.type == SDL_KEYDOWN) {
    // A held key reports once, as a device key does.
    if (event.key.repeat) return false;
    app.keyDown(keyFor(event.key.keysym.sym));
    return true;
  }
  switch (appActionFor(event)) {
    case AppAction::Activate:
      // More than one window event maps to the same action, such as focus gained and restored, so
      // the current state is checked to avoid activating twice.
      if (!app.active()) app.activate();
      return true;
    case AppAction::Deactivate:
      if (app.active()) app.deactivate();
      return true;
    case AppAction::Exit:
      app.exit();
      return true;
    case AppAction::None:
      break;
  }
  PointerAction p = pointer_.map(event, mapping);
  rt::Stage& stage = runtime_.stage();
  switch (p.kind) {
    case PointerAction::Kind::Down: stage.pointerDown(p.stage); break;
    case PointerAction::Kind::Move: stage.pointerMove(p.stage); break;
    case PointerAction::Kind::Up: stage.pointerUp(p.stage); break;
    case PointerAction::Kind::None: return false;
  }
  // The pointer event may have changed what the stage wants shown, so the cursor follows at once.
  syncCursor();
  return true;
}

void Input::syncCursor() {
  rt::Stage& stage = runtime_.stage();
  int pointer = stage.systemPointerVisible() ? 1 : 0;
  // The shown values start at -1, which matches neither state, so the first call sets both; later
  // calls reach SDL just on a change.
  if (pointer != shownPointer_) {
    SDL_ShowCursor(pointer ? SDL_ENABLE : SDL_DISABLE);
    shownPointer_ = pointer;
  }
  int cursor = stage.handCursor() ? 1 : 0;
  if (cursor != shownCursor_) {
    // A null cursor is skipped but still recorded below, so it is not tried again on every call.
    if (SDL_Cursor* c = cursor ? hand_ : arrow_) SDL_SetCursor(c);
    shownCursor_ = cursor;
  }
}

}  // namespace backend

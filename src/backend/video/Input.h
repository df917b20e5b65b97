#pragma once

#include <SDL_events.h>

#include "backend/video/InputMapping.h"
#include "runtime/Runtime.h"

struct SDL_Cursor;

namespace backend {

// Delivers SDL input to the runtime: the pointer to the stage (in stage units), keys and focus
// to the application, and keeps the system cursor as the stage wants it.
class Input {
 public:
  explicit Input(rt::Runtime& runtime);
  ~Input();
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  // Returns whether the event meant something to the runtime.
  bool handle(const SDL_Event& event, const StageMapping& mapping);
  // Hand cursor over button clips, arrow elsewhere, hidden while the stage hides the pointer.
  void syncCursor();

 private:
  rt::Runtime& runtime_;
  PointerTracker pointer_;
  SDL_Cursor* arrow_ = nullptr;
  SDL_Cursor* hand_ = nullptr;
  int shownCursor_ = -1;  // 0 arrow, 1 hand
  int shownPointer_ = -1;
};

}  // namespace backend

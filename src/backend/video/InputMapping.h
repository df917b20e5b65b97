#pragma once

#include <SDL_events.h>

#include <cstdint>
#include <optional>

#include "backend/video/StageMapping.h"
#include "runtime/Event.h"

namespace backend {

// Device keys of the runtime: Escape and the Android back key are back, F1 and the menu keys
// menu, F3 and the search key search, anything else other.
rt::Key keyFor(SDL_Keycode key);

enum class AppAction { None, Activate, Deactivate, Exit };

// Focus loss and minimising deactivate, regaining focus or restoring activate, closing the
// window exits.
AppAction appActionFor(const SDL_Event& event);

struct PointerAction {
  enum class Kind { None, Down, Move, Up };
  Kind kind = Kind::None;
  rt::Point stage;
};

// A left-button press and release at the window pixel that shows `stage` (a move there first),
// as the mouse would send them.
void pushTap(const StageMapping& mapping, rt::Point stage, uint32_t windowId);

// Mouse and touch as one pointer. The first finger down owns the pointer until it lifts;
// other fingers and the mouse events SDL synthesises from touches are ignored.
class PointerTracker {
 public:
  PointerAction map(const SDL_Event& event, const StageMapping& mapping);

 private:
  std::optional<SDL_FingerID> finger_;
};

}  // namespace backend

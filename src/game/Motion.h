/*
 * Starts the runtime's fly-in, zoom and vertical tweens on the root's juggler, so a screen passes
 * only the root, the clip and what varies.
 */
#pragma once

#include "game/GameRoot.h"
#include "runtime/anim/Transitions.h"
#include "runtime/anim/Tween.h"

namespace game::motion {

// The animation vocabulary of the screens, on the runtime's juggler and stage.
enum StartPoint { TopCentre = 2, Left = 4, Right = 6, BottomCentre = 8 };

inline constexpr rt::Seconds kFlyIn{1.0};

// The duration is fixed at kFlyIn, one second; a caller chooses only the start point and the
// easing.
inline void flyIn(GameRoot& root, rt::DisplayObject& clip, StartPoint from, rt::Easing easing = rt::ease::strongOut) {
  rt::flyIn(root.runtime().juggler(), root.runtime().stage(), clip, from, kFlyIn, easing);
}

inline void zoomIn(GameRoot& root, rt::DisplayObject& clip, rt::Seconds duration) {
  rt::zoomIn(root.runtime().juggler(), clip, duration, rt::ease::strongOut);
}

inline void tweenY(GameRoot& root, rt::DisplayObject& clip, double to, rt::Seconds duration) {
  rt::tween(root.runtime().juggler(), clip, rt::Prop::Y, to, duration, rt::ease::strongOut);
}

}  // namespace game::motion

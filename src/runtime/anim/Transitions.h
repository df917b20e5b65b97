#pragma once

#include <functional>

#include "runtime/Geometry.h"
#include "runtime/Juggler.h"
#include "runtime/Stage.h"
#include "runtime/anim/Tween.h"

namespace rt {

// Whole-clip transitions on a juggler. Each returns the id of its animation (Juggler::remove
// stops it) and leaves the clip exactly at its placed values when it ends.

// Fly-in start points: a 3 × 3 grid over the stage numbered row by row from the top left
// (1 top-left, 2 top-centre, 3 top-right, 4 left-centre, 5 centre, ..., 9 bottom-right).
// The clip starts just outside that side of the screen (5: its origin on the stage centre),
// is made visible, and flies to where it stands now.
TaskId flyIn(Juggler& juggler, const Stage& stage, DisplayObject& clip, int startPoint, Seconds duration,
             Easing easing, std::function<void()> onComplete = {});
// Where a fly-in from `startPoint` puts the clip's origin, in its parent's space. Throws
// std::out_of_range for a point outside 1..9.
Point flyInStart(const Stage& stage, const DisplayObject& clip, int startPoint);

// Made visible, grows from nothing to its present scale about its own origin.
TaskId zoomIn(Juggler& juggler, DisplayObject& clip, Seconds duration, Easing easing,
              std::function<void()> onComplete = {});

// Alpha falls to 0; at the end the clip is hidden and its alpha restored, so that a later
// zoom-in shows it whole.
TaskId fadeOut(Juggler& juggler, DisplayObject& clip, Seconds duration, Easing easing,
               std::function<void()> onComplete = {});

}  // namespace rt

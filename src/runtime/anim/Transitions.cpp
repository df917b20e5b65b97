/*
 * Starts entrances and exits of a clip as tweens on a juggler. flyIn and zoomIn take the clip's
 * present position or scale as the goal, so it must already stand at its placed values; started
 * during another move, they would end at the half-way values. flyInStart supplies only the
 * geometry and moves nothing.
 */
#include "runtime/anim/Transitions.h"

#include <memory>
#include <stdexcept>
#include <string>

namespace rt {

Point flyInStart(const Stage& stage, const DisplayObject& clip, int startPoint) {
  if (startPoint < 1 || startPoint > 9)
    throw std::out_of_range("fly-in start point " + std::to_string(startPoint) + " of '" + clip.name() +
                            "' is not between 1 and 9");
  const Clip* parent = clip.parent();
  auto toGlobal = [&](Point p) { return parent ? parent->localToGlobal(p) : p; };
  auto toParent = [&](Point p) { return parent ? parent->globalToLocal(p) : p; };
  // Outside what the screen shows, which may be more than the stage.
  Rect s = stage.screenRect();
  // The shifts below would both be 0 for the centre and leave the clip where it stands.
  if (startPoint == 5) return toParent({s.x + s.width / 2, s.y + s.height / 2});

  // Shift the clip's stage bounds until they just leave the screen, then move its origin alike.
  Rect b = clip.getBounds();
  // Point 6 gives col 2, row 1: with the screen's right edge at 1280 and the clip's left at 100,
  // dx is 1180 and dy 0.
  int col = (startPoint - 1) % 3, row = (startPoint - 1) / 3;
  double dx = col == 0 ? s.left() - b.right() : col == 2 ? s.right() - b.left() : 0;
  double dy = row == 0 ? s.top() - b.bottom() : row == 2 ? s.bottom() - b.top() : 0;
  // The shift is in global units, so it is added there; the parent may be scaled or rotated.
  Point origin = toGlobal({clip.x(), clip.y()});
  return toParent({origin.x + dx, origin.y + dy});
}

TaskId flyIn(Juggler& juggler, const Stage& stage, DisplayObject& clip, int startPoint, Seconds duration,
             Easing easing, std::function<void()> onComplete) {
  // Taken before the tween is built, since its constructor moves the clip and with it the bounds.
  Point start = flyInStart(stage, clip, startPoint);
  clip.setVisible(true);
  auto t = std::make_shared<Tween>(clip, Prop::X, start.x, clip.x(), duration, easing);
  t->animate(Prop::Y, start.y, clip.y());
  t->setOnComplete(std::move(onComplete));
  return juggler.add(std::move(t));
}

TaskId zoomIn(Juggler& juggler, DisplayObject& clip, Seconds duration, Easing easing,
              std::function<void()> onComplete) {
  clip.setVisible(true);
  auto t = std::make_shared<Tween>(clip, Prop::ScaleX, 0, clip.scaleX(), duration, easing);
  t->animate(Prop::ScaleY, 0, clip.scaleY());
  t->setOnComplete(std::move(onComplete));
  return juggler.add(std::move(t));
}

TaskId fadeOut(Juggler& juggler, DisplayObject& clip, Seconds duration, Easing easing,
               std::function<void()> onComplete) {
  double alpha = clip.alpha();
  auto t = std::make_shared<Tween>(clip, Prop::Alpha, alpha, 0, duration, easing);
  // `done` runs last and finds the clip hidden with its alpha back; the weak handle keeps the
  // callback from prolonging the clip's life.
  t->setOnComplete([weak = clip.weak_from_this(), alpha, done = std::move(onComplete)] {
    if (auto c = weak.lock()) {
      c->setVisible(false);
      c->setAlpha(alpha);
    }
    if (done) done();
  });
  return juggler.add(std::move(t));
}

}  // namespace rt

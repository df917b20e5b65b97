/*
 * Works through a list of side trips, each a window to open, look at and close, by pushing moves,
 * presses and waits to a pointer. step() skips entries meant for other screens, then advances the
 * current one through its phases; next_, phase_, pressed_ and since_ carry the state between
 * calls, so one call plans only one small piece. Entries run in list order and the index only
 * moves forward, so screenChanged() has to be called on a new screen for the list to start from
 * the top.
 */
#include "app/autoplay/Detours.h"

#include <algorithm>
#include <cmath>
#include <ostream>

#include "runtime/Event.h"

namespace autoplay {
namespace {

// Long enough for the end page's buttons to fly in and a window to slide open.
constexpr rt::Micros kPatience{10'000'000};
constexpr rt::Micros kLookFor{2'000'000};

constexpr const char* kBackKey = "key back";

// A path that finds nothing gives null and counts as not showing, so callers need no check of
// their own.
bool showing(const rt::DisplayObject* o) { return o && o->visibleOnScreen(); }

// Between looks while waiting: the pace's own pause, and at least a few frames.
Action pause(const Pace& pace) { return Action::wait(std::max(pace.idle, rt::Seconds(0.1))); }

}  // namespace

std::vector<Detour> Detour::curiousPlayer() {
  return {{"startpage", "textmc11.privacyBtn", "stage.privacyPolicy", "stage.privacyPolicy.btnClose"},
          {"selectionpage", kBackKey, "stage.leaveui.leave_ui", "stage.leaveui.leave_ui.leaveui_no"},
          {"endpage", "moregamesbtn", "stage.moreGamesApp", "stage.moreGamesApp.mcHead.btnClose"}};
}

void Detours::screenChanged() {
  next_ = 0;
  phase_ = Phase::Opening;
  pressed_ = false;
  since_ = runtime_.now();
  intent_.clear();
}

// pressedAt_ is the time the press is planned, before the travel and the wait ahead of it have
// passed. Travel time follows the straight distance: from 0,0 to 30,40 it is worked out for 50.
void Detours::press(Pointer& pointer, const Pace& pace, rt::Point at) {
  const rt::Point from = pointer.position();
  pointer.push(Action::move(at, travelTime(pace, std::hypot(at.x - from.x, at.y - from.y)), pace.instantMoveEvents));
  pointer.push(Action::wait(pace.beforePress));
  pointer.push(Action::down());
  pointer.push(Action::up());
  pointer.push(Action::wait(pace.afterRelease));
  pressed_ = true;
  pressedAt_ = runtime_.now();
}

// Moves on to the next entry, so this one is not tried again during the visit. The result is false
// so that step() can return it directly.
bool Detours::giveUp(std::ostream& out, const std::string& why) {
  out << "autoplay: detour given up: " << why << std::endl;
  ++next_;
  phase_ = Phase::Opening;
  pressed_ = false;
  since_ = runtime_.now();
  intent_.clear();
  return false;
}

bool Detours::owns(const Scene& scene, const rt::DisplayObject& o) const {
  // Searches with a copy of next_, because asking must not advance the list as step() does.
  size_t i = next_;
  while (i < detours_.size() && detours_[i].screen != scene.label) ++i;
  if (i >= detours_.size()) return false;
  const rt::DisplayObject* window = findPath(runtime_.stage(), root_, detours_[i].shown);
  // Climbs from the object to its ancestors. If the window was not found it is null, which no p
  // inside the loop equals, so the answer is false.
  for (const rt::DisplayObject* p = &o; p; p = p->parent())
    if (p == window) return true;
  return false;
}

bool Detours::step(const Scene& scene, Pointer& pointer, const Pace& pace, std::ostream& out) {
  rt::Stage& stage = runtime_.stage();
  while (next_ < detours_.size() && detours_[next_].screen != scene.label) ++next_;
  if (next_ >= detours_.size()) return false;
  const Detour& d = detours_[next_];
  const rt::Micros now = runtime_.now();
  const rt::DisplayObject* shown = findPath(stage, root_, d.shown);
  switch (phase_) {
    case Phase::Opening: {
      if (showing(shown)) {
        phase_ = Phase::Looking;
        // Cleared so that the closing phase gets a press of its own.
        pressed_ = false;
        since_ = now;
        out << "autoplay: detour: " << d.shown << std::endl;
        intent_ = "looking at " + d.shown;
        pointer.push(pause(pace));
        return true;
      }
      if (now - since_ >= kPatience)
        return giveUp(out, pressed_ ? d.shown + " did not show after " + d.open + " on " + d.screen
                                    : d.open + " never took a press on " + d.screen);
      intent_ = "opening " + d.shown + " with " + d.open;
      if (d.open == kBackKey) {
        // With a patience of 10 s the key goes out at once, again after 5 s, and at 10 s the check
        // above gives up before a third.
        if (!pressed_ || now - pressedAt_ >= kPatience / 2) {
          runtime_.app().keyDown(rt::Key::Back);
          pressed_ = true;
          pressedAt_ = now;
        }
        pointer.push(pause(pace));
        return true;
      }
      const rt::DisplayObject* button = findPath(stage, root_, d.open);
      auto at = button && button->visibleOnScreen() ? pressPointInside(stage, *button) : std::nullopt;
      // Pressed once; pressed again only if nothing came of it for a while.
      if (at && (!pressed_ || now - pressedAt_ >= kPatience / 2)) press(pointer, pace, *at);
      else pointer.push(pause(pace));
      return true;
    }
    case Phase::Looking:
      if (now - since_ < kLookFor) {
        pointer.push(pause(pace));
        return true;
      }
      phase_ = Phase::Closing;
      since_ = now;
      [[fallthrough]];
    case Phase::Closing: {
      // Also reached when the window went away by itself while being looked at; no press is needed
      // then.
      if (!showing(shown)) {
        ++next_;
        phase_ = Phase::Opening;
        pressed_ = false;
        since_ = now;
        intent_.clear();
        return false;
      }
      if (now - since_ >= kPatience) return giveUp(out, d.shown + " did not close with " + d.close);
      intent_ = "closing " + d.shown + " with " + d.close;
      const rt::DisplayObject* button = findPath(stage, root_, d.close);
      auto at = button && button->visibleOnScreen() ? pressPointInside(stage, *button) : std::nullopt;
      // Unlike the opening press, this one is not repeated; after it there are only pauses until
      // the window goes or patience ends.
      if (at && !pressed_) press(pointer, pace, *at);
      else pointer.push(pause(pace));
      return true;
    }
  }
  return false;
}

}  // namespace autoplay

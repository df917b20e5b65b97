// The level's escalating hints: what the player can do now, shown by a hand after a while
// without input.
#include <cmath>

#include "game/GameRoot.h"
#include "game/MenuBar.h"
#include "game/Sound.h"
#include "gameplay/Level.h"
#include "gameplay/LevelFrames.h"

namespace gameplay {
namespace {

rt::Point centre(const rt::DisplayObject& o) {
  const rt::Rect b = o.getBounds();
  return {b.x + b.width / 2, b.y + b.height / 2};
}

// A clip can look ready and still be closed to input, so the mouse flag and visibility on screen
// count as well as button mode.
bool takesPresses(const rt::Clip& c) { return c.buttonMode() && c.mouseEnabled() && c.visibleOnScreen(); }

}  // namespace

// Gives the first place where the tool still has work, trying rubs, then drops, then the fixed
// hintTarget. A rub target counts until it reaches lastFrame: with hand 54, clean002 on frame 60
// is passed over for clean003. A drop target counts only on frame 1, before its clip has started.
// Null means there is nothing to point at.
const rt::DisplayObject* Level::toolTarget(const Tool& t) const {
  for (const Rub& r : script_.rubs) {
    if (r.hand != t.hand) continue;
    for (const std::string& path : r.targets)
      if (auto* c = dynamic_cast<rt::Clip*>(lookup(path)); c && c->currentFrame() < r.lastFrame) return c;
  }
  for (const Drop& d : script_.drops) {
    if (d.hand != t.hand) continue;
    for (const DropSpot& spot : d.spots)
      if (auto* started = dynamic_cast<rt::Clip*>(lookup(spot.clip)); started && started->currentFrame() == 1)
        return started;
  }
  return t.hintTarget.empty() ? nullptr : lookup(t.hintTarget);
}

rt::Point Level::binPlace() const {
  const rt::Clip& bin = clip("trash01");
  if (bin.y() != kBinParkedY) return centre(bin);
  // The bin comes in with the first piece; until then it is shown where it will stand.
  const rt::Point rest{bin.x(), script_.binY};
  // x and binY are in the parent's space, while gestures need the same space as centre() gives.
  const rt::Point at = bin.parent() ? bin.parent()->localToGlobal(rest) : rest;
  return {at.x, at.y - 40};
}

// Shared by a piece still lying in place and one already in the hand; only the start point
// differs. A missing slot gives no gesture.
std::optional<Gesture> Level::pieceGesture(const CarryGroup& g, const Piece& p, rt::Point from) const {
  Gesture out{.kind = Gesture::Kind::Move, .from = from, .glow = true};
  if (g.destination == CarryGroup::Destination::Bin) {
    out.to = binPlace();
    return out;
  }
  const rt::DisplayObject* slot = lookup(p.slot);
  if (!slot) return std::nullopt;
  out.to = centre(*slot);
  return out;
}

// Picks one gesture, and the first match wins. With an empty hand the order is tools, pieces,
// stroked spots, taps, then the done button; with a full hand only the uses of that hand frame are
// considered.
std::optional<Gesture> Level::hintGesture() const {
  const int held = hand().currentFrame();
  if (held == kHandEmpty) {
    // A tool waiting in the panel (or lying loose) goes to where it is used.
    for (const Tool& t : script_.tools) {
      auto* icon = dynamic_cast<rt::Clip*>(lookup(t.icon));
      if (!icon || !takesPresses(*icon) || icon->currentFrame() != 2) continue;
      // While the panel is away from its shown place the search ends here, so the hand neither
      // points at a moving icon nor skips to a later kind of hint.
      if (!t.loose && clip("panel001").x() != kPanelShownX) return std::nullopt;
      const rt::DisplayObject* where = toolTarget(t);
      if (!where) return std::nullopt;
      return Gesture{.kind = Gesture::Kind::Move, .from = centre(*icon), .to = centre(*where)};
    }
    // A piece to carry goes to its place, which glows.
    for (const CarryGroup& g : script_.carries)
      for (const Piece& p : g.pieces)
        if (auto* piece = dynamic_cast<rt::Clip*>(lookup(p.clip));
            piece && takesPresses(*piece) && piece->currentFrame() == kPieceAvailable)
          return pieceGesture(g, p, centre(*piece));
    // A stroked spot goes into the bin.
    if (script_.stroke)
      for (const StrokeSpot& s : script_.stroke->spots)
        if (auto* spot = dynamic_cast<rt::Clip*>(lookup(s.spot)); spot && takesPresses(*spot))
          return Gesture{.kind = Gesture::Kind::Move, .from = centre(*spot), .to = binPlace(), .glow = true};
    // A hotspot or clip waiting for a tap.
    for (const Tap& t : script_.taps)
      if (auto* c = dynamic_cast<rt::Clip*>(lookup(t.target)); c && takesPresses(*c))
        return Gesture{.kind = Gesture::Kind::Tap, .to = centre(*c), .glow = true};
    // The finale's done button.
    if (auto* done = dynamic_cast<rt::Clip*>(lookup("donebtn"));
        done && takesPresses(*done) && done->x() == kDoneShownX)
      return Gesture{.kind = Gesture::Kind::Tap, .to = centre(*done)};
    return std::nullopt;
  }
  // Something in the hand, held still: from where it is to where it goes.
  const rt::Point at = centre(hand());
  // The stroke is shown from mark to mark, not from the hand. If no spot is on its marks frame, or
  // a mark is missing, the search goes on below.
  if (script_.stroke && held == script_.stroke->hand)
    for (const StrokeSpot& s : script_.stroke->spots) {
      const rt::Clip* spot = dynamic_cast<const rt::Clip*>(lookup(s.spot));
      if (!spot || spot->currentFrame() != kStrokeMarksFrame) continue;
      const rt::DisplayObject* first = spot->getChildByName("hit01");
      const rt::DisplayObject* second = spot->getChildByName("hit02");
      if (first && second) return Gesture{.kind = Gesture::Kind::Move, .from = centre(*first), .to = centre(*second)};
    }
  for (const Tool& t : script_.tools)
    if (t.hand == held)
      if (const rt::DisplayObject* where = toolTarget(t))
        return Gesture{.kind = Gesture::Kind::Move, .from = at, .to = centre(*where), .glow = true};
  // Once a spot's piece is in the hand, its own hand frame leads it to the bin.
  if (script_.stroke)
    for (const StrokeSpot& s : script_.stroke->spots)
      if (s.pieceHand == held) return Gesture{.kind = Gesture::Kind::Move, .from = at, .to = binPlace(), .glow = true};
  for (const CarryGroup& g : script_.carries)
    for (const Piece& p : g.pieces)
      if (p.hand == held) return pieceGesture(g, p, at);
  return std::nullopt;
}

// Recomputes the gesture on each call, so the hand follows a change in the level and disappears as
// soon as input resets the idle time, the pointer goes down or a layer covers the screen.
void Level::idleHint() {
  const rt::Micros idle = root_.runtime().now() - lastInput_;
  std::optional<Gesture> gesture;
  if (shown() && !pointerDown_ && idle >= HintHand::kFirst && !game::layerOverScreen(root_)) gesture = hintGesture();
  if (!gesture) {
    hideIdleHand();
    return;
  }
  // The hand is made on the first hint and then reused. Without its class in the library there is
  // no hint at all; without the glow class the hand gets a null glow.
  if (!hintHand_) {
    rt::SymbolLibrary& library = root_.runtime().library();
    if (!library.has(kIdleHandClass)) return;
    hintHand_.emplace(library.create(kIdleHandClass),
                      library.has(kHintGlowClass) ? library.create(kHintGlowClass) : nullptr);
  }
  hintHand_->show(root_, *gesture, idle);
  if (hintHand_->cue(idle)) root_.sounds().hintsound();
}

// Hides without destroying, so the next hint needs no new clips. Before the first hint there is
// nothing to hide.
void Level::hideIdleHand() {
  if (hintHand_) hintHand_->hide();
}

}  // namespace gameplay

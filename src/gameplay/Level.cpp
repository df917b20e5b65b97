/*
 * Plays one level from its Script. setUp resets the art, schedules the first step and listens to
 * the stage; pointer events then pass through downFun, moveFun and upFun to the first script entry
 * that matches, and a finished action schedules the next step, whose ops apply runs in order. The
 * current frame of the hand clip is the state they share: a press sets it to what is held, and
 * moves and releases compare against it. A Level outlives its visits, so setUp must clear what the
 * last one left, and leave takes the listeners and effect layers away.
 */
#include "gameplay/Level.h"

#include <cmath>
#include <stdexcept>
#include <utility>

#include "game/GameRoot.h"
#include "game/HandAway.h"
#include "game/MenuBar.h"
#include "game/Sound.h"
#include "gameplay/LevelFrames.h"
#include "runtime/Stage.h"
#include "runtime/anim/Transitions.h"
#include "runtime/anim/Tween.h"

namespace gameplay {
namespace {

constexpr rt::Seconds kSlide{0.6};
constexpr rt::Seconds kBarOut{0.7};

// Joins the lambdas in apply into one visitor. std::visit needs a match for each kind of op, so a
// new kind does not compile until it has a lambda there.
template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

}  // namespace

// Maps step names to positions in script_.steps, so the steps must keep their order from here on.
// Of two steps with one name, emplace keeps the first.
Level::Level(game::GameRoot& root, Script script) : root_(root), script_(std::move(script)) {
  for (size_t i = 0; i < script_.steps.size(); ++i) stepIndex_.emplace(script_.steps[i].name, i);
}

// The level must be held by a shared_ptr, since its callbacks are built on weak_from_this. The
// registered steps hold it weakly, so a step called after the level is gone does nothing.
std::shared_ptr<Level> Level::install(game::GameRoot& root, Script script) {
  auto level = std::make_shared<Level>(root, std::move(script));
  root.setLevel(level->script_.level, level);
  for (const Step& step : level->script_.steps)
    root.registerStep(step.name, [weak = std::weak_ptr<Level>(level), name = step.name] {
      if (auto l = weak.lock()) l->run(name);
    });
  return level;
}

// --- lookups ---

bool Level::shown() const { return root_.currentLabel() == script_.label; }

// Walks a dotted path one child at a time: "bar_mc.bar_mc" finds the outer clip, then its child
// from position 7 on. Gives null when a part is missing or a part before the last is not a clip.
// Used for things that may be absent from the current frame.
rt::DisplayObject* Level::lookup(std::string_view path) const {
  const rt::Clip* at = &root_;
  size_t start = 0;
  while (at) {
    const size_t dot = path.find('.', start);
    const size_t end = dot == std::string_view::npos ? path.size() : dot;
    rt::DisplayObject* found = at->getChildByName(path.substr(start, end - start));
    if (!found || dot == std::string_view::npos) return found;
    at = dynamic_cast<rt::Clip*>(found);
    start = dot + 1;
  }
  return nullptr;
}

rt::Clip& Level::clip(std::string_view path) const { return root_.findClip(path); }
rt::Clip& Level::hand() const { return root_.findClip("dragMc"); }
rt::Clip& Level::hint() const { return root_.findClip("arrowMc"); }
rt::Clip& Level::innerBar() const { return root_.findClip("bar_mc.bar_mc"); }
rt::DisplayObject& Level::hitArea() const { return hand().find("hitmc"); }

// Just the hand's hitmc child counts for a hit, not the whole drawing of the held tool.
bool Level::handOver(const rt::DisplayObject& other) const { return hitArea().hitTestObject(other); }

// May be null, as the children of the hint depend on the frame it stands on; callers check.
rt::DisplayObject* Level::hintChild(std::string_view name) const { return hint().getChildByName(name); }

// --- the hand ---

void Level::startFun() {
  // Callers put the hand on the frame of the tool or piece first; this shows it and lets it follow
  // the pointer in the pointer's place.
  rt::Clip& h = hand();
  h.setVisible(true);
  h.startDrag(true);
  root_.runtime().stage().hidePointer();
}

// Puts the hand back on frame 1 and parks it, so what was held and where it was let go can no
// longer be read from it. Callers that need either read it before this call.
void Level::stopFun() {
  rt::Clip& h = hand();
  h.stopDrag();
  h.gotoAndStop(1);
  h.setX(kHandParkedX);
  root_.runtime().stage().showPointer();
}

// --- set-up and steps ---

void Level::setUp() {
  // A group that passed its check on an earlier visit must be able to pass again.
  groupsPassed_.clear();
  endGlides();
  pointerDown_ = false;
  // Made on the first visit and kept for later ones. The factory answers null for a class the
  // library lacks, which leaves that effect out.
  if (!rubFx_) {
    const rt::SymbolLibrary& library = root_.runtime().library();
    rubFx_.emplace([&library](const std::string& cls) { return library.has(cls) ? library.create(cls) : nullptr; });
  }
  rubFx_->clear();
  // The layer comes out before the hand's index is read. Inserted at that index, it lies directly
  // under the hand: with the hand at 12, the layer takes 12 and the hand moves to 13.
  if (rubFx_->layer().parent()) rubFx_->layer().parent()->removeChild(rubFx_->layer());
  if (rt::Clip* parent = hand().parent())
    parent->addChildAt(rubFx_->layer().shared_from_this(), parent->getChildIndex(hand()));
  // One reaction per script prop, in the same order, because poke uses one index for both lists. A
  // part that is not found goes in as null.
  props_.clear();
  for (const Prop& p : script_.props) {
    std::vector<rt::DisplayObject*> parts;
    for (const std::string& path : p.parts) parts.push_back(lookup(path));
    props_.emplace_back(std::move(parts), p.sounds);
  }
  pressFromLayer_ = false;
  root_.handAway.reset();
  // Opening the level counts as input, so the idle time starts from zero.
  lastInput_ = root_.runtime().now();
  root_.stop();
  root_.findClip("maskanim").gotoAndPlay(2);
  root_.sounds().bg2soundChannel();
  for (const Reset& r : script_.setUp) {
    rt::Clip& c = clip(r.clip);
    switch (r.kind) {
      case Reset::Kind::X: c.setX(r.value); break;
      case Reset::Kind::Y: c.setY(r.value); break;
      case Reset::Kind::Hide: c.setVisible(false); break;
      case Reset::Kind::Frame: c.gotoAndStop(static_cast<int>(r.value)); break;
      case Reset::Kind::Label: c.gotoAndStop(r.label); break;
    }
  }
  // The listener captures the root and not this, so it does not depend on the level's lifetime.
  game::GameRoot& root = root_;
  root_.find("donebtn").addEventListener(rt::MouseEvent::MOUSE_OVER, "itemOverFun",
                                         [&root](rt::Event& e) { game::menubar::itemOverFun(root, e); });
  game::menubar::armMoreGamesButton(root_);
  // A first step without delay runs inside this call, before the stage listeners are added.
  schedule(script_.first);
  addHandlers();
}

// False means that the level has no step of this name. A step that is skipped or stops halfway
// still counts as found.
bool Level::run(std::string_view step) {
  auto it = stepIndex_.find(step);
  if (it == stepIndex_.end()) return false;
  runStep(script_.steps[it->second]);
  return true;
}

// A delayed step can come due after the player has left the level; the check on the shown frame
// then drops it. An op that returns false ends the step, and the ops after it are not applied.
void Level::runStep(const Step& step) {
  if (!shown()) return;
  for (const Op& op : step.ops)
    if (!apply(op)) return;
}

void Level::schedule(const Next& next) {
  // An empty name means that nothing follows.
  if (next.step.empty()) return;
  // Without a delay the step runs inside the caller, so its effects are done when schedule
  // returns, and a chain of such steps nests.
  if (next.after.count() <= 0) {
    run(next.step);
    return;
  }
  root_.scheduleStep(next.after, next.step, [weak = weak_from_this(), name = next.step] {
    if (auto l = weak.lock()) l->run(name);
  });
}

// Button mode is the mark that the press handlers look for, so a clip cannot be taken before it
// has been through here or been given the mode elsewhere. With its children closed to the mouse, a
// press reports the clip itself, which the handlers' comparison with the target relies on.
void Level::makeAvailable(rt::Clip& c, bool toFrame2) {
  if (toFrame2) c.gotoAndStop(kPieceAvailable);
  c.setButtonMode(true);
  c.setMouseChildren(false);
  c.setMouseEnabled(true);
  game::GameRoot& root = root_;
  c.addEventListener(rt::MouseEvent::MOUSE_OVER, "itemOverFun",
                     [&root](rt::Event& e) { game::menubar::itemOverFun(root, e); });
}

// The value of to is an x or a y, depending on the axis the script gives its bar.
void Level::slideBar(double to, rt::Seconds duration) {
  auto prop = script_.bar.axis == BarTrack::Axis::X ? rt::Prop::X : rt::Prop::Y;
  rt::tween(root_.runtime().juggler(), root_.find("bar_mc"), prop, to, duration, rt::ease::strongOut);
}

// Returns true to go on with the step's next op and false to abandon the rest of the step.
bool Level::apply(const Op& op) {
  game::GameSound& sounds = root_.sounds();
  rt::Juggler& juggler = root_.runtime().juggler();
  return std::visit(
      Overloaded{
          [&](const op::Panel& p) {
            rt::Clip& panel = clip("panel001");
            panel.gotoAndStop(p.frame);
            sounds.panelsound();
            rt::tween(juggler, panel, rt::Prop::X, kPanelShownX, kSlide, rt::ease::strongOut);
            return true;
          },
          [&](const op::MakeAvailable& m) {
            for (const auto& path : m.clips) {
              rt::Clip& c = clip(path);
              // Clips that set-up hid are shown again just when the op asks for it.
              if (m.show) c.setVisible(true);
              makeAvailable(c, !m.keepFrame);
            }
            return true;
          },
          [&](const op::Hint& h) {
            hint().gotoAndStop(h.frame);
            return true;
          },
          [&](const op::ArmHotspot& a) {
            hint().findClip(a.hotspot).setButtonMode(true);
            return true;
          },
          [&](const op::Bin& b) {
            rt::Clip& bin = clip("trash01");
            // The bin goes back to its first frame and to the script's height before it comes in
            // or fades out, whatever the last use left.
            bin.gotoAndStop(1);
            sounds.panelsound();
            bin.setY(script_.binY);
            if (b.in) rt::zoomIn(juggler, bin, kSlide, rt::ease::strongOut);
            else rt::fadeOut(juggler, bin, kSlide, rt::ease::strongOut);
            return true;
          },
          [&](const op::FadeOutBin&) {
            sounds.panelsound();
            rt::fadeOut(juggler, clip("trash01"), kSlide, rt::ease::strongOut);
            return true;
          },
          [&](const op::RequireDone& r) {
            // A binned piece shows its state on its own frame, any other piece on the frame of its
            // slot. A group number outside the script's list throws.
            const CarryGroup& g = script_.carries.at(static_cast<size_t>(r.group));
            for (const Piece& p : g.pieces) {
              bool placed = g.destination == CarryGroup::Destination::Bin
                                ? clip(p.clip).currentFrame() == kPieceInBin
                                : clip(p.slot).currentFrame() == kSlotInPlace;
              // With three pieces, the checks scheduled by the first two drops normally end here,
              // and the third goes on.
              if (!placed) return false;
            }
            // insert reports true just the first time. When two drops land before the first
            // delayed check runs, both checks find everything in place, and the second must not
            // start the follow-up again.
            return groupsPassed_.insert(r.group).second;
          },
          [&](const op::IfAllOnFrame& c) {
            // An empty list of clips counts as all on the frame, so the then branch is taken.
            bool all = true;
            for (const auto& path : c.clips) all = all && clip(path).currentFrame() == c.frame;
            for (const Next& n : all ? c.then : c.otherwise) schedule(n);
            return true;
          },
          [&](const op::StrokeSetUp& s) {
            if (!script_.stroke) throw std::logic_error("stroke set-up in a script without a stroke");
            clip(s.spot).gotoAndStop(kStrokeMarksFrame);
            rt::Clip& h = hand();
            h.gotoAndStop(script_.stroke->hand);
            h.startDrag(true);
            // Unlike every other tool, the stroke tool leaves the system pointer shown.
            root_.runtime().stage().showPointer();
            return true;
          },
          [&](const op::Rehand& r) {
            // Puts a tool into the hand without a press, so it goes through the same steps as a
            // pick: frame first, then the drag.
            rt::Clip& h = hand();
            h.gotoAndStop(r.hand);
            h.setX(r.x);
            startFun();
            hint().gotoAndStop(r.hint);
            return true;
          },
          [&](const op::Finale& f) {
            const FinaleSpec& finale = script_.finale;
            rt::Clip& picture = clip("finalmodel01");
            // Part 1 brings in the picture with the dream hidden, part 2 zooms the dream in, and
            // any other value marks the level finished and brings in the done button. The parts
            // must come in this order, since part 2 reveals what part 1 hid.
            if (f.part == 1) {
              picture.gotoAndStop(finale.level);
              picture.find(finale.dream).setVisible(false);
              sounds.panelsound();
              rt::tween(juggler, picture, rt::Prop::X, finale.x, kSlide, rt::ease::strongOut);
              cheer(picture);
            } else if (f.part == 2) {
              sounds.dressupsound();
              rt::zoomIn(juggler, picture.find(finale.dream), kSlide, rt::ease::strongOut);
            } else {
              sounds.panelsound();
              root_.selectNo(finale.level) = 1;
              sounds.pointsound();
              rt::tween(juggler, root_.find("donebtn"), rt::Prop::X, kDoneShownX, kSlide, rt::ease::strongOut);
              // The done button's face and label pulse until it is pressed.
              if (finaleFx_) {
                // The button's children pulse, not the button itself: the tween above is still
                // moving the button's x, and the pulse writes x on each frame.
                rt::Clip& done = clip("donebtn");
                std::vector<rt::DisplayObject*> face;
                for (size_t i = 0; i < done.numChildren(); ++i) face.push_back(&done.getChildAt(i));
                finaleFx_->pulse(face, root_.runtime().now());
              }
            }
            return true;
          },
          [&](const op::Then& t) {
            schedule(t.next);
            return true;
          },
      },
      op);
}

// --- stage handlers ---

void Level::addHandlers() {
  // The listeners are collected in visitListeners_ so that leave can drop them together. They hold
  // the level weakly and so do not keep it alive.
  rt::Stage& stage = root_.runtime().stage();
  std::weak_ptr<Level> weak = weak_from_this();
  visitListeners_.emplace_back(stage.addEventListener(rt::MouseEvent::MOUSE_DOWN, script_.handlers.down,
                                                      [weak](rt::Event& e) {
                                                        if (auto l = weak.lock()) l->downFun(e);
                                                      }));
  visitListeners_.emplace_back(stage.addEventListener(rt::MouseEvent::MOUSE_UP, script_.handlers.up,
                                                      [weak](rt::Event& e) {
                                                        if (auto l = weak.lock()) l->upFun(e);
                                                      }));
  visitListeners_.emplace_back(stage.addEventListener(rt::MouseEvent::MOUSE_MOVE, script_.handlers.move,
                                                      [weak](rt::Event& e) {
                                                        if (auto l = weak.lock()) l->moveFun(e);
                                                      }));
  // A dialog can come up without any pointer input (a key, a loss of focus).
  visitListeners_.emplace_back(root_.runtime().frames().addEventListener(
      rt::Event::ENTER_FRAME, script_.label + ".handAway", [weak](rt::Event&) {
        auto l = weak.lock();
        if (!l) return;
        if (l->shown()) l->root_.handAway.update(l->root_);
        // Whatever moves over time is advanced from this one place with the runtime's clock, the
        // same clock that gave the effects their start times.
        for (PropReaction& p : l->props_) p.advance(l->root_.runtime().now());
        if (l->rubFx_) l->rubFx_->advance(l->root_.runtime().now());
        if (l->finaleFx_) l->finaleFx_->advance(l->root_.runtime().now());
        l->idleHint();
      }));
}

void Level::leave() {
  hideIdleHand();
  // The visit's objects go with the frame.
  props_.clear();
  // Pieces hidden behind a gliding copy get their opacity back before the visit ends.
  endGlides();
  if (rubFx_) {
    rubFx_->clear();
    // The effects object stays for the next visit, so its layer has to be taken out of the display
    // tree by hand.
    if (rubFx_->layer().parent()) rubFx_->layer().parent()->removeChild(rubFx_->layer());
  }
  if (finaleFx_) {
    finaleFx_->clear();
    if (finaleFx_->layer().parent()) finaleFx_->layer().parent()->removeChild(finaleFx_->layer());
  }
  visitListeners_.clear();
}

// The stroke press comes first, whatever the target; of the rest a press matches at most one
// clip, since every case compares the target with one named clip.
bool Level::takesInput(rt::Event& event) {
  if (!shown()) return false;
  // Counted before the test for a layer on top, so input meant for a dialog also restarts the idle
  // time and hides the hint hand.
  lastInput_ = root_.runtime().now();
  hideIdleHand();
  if (hintHand_) hintHand_->restart();
  root_.handAway.update(root_);
  if (game::layerOverScreen(root_)) return false;
  // A layer that closes on a press (the leave panel's no button) is gone before the press
  // reaches the stage.
  rt::DisplayObject* target = event.targetObject();
  rt::Stage& stage = root_.runtime().stage();
  // A press on the bare stage counts as the level's, and so does one without a target.
  return !target || target == &stage || root_.contains(*target);
}

void Level::downFun(rt::Event& event) {
  pointerDown_ = true;
  // Remembered for the rest of the press: moves and the release are ignored too, even if the layer
  // closes in between.
  pressFromLayer_ = !takesInput(event);
  if (pressFromLayer_) return;
  rt::DisplayObject* target = event.targetObject();
  strokePress();
  // The first handler that takes the press ends the search. Poking a prop comes last, so a prop
  // answers just when the press had no other use.
  if (tap(target) || pickPiece(target) || pickTool(target) || pickStrokePiece(target)) return;
  if (done(target)) return;
  if (auto* mouse = dynamic_cast<rt::MouseEvent*>(&event)) poke({mouse->stageX, mouse->stageY});
}

// Every case is keyed on the hand's frame, which names exactly one held tool or piece.
void Level::upFun(rt::Event& event) {
  // The whole press belongs to the layer it began on.
  const bool fromLayer = std::exchange(pressFromLayer_, false);
  pointerDown_ = false;
  if (fromLayer || !takesInput(event)) return;
  if (releaseStroke() || releasePiece() || releaseStrokePiece()) return;
  releaseDrop();
}

void Level::moveFun(rt::Event& event) {
  if (pressFromLayer_ || !takesInput(event)) return;
  // A held rub tool takes the move even when it touches no target, so the stroke is not tried
  // then.
  if (rub()) return;
  strokeMove();
}

// --- mouse-down ---

bool Level::strokePress() {
  // starthit2 holds the progress of a stroke: 0 when not pressed, 1 once pressed, 2 after the
  // first mark. Each press with the stroke tool starts again at 1.
  if (!script_.stroke || hand().currentFrame() != script_.stroke->hand || stroke_.starthit2 == 3) return false;
  stroke_.drawing2 = true;
  stroke_.starthit2 = 1;
  return true;
}

bool Level::tap(rt::DisplayObject* target) {
  for (const Tap& t : script_.taps) {
    auto* c = dynamic_cast<rt::Clip*>(lookup(t.target));
    if (!c || c != target || !c->buttonMode()) continue;
    root_.sounds().call(t.sound);
    // Either way a second press no longer matches: the clip stops being the target, or it fails
    // the button-mode check above.
    if (t.mouseOff) c->setMouseEnabled(false);
    else c->setButtonMode(false);
    clip(t.clip).gotoAndStop(t.frame);
    if (t.pointsound) root_.sounds().pointsound();
    hint().gotoAndStop(1);
    schedule(t.next);
    return true;
  }
  return false;
}

bool Level::pickPiece(rt::DisplayObject* target) {
  for (const CarryGroup& g : script_.carries) {
    for (const Piece& p : g.pieces) {
      // A missing clip is passed over, so scripts may list pieces that are not on the current
      // frame.
      auto* piece = dynamic_cast<rt::Clip*>(lookup(p.clip));
      if (!piece || piece != target || !piece->buttonMode()) continue;
      root_.sounds().rollsound1();
      // This frame stands for the piece being away in the hand; a failed drop in releasePiece sets
      // it back to kPieceAvailable.
      piece->gotoAndStop(kPieceTaken);
      // The destination area shows before the hand takes the piece; the bin's hint after.
      if (g.destination == CarryGroup::Destination::HintArea) hint().gotoAndStop(g.areaHint);
      hand().gotoAndStop(p.hand);
      startFun();
      if (g.destination == CarryGroup::Destination::Bin) hint().gotoAndStop(g.binHint);
      else clip(p.slot).gotoAndStop(kSlotHighlighted);
      return true;
    }
  }
  return false;
}

bool Level::pickTool(rt::DisplayObject* target) {
  for (const Tool& t : script_.tools) {
    auto* icon = dynamic_cast<rt::Clip*>(lookup(t.icon));
    if (!icon || icon != target || !icon->buttonMode()) continue;
    game::GameSound& sounds = root_.sounds();
    sounds.rollsound1();
    // The icon takes no more presses, so the same tool cannot be picked up again while it is in
    // use.
    icon->setMouseEnabled(false);
    // A loose tool vanishes from its place while held and leaves the panel alone. Any other goes
    // to frame 3, and the panel slides away further down.
    if (t.loose) icon->setVisible(false);
    else icon->gotoAndStop(3);
    hand().gotoAndStop(t.hand);
    startFun();
    if (t.dryer) sounds.dryersound();
    hint().gotoAndStop(t.hint);
    if (t.bar) {
      clip("bar_mc").gotoAndStop(*t.bar);
      // Staying on the same outer frame keeps the inner bar where the last tool left it.
      if (t.resetInnerBar) innerBar().gotoAndStop(1);
    }
    if (!t.loose) {
      sounds.panelsound();
      rt::tween(root_.runtime().juggler(), clip("panel001"), rt::Prop::X, kPanelHiddenX, kSlide, rt::ease::strongOut);
    }
    // The bar slides in after its frame has been chosen, so it does not change its look on the
    // way.
    if (t.bar) slideBar(script_.bar.shown, kSlide);
    return true;
  }
  return false;
}

bool Level::pickStrokePiece(rt::DisplayObject* target) {
  if (!script_.stroke) return false;
  for (const StrokeSpot& s : script_.stroke->spots) {
    auto* spot = dynamic_cast<rt::Clip*>(lookup(s.spot));
    if (!spot || spot != target || !spot->buttonMode()) continue;
    game::GameSound& sounds = root_.sounds();
    sounds.rollsound1();
    // One frame on shows the spot without its piece; releaseStrokePiece steps back by one when the
    // piece misses the bin. The two must stay paired.
    spot->nextFrame();
    hand().gotoAndStop(s.pieceHand);
    startFun();
    hint().gotoAndStop(script_.stroke->binHint);
    if (s.extraPanelSound) sounds.panelsound();
    rt::Clip& bin = clip("trash01");
    // Just a bin at its parked height is brought in. Once it has been moved to the script's
    // height, the next piece finds it there and it does not zoom in again.
    if (bin.y() == kBinParkedY) {
      sounds.panelsound();
      bin.setY(script_.binY);
      rt::zoomIn(root_.runtime().juggler(), bin, kSlide, rt::ease::strongOut);
    }
    return true;
  }
  return false;
}

bool Level::done(rt::DisplayObject* target) {
  auto* button = dynamic_cast<rt::Clip*>(lookup("donebtn"));
  if (!button || button != target || !button->buttonMode()) return false;
  // The button's face and label go back to their drawn size before the frame is left.
  if (finaleFx_) finaleFx_->clear();
  root_.sounds().rollsound1();
  // Leaving the frame takes the level's handlers off the stage.
  root_.gotoAndStop(script_.doneLabel);
  return true;
}

bool Level::poke(rt::Point stagePoint) {
  // Props answer to an empty hand alone. The size check guards the shared index below: after leave
  // the list is empty while the script's is not.
  if (hand().currentFrame() != kHandEmpty || props_.size() != script_.props.size()) return false;
  for (size_t i = 0; i < props_.size(); ++i) {
    PropReaction& reaction = props_[i];
    // Where props overlap, the one listed first in the script answers.
    if (!reaction.covers(stagePoint)) continue;
    const Prop& prop = script_.props[i];
    const std::string sound = reaction.poke(root_.runtime().now());
    if (prop.face) {
      // The face answers with its smile; it does not spring off the head under it.
      reaction.advance(root_.runtime().now() + PropReaction::kLength);
      if (auto* face = dynamic_cast<rt::Clip*>(lookup(prop.parts.front()))) face->gotoAndPlay("smile");
    }
    if (!sound.empty()) root_.sounds().call(sound);
    return true;
  }
  return false;
}

// --- mouse-up ---

bool Level::releaseStroke() {
  if (!script_.stroke || hand().currentFrame() != script_.stroke->hand) return false;
  // Lifting the pointer loses the progress of the stroke, but the tool stays in the hand.
  // Returning true keeps the other release handlers from looking at it.
  stroke_.starthit2 = 0;
  return true;
}

bool Level::releasePiece() {
  // Read once up front, because stopFun puts the hand back on frame 1.
  const int held = hand().currentFrame();
  for (const CarryGroup& g : script_.carries) {
    for (const Piece& p : g.pieces) {
      if (p.hand != held) continue;
      game::GameSound& sounds = root_.sounds();
      rt::Clip& piece = clip(p.clip);
      if (g.destination == CarryGroup::Destination::Bin) {
        // For the bin the target is the hit child of the current hint frame, not the drawing of
        // the bin.
        rt::DisplayObject* area = hintChild("hit");
        if (area && handOver(*area)) {
          sounds.rollsound1();
          stopFun();
          clip("trash01").gotoAndPlay(p.binLabel);
          piece.gotoAndStop(kPieceInBin);
          hint().gotoAndStop(1);
          // The check runs after each successful drop; its RequireDone op decides whether the
          // whole group is in place.
          schedule(g.check);
        } else {
          // The position must be read before stopFun parks the hand, or the copy would glide in
          // from the parking place.
          const rt::Point dropped = handCentre();
          stopFun();
          piece.gotoAndStop(kPieceAvailable);
          hint().gotoAndStop(1);
          missed(piece, dropped, binPlace());
        }
      } else if (g.destination == CarryGroup::Destination::HintArea) {
        rt::Clip& slot = clip(p.slot);
        rt::DisplayObject* area = hintChild("hit");
        if (area && handOver(*area)) {
          sounds.rollsound1();
          stopFun();
          sounds.pointsound();
          slot.gotoAndStop(kSlotInPlace);
          hint().gotoAndStop(1);
          schedule(g.check);
        } else {
          const rt::Point dropped = handCentre();
          stopFun();
          // Takes back the highlight that pickPiece gave the slot.
          slot.gotoAndStop(kSlotEmpty);
          piece.gotoAndStop(kPieceAvailable);
          hint().gotoAndStop(1);
          missed(piece, dropped, boundsCentre(slot));
        }
      } else {
        rt::Clip& slot = clip(p.slot);
        // Without an area in the hint, the slot's own bounds are the target.
        if (handOver(slot)) {
          sounds.rollsound1();
          stopFun();
          sounds.pointsound();
          slot.gotoAndStop(kSlotInPlace);
          schedule(g.check);
        } else {
          const rt::Point dropped = handCentre();
          stopFun();
          piece.gotoAndStop(kPieceAvailable);
          slot.gotoAndStop(kSlotEmpty);
          missed(piece, dropped, boundsCentre(slot));
        }
      }
      return true;
    }
  }
  return false;
}

bool Level::releaseStrokePiece() {
  if (!script_.stroke) return false;
  const int held = hand().currentFrame();
  for (const StrokeSpot& s : script_.stroke->spots) {
    if (s.pieceHand != held) continue;
    rt::Clip& spot = clip(s.spot);
    rt::DisplayObject* area = hintChild("hit");
    if (area && handOver(*area)) {
      stopFun();
      root_.sounds().rollsound1();
      // The spot takes no more presses, so a piece that went into the bin cannot be picked from it
      // again.
      spot.setMouseEnabled(false);
      clip("trash01").gotoAndPlay(script_.stroke->binLabel);
      hint().gotoAndStop(1);
    } else {
      const rt::Point dropped = handCentre();
      stopFun();
      spot.prevFrame();
      // The spot's own hint returns, so the player is shown the same piece to take once more.
      hint().gotoAndStop(s.pieceHint);
      missed(spot, dropped, binPlace());
    }
    return true;
  }
  return false;
}

bool Level::releaseDrop() {
  const int held = hand().currentFrame();
  for (const Drop& d : script_.drops) {
    if (d.hand != held) continue;
    for (const DropSpot& spot : d.spots) {
      // A spot with hint 0 is open on any hint frame; any other number ties it to that frame, so
      // one tool can have different places at different stages of a level.
      if (spot.hint != 0 && hint().currentFrame() != spot.hint) continue;
      rt::DisplayObject* area = hintChild(spot.area);
      // Spots are tried in script order, and the first one under the hand wins.
      if (!area || (spot.visibleOnly && !area->visible()) || !handOver(*area)) continue;
      stopFun();
      root_.sounds().rollsound1();
      if (!spot.usedUpIcon.empty()) clip(spot.usedUpIcon).gotoAndStop(kUsedUpFrame);
      rt::Clip& started = clip(spot.clip);
      // The clip either plays on from frame 2 or just stands there, as the spot asks.
      if (spot.play) started.gotoAndPlay(2);
      else started.gotoAndStop(2);
      hint().gotoAndStop(1);
      if (spot.next) schedule(*spot.next);
      return true;
    }
    // Released away from every spot: the tool stays in the hand, and the spot it is for glows.
    root_.sounds().boingsound();
    for (const Tool& t : script_.tools)
      if (t.hand == held)
        if (const rt::DisplayObject* where = toolTarget(t)) glowOnce(boundsCentre(*where));
    return true;
  }
  return false;
}

// --- wrong drops ---

rt::Point Level::boundsCentre(const rt::DisplayObject& o) {
  // The callers treat the result as a stage point. Bounds with x 100 and width 40 give a centre x
  // of 120.
  const rt::Rect b = o.getBounds();
  return {b.x + b.width / 2, b.y + b.height / 2};
}

rt::Point Level::handCentre() const { return boundsCentre(hand()); }

// Callers have already put the piece back on its frame; droppedAt and rightPlace are stage points.
void Level::missed(rt::Clip& piece, rt::Point droppedAt, rt::Point rightPlace) {
  root_.sounds().boingsound();
  glowOnce(rightPlace);
  // The piece itself is home at once (it can be taken again there); a copy of its drawing glides
  // there from where it was let go while the piece waits unseen under it.
  rt::Clip* parent = piece.parent();
  rt::SymbolLibrary& library = root_.runtime().library();
  // Without a class to build a copy from, the boing and the glow are the whole answer, and the
  // piece stays visible.
  if (!parent || piece.className().empty() || !library.has(piece.className())) return;
  rt::ClipPtr ghost = library.create(piece.className());
  ghost->setName(piece.name() + "Glide");
  ghost->gotoAndStop(piece.currentFrame());
  ghost->setMouseEnabled(false);
  ghost->setMouseChildren(false);
  ghost->setScaleX(piece.scaleX());
  ghost->setScaleY(piece.scaleY());
  ghost->setRotation(piece.rotation());
  // Directly above the piece, so the copy keeps the piece's place among its neighbours.
  parent->addChildAt(ghost, parent->getChildIndex(piece) + 1);
  // The gap between the two centres is the copy's starting offset. With the piece at x 200, its
  // centre at 230 and the drop at 400, the copy starts at 200 + 400 - 230 = 370, which puts its
  // centre at 400.
  const rt::Point a = parent->globalToLocal(droppedAt);
  const rt::Point b = parent->globalToLocal(boundsCentre(piece));
  // An entry already there is kept. A piece that misses again while its first copy still glides
  // has alpha 0 by now; storing that as its own opacity would leave it unseen for good.
  Glide& glide = glides_.try_emplace(&piece, Glide{piece.weak_from_this(), piece.alpha(), 0}).first->second;
  ++glide.gliding;
  piece.setAlpha(0);
  auto tween = std::make_shared<rt::Tween>(*ghost, rt::Prop::X, piece.x() + a.x - b.x, piece.x(), kGlideBack,
                                           rt::ease::strongOut);
  tween->animate(rt::Prop::Y, piece.y() + a.y - b.y, piece.y());
  // The piece's address serves as a map key here and is not followed; the piece itself is reached
  // through the weak pointer in the entry.
  tween->setOnComplete([weak = weak_from_this(), ghostWeak = std::weak_ptr<rt::Clip>(ghost), key = &piece] {
    if (auto g = ghostWeak.lock(); g && g->parent()) g->parent()->removeChild(*g);
    auto l = weak.lock();
    if (!l) return;
    auto it = l->glides_.find(key);
    // endGlides may have cleared the entry while the copy was on its way.
    if (it == l->glides_.end()) return;
    // The last glide of the piece to end shows it again.
    if (--it->second.gliding == 0) {
      if (auto p = it->second.piece.lock()) p->setAlpha(it->second.alpha);
      l->glides_.erase(it);
    }
  });
  root_.runtime().juggler().add(tween);
}

// Gives the pieces their opacity back at once. Copies still on their way are taken out by their
// own tweens, which then find no entry.
void Level::endGlides() {
  for (auto& [key, glide] : glides_)
    if (auto p = glide.piece.lock()) p->setAlpha(glide.alpha);
  glides_.clear();
}

void Level::glowOnce(rt::Point at) {
  rt::SymbolLibrary& library = root_.runtime().library();
  if (!library.has(kHintGlowClass)) return;
  rt::ClipPtr glow = library.create(kHintGlowClass);
  glow->setName("rightPlace");
  // The glow lies on top of the level, so it has to let presses through to the piece beneath.
  glow->setMouseEnabled(false);
  glow->setMouseChildren(false);
  glow->setX(at.x);
  glow->setY(at.y);
  root_.addChild(glow);
  // One swell of the glow, then it fades away.
  rt::tween(root_.runtime().juggler(), *glow, rt::Prop::Alpha, 1, 0, kGlowOnce, rt::ease::strongIn,
            [weak = std::weak_ptr<rt::Clip>(glow)] {
              if (auto g = weak.lock(); g && g->parent()) g->parent()->removeChild(*g);
            });
}

// --- mouse-move ---

bool Level::rub() {
  const int held = hand().currentFrame();
  for (const Rub& r : script_.rubs) {
    // The first rub for the held tool handles the move; rubs after it with the same hand frame are
    // not reached.
    if (r.hand != held) continue;
    rt::Clip& bar = innerBar();
    const rt::Micros now = root_.runtime().now();
    const rt::Point at = handCentre();
    const RubFeel feel = r.dryer ? RubFeel::Dry : r.feel;
    if (rubFx_) rubFx_->moved(at, now);
    // Kept so that barStep can tell whether this move carried the bar over a step.
    const int barBefore = bar.currentFrame();
    // The layers over the rub: lather or splash where a target was rubbed, sparkles and a chime
    // where one came clean.
    auto rubbed = [&](const std::string& path, rt::Clip& x) {
      if (!rubFx_) return;
      rubFx_->rubbed(path, at, feel, now);
      if (x.currentFrame() == r.lastFrame) {
        rubFx_->cleaned(path, boundsCentre(x), now);
        root_.sounds().chimesound();
      }
    };

    auto target = [&](size_t i) -> rt::Clip& { return clip(r.targets.at(i)); };
    auto hideArrow = [&](size_t i) {
      // The script may name fewer arrows than targets.
      if (i < r.arrows.size())
        if (auto* a = hintChild(r.arrows[i])) a->setVisible(false);
    };
    switch (r.mode) {
      case HitMode::HintArea: {
        rt::DisplayObject* area = hintChild("hit");
        rt::Clip& x = target(0);
        // A move over the area takes the target and the bar one frame on, so progress follows the
        // number of moves: from frame 1 to a lastFrame of 10 takes nine. A finished target moves
        // neither.
        if (area && handOver(*area) && x.currentFrame() < r.lastFrame) {
          x.nextFrame();
          bar.nextFrame();
          rubbed(r.targets.at(0), x);
          if (x.currentFrame() == r.lastFrame) smile();
          // The bar decides when the rub is complete, even if the target has frames left;
          // completeRub then sets the target to its last frame.
          if (bar.currentFrame() == r.barTotal) completeRub(r);
        }
        break;
      }
      case HitMode::BarOnly: {
        rt::DisplayObject* area = hintChild("hit");
        if (area && handOver(*area) && bar.currentFrame() < r.barTotal) {
          // The targets stay as they are while the bar fills, and completeRub brings them to their
          // last frame in one go.
          bar.nextFrame();
          if (rubFx_) rubFx_->rubbed("bar", at, feel, now);
          if (bar.currentFrame() == r.barTotal) completeRub(r);
        }
        break;
      }
      case HitMode::OwnBounds:
        for (size_t i = 0; i < r.targets.size(); ++i) {
          rt::Clip& x = target(i);
          // Each target under the hand moves on, so one move over two overlapping targets takes
          // the bar two frames further.
          if (!handOver(x) || x.currentFrame() >= r.lastFrame) continue;
          x.nextFrame();
          bar.nextFrame();
          rubbed(r.targets.at(i), x);
          if (x.currentFrame() == r.lastFrame) {
            hideArrow(i);
            smile();
          }
          if (bar.currentFrame() == r.barTotal) {
            completeRub(r);
            // completeRub has parked the hand, so the remaining targets must not be tested against
            // it.
            break;
          }
        }
        break;
      case HitMode::HintAreas:
        // The numbered areas belong to one hint frame; on any other frame the move does nothing.
        if (hint().currentFrame() != r.hint) break;
        for (size_t i = 0; i < r.targets.size(); ++i) {
          // The areas are numbered from 1: target 0 is rubbed through hitt1, target 1 through
          // hitt2.
          rt::DisplayObject* area = hintChild("hitt" + std::to_string(i + 1));
          rt::Clip& x = target(i);
          if (!area || !handOver(*area) || x.currentFrame() >= r.lastFrame) continue;
          x.nextFrame();
          bar.nextFrame();
          rubbed(r.targets.at(i), x);
          if (x.currentFrame() == r.lastFrame) {
            hideArrow(i);
            area->setVisible(false);
            smile();
          }
          if (bar.currentFrame() == r.barTotal) completeRub(r);
          // At most one target moves on per move here, unlike with OwnBounds.
          break;
        }
        break;
    }
    barStep(bar, barBefore, r.barTotal);
    return true;
  }
  return false;
}

void Level::cheer(rt::Clip& picture) {
  const rt::SymbolLibrary& library = root_.runtime().library();
  if (!finaleFx_)
    finaleFx_.emplace([&library](const std::string& cls) { return library.has(cls) ? library.create(cls) : nullptr; });
  // Ends a cheer that is still running, so its animal is back at rest before a new dance records
  // the pose.
  finaleFx_->clear();
  // The confetti rains over everything of the level.
  if (finaleFx_->layer().parent()) finaleFx_->layer().parent()->removeChild(finaleFx_->layer());
  root_.addChild(finaleFx_->layer().shared_from_this());
  const rt::Micros now = root_.runtime().now();
  finaleFx_->rain(root_.runtime().stage().stageWidth(), now);
  // The animal on the picture dances and giggles (a picture without one has no cheer).
  if (rt::DisplayObject* animal = picture.getChildByName("animal")) {
    finaleFx_->dance({animal}, now);
    root_.sounds().gigglesound();
  }
}

void Level::barStep(rt::Clip& bar, int before, int total) {
  // Each quarter of the bar pops.
  if (total <= 0 || bar.currentFrame() <= before) return;
  // Integer division gives the step a frame lies in. With four steps and a total of 40, frame 9
  // gives 36 / 40 = 0 and frame 10 gives 1, so the pop comes on reaching 10, 20, 30 and 40.
  if (bar.currentFrame() * kBarSteps / total == before * kBarSteps / total) return;
  root_.sounds().popsound();
  if (rubFx_) rubFx_->twinkle(boundsCentre(bar), 3, root_.runtime().now());
}

void Level::smile() {
  // No face: an empty path would find the first unnamed child.
  if (script_.face.empty()) return;
  if (auto* face = dynamic_cast<rt::Clip*>(lookup(script_.face))) face->gotoAndPlay("smile");
}

void Level::completeRub(const Rub& r) {
  stopFun();
  smile();
  game::GameSound& sounds = root_.sounds();
  // pickTool started this sound along with the dryer.
  if (r.dryer) sounds.stop(sounds.dryersoundChannel);
  // The bar can fill before each target is done, so all are set to their finished look here.
  for (const auto& path : r.targets) clip(path).gotoAndStop(r.lastFrame);
  hint().gotoAndStop(1);
  sounds.panelsound();
  slideBar(script_.bar.hidden, kBarOut);
  // Comes last, because a next step without delay runs inside this call and may already change the
  // hand, the hint or the bar.
  schedule(r.next);
}

bool Level::strokeMove() {
  if (!script_.stroke || hand().currentFrame() != script_.stroke->hand || stroke_.starthit2 == 3) return false;
  for (const StrokeSpot& s : script_.stroke->spots) {
    rt::Clip& spot = clip(s.spot);
    // Spots that do not show their stroke marks are not waiting for the tool.
    if (spot.currentFrame() != kStrokeMarksFrame) continue;
    rt::DisplayObject* first = spot.getChildByName("hit01");
    rt::DisplayObject* second = spot.getChildByName("hit02");
    // The marks count in order: hit01 first, then hit02 on a later move. A stroke that begins at
    // hit02 gets nowhere until it has passed hit01.
    if (stroke_.drawing2 && first && handOver(*first) && stroke_.starthit2 == 1) {
      stroke_.starthit2 = 2;
    } else if (second && handOver(*second) && stroke_.starthit2 == 2) {
      stroke_.starthit2 = 3;
      stopFun();
      // The spot plays on from the marks frame, so it is no longer matched by the check at the top
      // of the loop.
      spot.play();
      stroke_.starthit2 = 0;
      stroke_.drawing2 = false;
      root_.sounds().dressupsound();
    }
  }
  return true;
}

}  // namespace gameplay

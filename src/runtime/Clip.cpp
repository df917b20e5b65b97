/*
 * Keeps a tree of display children and moves a playhead over a timeline, building and dropping the
 * children that belong to each frame. Frame changes, whether from a goto, a playing clip's advance
 * or the first initialization, end in enterFrame, which settles the children, then runs the
 * frame's cues, then its scripts. Children added by code share one list with the timeline's own;
 * timelineIndex_ and timelineSlots_ tell them apart. Cues, scripts and stage listeners may call
 * back into the clip in the middle of an operation, so much of the ordering here exists to survive
 * that. Pointer lookup walks the same list from the top down.
 */
#include "runtime/Clip.h"

#include <algorithm>
#include <stdexcept>

#include "runtime/Bitmap.h"
#include "runtime/Shape.h"
#include "runtime/Stage.h"
#include "runtime/TextField.h"
#include "runtime/Trace.h"
#include "runtime/symbols/SymbolLibrary.h"

namespace rt {
namespace {

// Tells a subtree it joined or left the stage; parents hear first.
void notifyStage(DisplayObject& obj, std::string_view type) {
  // The event is built only when someone listens, as this runs for each object of a subtree.
  if (obj.hasEventListener(type)) {
    Event e{std::string(type)};
    obj.dispatchEvent(e);
  }
  if (auto* clip = dynamic_cast<Clip*>(&obj)) {
    auto kids = clip->children();  // a listener may change the list
    for (auto& k : kids) notifyStage(*k, type);
  }
}

// A child scaled to nothing covers no point; inverting its transform would map every point
// to one spot, which could lie inside its art.
bool collapsed(const DisplayObject& obj) {
  // The determinant is zero when an axis has no length: with a = 0 and b = 0 it is 0 * d - 0 * c =
  // 0.
  Matrix m = obj.transformMatrix();
  return m.a * m.d - m.b * m.c == 0;
}

}  // namespace

// Only sizes the slot table, one empty slot per timeline entry; no child exists until initialize
// or a first goto enters a frame.
Clip::Clip(std::shared_ptr<const Timeline> timeline) : DisplayObject(Kind::Clip), timeline_(std::move(timeline)) {
  if (timeline_) {
    timelineSlots_.assign(timeline_->children.size(), nullptr);
    playing_ = timeline_->totalFrames > 1;
  }
}

// Children are shared and may outlive the clip, so their raw parent pointer is cleared here. No
// removal event is sent.
Clip::~Clip() {
  for (auto& c : children_) c->parent_ = nullptr;
}

const std::string& Clip::className() const { return timeline_ ? timeline_->className : ownClassName_; }

int Clip::totalFrames() const { return timeline_ ? timeline_->totalFrames : 1; }

void Clip::initialize() {
  if (initialized_) return;
  // Set before the frame is entered, so a script of frame 1 that calls initialize again returns at
  // once, and one that calls a goto takes the ordinary path.
  initialized_ = true;
  enterFrame(1);
}

// --- children ---

void Clip::attach(DisplayObjectPtr child, size_t index, bool announce) {
  // Both checks come before any change, so a refused child stays where it was. A cycle would make
  // the upward walk in contains and the downward walks over children endless.
  if (child.get() == this) throw std::invalid_argument("a clip cannot contain itself");
  if (auto* asClip = dynamic_cast<Clip*>(child.get()); asClip && asClip->contains(*this))
    throw std::invalid_argument("a clip cannot contain its own ancestor");
  // The child leaves its old parent first, even when that is this clip, so the index counts
  // positions after the removal. With children A, B, C, adding A at 2 gives B, C, A; addChild
  // passes 3 there, which the clamp below brings down to 2.
  if (child->parent_) child->parent_->removeChild(*child);
  child->parent_ = this;
  index = std::min(index, children_.size());
  children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), child);
  invalidate();
  if (announce && onStage()) notifyStage(*child, Event::ADDED_TO_STAGE);
}

DisplayObject& Clip::addChild(DisplayObjectPtr child) {
  // Taken before the pointer is moved away; the reference stays good because the list then holds
  // the child.
  DisplayObject& ref = *child;
  attach(std::move(child), children_.size());
  return ref;
}

DisplayObject& Clip::addChildAt(DisplayObjectPtr child, size_t index) {
  DisplayObject& ref = *child;
  attach(std::move(child), index);
  return ref;
}

// Called after the child has left children_, with the caller still holding a reference to it.
// Emptying the slot lets the timeline build a new instance the next time a frame of that entry is
// entered, even if code removed the old one. The index goes back to -1 so that the object counts
// as code's own if it is added again.
void Clip::detached(DisplayObject& child) {
  if (child.timelineIndex_ >= 0 && static_cast<size_t>(child.timelineIndex_) < timelineSlots_.size() &&
      timelineSlots_[child.timelineIndex_] == &child)
    timelineSlots_[child.timelineIndex_] = nullptr;
  child.timelineIndex_ = -1;
  Stage* st = stage();
  child.parent_ = nullptr;
  if (st) {
    // The stage hears of the removal before the listeners do, and both run with the child already
    // parentless.
    st->objectRemoved(child);
    notifyStage(child, Event::REMOVED_FROM_STAGE);
  }
  invalidate();
}

DisplayObjectPtr Clip::removeChild(DisplayObject& child) {
  auto it = std::find_if(children_.begin(), children_.end(), [&](auto& c) { return c.get() == &child; });
  if (it == children_.end()) return nullptr;
  // This reference keeps the child alive once the list lets go of it, through the listeners and on
  // to the caller.
  DisplayObjectPtr keep = *it;
  children_.erase(it);
  detached(*keep);
  return keep;
}

DisplayObjectPtr Clip::removeChildAt(size_t index) {
  if (index >= children_.size()) return nullptr;
  return removeChild(*children_[index]);
}

// Takes from the end and reads the size afresh each round, since a removal listener may change the
// list.
void Clip::removeChildren() {
  while (!children_.empty()) removeChildAt(children_.size() - 1);
}

// Walks up from the descendant, so a clip counts as containing itself.
bool Clip::contains(const DisplayObject& descendant) const {
  for (const DisplayObject* o = &descendant; o; o = o->parent_)
    if (o == this) return true;
  return false;
}

size_t Clip::getChildIndex(const DisplayObject& child) const {
  for (size_t i = 0; i < children_.size(); ++i)
    if (children_[i].get() == &child) return i;
  throw std::invalid_argument("not a child of '" + name() + "'");
}

// Reorders without stage events, and throws if the object is not a child. The index applies after
// the child is taken out: with A, B, C, moving A to 1 gives B, A, C.
void Clip::setChildIndex(DisplayObject& child, size_t index) {
  size_t from = getChildIndex(child);
  DisplayObjectPtr keep = children_[from];
  children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(from));
  index = std::min(index, children_.size());
  children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), keep);
  invalidate();
}

// With duplicate names the one lowest in depth wins.
DisplayObject* Clip::getChildByName(std::string_view name) const {
  for (const auto& c : children_)
    if (c->name() == name) return c.get();
  return nullptr;
}

// Null both when the name is missing and when it belongs to something other than a clip.
Clip* Clip::clip(std::string_view name) const { return dynamic_cast<Clip*>(getChildByName(name)); }

TextField* Clip::textField(std::string_view name) const {
  return dynamic_cast<TextField*>(getChildByName(name));
}

DisplayObject& Clip::find(std::string_view path) const {
  const Clip* at = this;
  DisplayObject* found = nullptr;
  size_t start = 0;
  while (true) {
    // For "selectPopUp.flag_de" the dot is at 11, so the first part is characters 0 to 10 and
    // start becomes 12. If that child is no clip, the next round throws, naming the first start -
    // 1 = 11 characters.
    size_t dot = path.find('.', start);
    std::string_view part = path.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    if (!at)
      throw std::runtime_error("'" + std::string(path.substr(0, start - 1)) + "' is not a clip");
    found = at->getChildByName(part);
    if (!found)
      throw std::runtime_error("clip '" + (at->name().empty() ? at->className() : at->name()) + "' (class " +
                               at->className() + ", frame " + std::to_string(at->currentFrame()) +
                               ") has no child '" + std::string(part) + "'");
    if (dot == std::string_view::npos) break;
    at = dynamic_cast<Clip*>(found);
    start = dot + 1;
  }
  return *found;
}

Clip& Clip::findClip(std::string_view path) const {
  auto* c = dynamic_cast<Clip*>(&find(path));
  if (!c) throw std::runtime_error("'" + std::string(path) + "' is not a clip");
  return *c;
}

TextField& Clip::findText(std::string_view path) const {
  auto* t = dynamic_cast<TextField*>(&find(path));
  if (!t) throw std::runtime_error("'" + std::string(path) + "' is not a text field");
  return *t;
}

// --- timeline ---

std::string Clip::currentLabel() const { return timeline_ ? timeline_->labelAt(currentFrame_) : std::string(); }

std::string Clip::currentFrameLabel() const {
  return timeline_ ? timeline_->exactLabel(currentFrame_) : std::string();
}

int Clip::frameFor(std::string_view label) const {
  if (timeline_)
    if (auto f = timeline_->frameOfLabel(label)) return *f;
  throw std::invalid_argument("clip '" + name() + "' (class " + className() + ") has no label '" +
                              std::string(label) + "'");
}

void Clip::goTo(int frame, bool play) {
  frame = std::clamp(frame, 1, totalFrames());
  // Set before the frame is entered so that the frame's own cues have the last word: gotoAndPlay
  // onto a frame with a Stop cue ends stopped. It also takes effect when the frame does not
  // change.
  playing_ = play;
  // currentFrame_ is 1 before anything has been built, so a first goto must enter its frame even
  // when that is 1. It goes straight there; frame 1 is not built on the way to another.
  if (!initialized_) {
    initialized_ = true;
    enterFrame(frame);
    return;
  }
  // Arriving at the frame already shown changes nothing: its entry does not run again.
  if (frame == currentFrame_) return;
  enterFrame(frame);
}

void Clip::gotoAndStop(int frame) { goTo(frame, false); }
void Clip::gotoAndStop(std::string_view label) { goTo(frameFor(label), false); }
void Clip::gotoAndPlay(int frame) { goTo(frame, true); }
void Clip::gotoAndPlay(std::string_view label) { goTo(frameFor(label), true); }

// Stops at the last frame instead of wrapping as advancePlayhead does.
void Clip::nextFrame() {
  if (currentFrame_ < totalFrames()) goTo(currentFrame_ + 1, false);
  else playing_ = false;
}

void Clip::prevFrame() {
  if (currentFrame_ > 1) goTo(currentFrame_ - 1, false);
  else playing_ = false;
}

// Scripts of one frame run in the order added. Adding one for the frame now shown does not run it
// until that frame is entered again.
void Clip::addFrameScript(int frame, FrameScript script) { scripts_[frame].push_back(std::move(script)); }

void Clip::addFrameScript(std::string_view label, FrameScript script) {
  addFrameScript(frameFor(label), std::move(script));
}

void Clip::advancePlayhead() {
  if (!playing_ || !initialized_) return;
  int total = totalFrames();
  // Without this a playing one-frame clip would re-enter frame 1, and rerun its scripts, at each
  // advance.
  if (total <= 1) return;
  enterFrame(currentFrame_ == total ? 1 : currentFrame_ + 1);
}

void Clip::enterFrame(int frame) {
  currentFrame_ = frame;
  // Identifies this entry. If a script of frame 1 goes to frame 3, the nested entry raises the
  // serial from 1 to 2 and the outer one, still holding 1, stops. Comparing frame numbers would
  // miss a detour that ends on the same frame.
  uint64_t serial = ++entrySerial_;
  invalidate();
  reconcileChildren(frame);
  // Once a child's first frame, a cue or a script moves the playhead, the rest of this frame's
  // entry is skipped.
  if (entrySerial_ != serial) return;
  // A cue or script may drop the last outside reference to this clip; this one keeps it alive
  // until the entry ends. The clip must therefore be owned by a shared_ptr.
  auto keepSelf = shared_from_this();
  if (timeline_) {
    auto it = timeline_->cues.find(frame);
    if (it != timeline_->cues.end()) {
      for (const Cue& cue : it->second) {
        guarded("cue of " + className() + " frame " + std::to_string(frame), [&] { runCue(cue); });
        if (entrySerial_ != serial) return;
      }
    }
  }
  auto sit = scripts_.find(frame);
  if (sit == scripts_.end()) return;
  // Copied because a script may add another for this frame and reallocate the list; the new one
  // waits for the next entry.
  auto scripts = sit->second;
  for (auto& script : scripts) {
    guarded("frame script of " + className() + " frame " + std::to_string(frame), script);
    if (entrySerial_ != serial) return;
  }
}

void Clip::runCue(const Cue& cue) {
  // Sound and Call cues go to the library's host and do nothing when there is none.
  CueHost* host = timeline_ && timeline_->library ? timeline_->library->cueHost() : nullptr;
  switch (cue.kind) {
    case Cue::Kind::Stop: playing_ = false; break;
    case Cue::Kind::Play: playing_ = true; break;
    case Cue::Kind::GotoAndPlay:
      // An empty name means the target is given by number, otherwise by label.
      if (cue.name.empty()) gotoAndPlay(cue.frame); else gotoAndPlay(cue.name);
      break;
    case Cue::Kind::GotoAndStop:
      if (cue.name.empty()) gotoAndStop(cue.frame); else gotoAndStop(cue.name);
      break;
    case Cue::Kind::Sound:
      if (host) host->cueSound(*this, cue.name);
      break;
    case Cue::Kind::Call:
      if (host) host->cueCall(*this, cue.name, cue.delay);
      break;
  }
}

void Clip::reconcileChildren(int frame) {
  if (!timeline_) return;
  const auto& entries = timeline_->children;
  // Leaving entries go first, so a fresh instance of the same name never sits beside the old one.
  for (size_t i = 0; i < entries.size(); ++i)
    if (timelineSlots_[i] && !entries[i].onFrame(frame)) removeChild(*timelineSlots_[i]);
  for (size_t i = 0; i < entries.size(); ++i) {
    const TimelineChild& entry = entries[i];
    if (!entry.onFrame(frame)) continue;
    if (DisplayObject* live = timelineSlots_[i]) {
      // Only animated entries are placed again, so what code does to a still child's position
      // lasts while it lives, while an animated one is overwritten at each frame. Visibility is
      // left alone in both cases.
      if (entry.animated()) {
        Placement p = entry.placementAt(frame);
        live->setX(p.x); live->setY(p.y);
        live->setScaleX(p.scaleX); live->setScaleY(p.scaleY);
        live->setRotation(p.rotation); live->setAlpha(p.alpha);
      }
      continue;
    }
    auto obj = createTimelineChild(entry, frame);
    // Depth: just above the topmost child of a lower entry, else just below the lowest child of
    // a higher one, so children added by code keep their place relative to the timeline's.
    size_t index = 0;
    const int entryIndex = static_cast<int>(i);
    auto lower = std::find_if(children_.rbegin(), children_.rend(), [&](const DisplayObjectPtr& c) {
      return c->timelineIndex_ >= 0 && c->timelineIndex_ < entryIndex;
    });
    if (lower != children_.rend()) {
      // The distance from the reverse iterator to rend is the position just after the child found.
      // With timeline indices 0, -1, 2, entry 1 finds entry 0 at position 0, gets index 1 and
      // lands directly above it.
      index = static_cast<size_t>(children_.rend() - lower);
    } else {
      auto higher = std::find_if(children_.begin(), children_.end(),
                                 [&](const DisplayObjectPtr& c) { return c->timelineIndex_ > entryIndex; });
      // Code's children carry -1 and never match. Entry 0 put into -1, 1 gets index 1, between the
      // two; with no timeline child present it goes to the bottom.
      index = static_cast<size_t>(higher == children_.end() ? 0 : higher - children_.begin());
    }
    // Index and slot are recorded before the child runs its first frame, so if that frame removes
    // the child, detached finds the slot and empties it.
    obj->timelineIndex_ = entryIndex;
    timelineSlots_[i] = obj.get();
    // Built before it is announced, so listeners on the stage see the child's own frame 1.
    attach(obj, index, /*announce=*/false);
    if (auto* c = dynamic_cast<Clip*>(obj.get())) c->initialize();
    // The child's first frame may have removed it or moved it to another parent, in which case it
    // is not announced from here.
    if (obj->parent() == this && onStage()) notifyStage(*obj, Event::ADDED_TO_STAGE);
    if (currentFrame_ != frame) return;  // a child's first frame moved us elsewhere
  }
}

DisplayObjectPtr Clip::createTimelineChild(const TimelineChild& entry, int frame) {
  DisplayObjectPtr obj;
  switch (entry.kind) {
    case TimelineChild::Kind::Clip:
      if (!timeline_->library) throw std::runtime_error("timeline of " + className() + " has no library");
      obj = timeline_->library->instantiate(entry.className);
      break;
    case TimelineChild::Kind::Shape:
      obj = std::make_shared<Shape>(entry.art);
      break;
    case TimelineChild::Kind::Text: {
      auto tf = std::make_shared<TextField>();
      tf->setWidth(entry.text.width);
      tf->setHeight(entry.text.height);
      tf->setTextFormat(entry.text.format);
      tf->setWordWrap(entry.text.wordWrap);
      tf->setMultiline(entry.text.multiline);
      tf->setText(entry.text.text);
      obj = tf;
      break;
    }
  }
  obj->setName(entry.name);
  // Uses the frame being entered, so a jump into the middle of an animated run starts the child at
  // that frame's place.
  Placement p = entry.placementAt(frame);
  obj->setX(p.x); obj->setY(p.y);
  obj->setScaleX(p.scaleX); obj->setScaleY(p.scaleY);
  obj->setRotation(p.rotation); obj->setAlpha(p.alpha);
  obj->setVisible(entry.visible);
  obj->setMouseEnabled(entry.mouseEnabled);
  if (!entry.pin.none()) obj->setPin(entry.pin);
  // pointerTarget still searches the children of a clip whose own mouse flag is off, so a disabled
  // entry must shut them out as well.
  if (auto* clip = dynamic_cast<Clip*>(obj.get()); clip && !entry.mouseEnabled) clip->setMouseChildren(false);
  return obj;
}

// --- pointer ---

void Clip::startDrag(bool lockCenter) {
  if (auto* st = stage()) st->beginDrag(*this, lockCenter);
}

void Clip::stopDrag() {
  if (auto* st = stage()) st->endDrag(*this);
}

Rect Clip::contentBounds() const {
  Rect r;
  // Each child's bounds are carried into this clip's space before joining; hidden children count
  // too.
  for (const auto& c : children_) r = r.united(c->transformMatrix().apply(c->contentBounds()));
  return r;
}

bool Clip::containsPoint(Point local) const {
  if (!visible()) return false;
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
    const DisplayObject& c = **it;
    if (!c.visible() || collapsed(c)) continue;
    // Maps the point into the child's space: for a child at x = 10 with scale 2, x = 30 here
    // becomes (30 - 10) / 2 = 10 there.
    Point p = c.transformMatrix().inverted().apply(local);
    if (auto* cc = dynamic_cast<const Clip*>(&c)) {
      if (cc->containsPoint(p)) return true;
    } else if (auto* s = dynamic_cast<const Shape*>(&c)) {
      // Shapes are tested against their art; children that are neither clips nor shapes count over
      // their whole bounds.
      if (s->art() && s->art()->hitTest(p)) return true;
    } else if (c.contentBounds().contains(p)) {
      return true;
    }
  }
  return false;
}

DisplayObject* Clip::pointerTarget(Point local) {
  if (!visible()) return nullptr;
  // With mouseChildren off the clip answers as a single target for all it shows, or not at all
  // when it is itself disabled.
  if (!mouseChildren_) return mouseEnabled() && containsPoint(local) ? this : nullptr;
  // Goes from the topmost child down, so the first one that yields a target wins.
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
    DisplayObject& c = **it;
    if (collapsed(c)) continue;
    Point p = c.transformMatrix().inverted().apply(local);
    DisplayObject* hit = c.pointerTarget(p);
    if (!hit) continue;
    // Shapes and bitmaps are not interactive: the clip holding them takes the event, or none
    // when disabled.
    if (dynamic_cast<Shape*>(hit) || dynamic_cast<Bitmap*>(hit)) {
      if (mouseEnabled()) return this;
      // A disabled clip's own art does not block the pointer: the search goes on to the children
      // beneath it.
      continue;
    }
    // A target found inside a nested clip is passed up whatever this clip's own mouseEnabled says.
    return hit;
  }
  return nullptr;
}

}  // namespace rt

/*
 * Turns the display tree into a Scene, a snapshot of what shows on the stage and what could be
 * pressed at that moment. The work runs through look(), which reads fixed clips by name, then the
 * dialogs and, on level screens only, sends Walker recursively through the whole root to classify
 * clips by name, frame and button mode. Candidates from all these passes go through Walker::add,
 * which keeps one only if a hit test finds a point where the press arrives. The survivors collect
 * in one vector that is stably sorted by kind at the end, so the front entry is the preferred
 * press.
 */
#include "app/autoplay/Perception.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string_view>

namespace autoplay {
namespace {

// Pieces show frame 2 while they can be taken; a stroke spot's loose piece lies ready on 19.
constexpr int kAvailableFrame = 2;
constexpr int kStrokePieceReady = 19;
constexpr int kStrokeMarksFrame = 3;
// Same number as kAvailableFrame, so the frame alone cannot tell a slot from a piece; classify()
// also looks at button mode.
constexpr int kSlotHighlighted = 2;

rt::Point centre(const rt::Rect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

// `name` is `prefix` followed by exactly `digits` decimal digits.
bool numbered(std::string_view name, std::string_view prefix, size_t digits) {
  // The exact length is part of the match: with prefix "toy01" and one digit, "toy013" passes
  // while "toy01" and "toy0134" do not.
  if (name.size() != prefix.size() + digits || name.substr(0, prefix.size()) != prefix) return false;
  return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

bool allDigitsAfter(std::string_view name, size_t from) {
  // At least one digit must follow, because all_of is true for an empty range and a bare prefix
  // would otherwise pass.
  if (name.size() <= from) return false;
  return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(from), name.end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

// The same names serve as pieces in one level and as slots in another (box01 is level 2's slot
// and level 4's box): button mode tells them apart, since only pieces are ever made available.
bool pieceOrSlotName(std::string_view n) {
  // "toy05" fits the "toy0" pattern too, so classify() has to test for that name before it calls
  // this.
  return numbered(n, "dust01", 1) || numbered(n, "toy01", 1) || numbered(n, "toy0", 1) || numbered(n, "obj", 1) ||
         numbered(n, "obj0", 1) || numbered(n, "objj", 1) || numbered(n, "objj0", 1) || numbered(n, "box", 1) ||
         numbered(n, "box0", 1);
}
bool strokeSpotName(std::string_view n) { return numbered(n, "dust02", 1); }
bool rubTargetName(std::string_view n) { return n.size() > 5 && n.substr(0, 5) == "clean" && allDigitsAfter(n, 5); }
bool arrowName(std::string_view n) { return n.size() > 1 && n[0] == 'a' && allDigitsAfter(n, 1); }

Region region(std::string name, const rt::DisplayObject& o) {
  return {std::move(name), o.getBounds(), o.localToGlobal({0, 0})};
}

// Looks at the clip's own state only. Whether something else covers it is settled later by the hit
// test in pressPoint().
bool takesPresses(const rt::Clip& c) { return c.buttonMode() && c.mouseEnabled() && c.visibleOnScreen(); }

// Dialogs that stand over the game until closed (a child of the stage, by name or class; or of
// the root), and the control that closes each: a clip found by name anywhere inside, or the
// panel itself. The menu bar counts: while it is open the tool in the hand is out of sight.
struct Closer {
  std::string_view dialog;
  std::string_view control;
  bool inRoot = false;
};
// A dialog may have several rows, and each row whose control is found adds its own entry. Row
// order decides between them, since the final sort is stable: leaveui_no comes ahead of resume_ui
// when both can be pressed.
constexpr Closer kClosers[] = {
    {"leaveui", "leaveui_no"},     {"leaveui", "resume_ui"},      {"ratePrompt", "later_btn"},
    {"privacyPolicy", "btnClose"}, {"moreGamesApp", "btnClose"},  {"McParentalGate", "btnClose"},
    {"menubar", "closeBtn", true},
};

// The first shown clip named `name` inside `top`, breadth first.
const rt::Clip* shownClipNamed(const rt::Clip& top, std::string_view name) {
  // The vector doubles as the queue: it grows while it is read, hence the index instead of an
  // iterator, which push_back could invalidate. A hidden clip is neither matched nor queued, so
  // nothing beneath it is found either.
  std::vector<const rt::Clip*> level{&top};
  for (size_t i = 0; i < level.size(); ++i)
    for (const auto& child : level[i]->children())
      if (auto* c = dynamic_cast<const rt::Clip*>(child.get()); c && c->visible()) {
        if (c->name() == name) return c;
        level.push_back(c);
      }
  return nullptr;
}

struct Walker {
  rt::Stage& stage;
  Scene& scene;
  std::vector<Pressable>& out;

  // May add nothing: a candidate without a reachable point is dropped silently, so a caller must
  // not assume that the last element of `out` is the clip it passed.
  void add(Pressable::Kind kind, const std::string& path, const rt::Clip& c, bool orInside = false) {
    auto at = orInside ? pressPointInside(stage, c) : pressPoint(stage, c);
    if (!at) return;
    // The object is kept as a plain pointer that owns nothing, so the entry is good only as long
    // as the clip itself lives. Level stays 0 here; look() fills it in for level buttons.
    Pressable p{kind, path, &c, c.getBounds(), *at, c.currentFrame(), 0};
    out.push_back(p);
  }

  void visit(const rt::Clip& clip, const std::string& prefix) {
    for (const auto& child : clip.children()) {
      auto* c = dynamic_cast<const rt::Clip*>(child.get());
      if (!c) continue;
      const std::string& n = c->name();
      std::string path = n.empty() ? prefix : prefix + n;
      if (!n.empty()) classify(*c, path);
      visit(*c, path.empty() ? std::string() : path + ".");
    }
  }

  void classify(const rt::Clip& c, const std::string& path) {
    const std::string& n = c.name();
    if (n == "toy05") {
      // Tapped where it stands: made available without a frame change.
      if (takesPresses(c)) add(Pressable::Kind::Tap, path, c);
    } else if (pieceOrSlotName(n)) {
      // Frame 2 has two meanings here. A box01 on frame 2 in button mode is a piece to take, and
      // without button mode it is a highlighted slot; on other frames it is ignored.
      if (c.currentFrame() == kAvailableFrame && c.buttonMode()) {
        if (takesPresses(c)) add(Pressable::Kind::Piece, path, c);
      } else if (c.currentFrame() == kSlotHighlighted && !c.buttonMode()) {
        scene.highlightedSlots.push_back(region(path, c));
      }
    } else if (strokeSpotName(n)) {
      if (c.currentFrame() == kStrokePieceReady && takesPresses(c)) add(Pressable::Kind::StrokePiece, path, c);
      if (c.currentFrame() == kStrokeMarksFrame) {
        auto* from = c.getChildByName("hit01");
        auto* to = c.getChildByName("hit02");
        // Both marks must exist, and the first such spot in tree order wins; later ones do not
        // replace it.
        if (from && to && !scene.stroke)
          scene.stroke = Stroke{path, region(path + ".hit01", *from), region(path + ".hit02", *to)};
      }
    } else if (rubTargetName(n)) {
      // A target counts as dirty until it reaches its last frame, so a clip with a single frame is
      // never listed.
      if (c.currentFrame() < c.totalFrames()) scene.dirtyTargets.push_back(region(path, c));
    }
  }
};

}  // namespace

std::vector<LevelSign> levelsOf(const rt::Clip& root) {
  std::vector<std::pair<int, LevelSign>> found;
  if (const rt::Timeline* t = root.timeline())
    for (const auto& [label, frame] : t->labels) {
      // The length test comes first so that label[5] exists. A leading zero is refused, which
      // leaves one spelling for each number.
      if (label.size() < 6 || label.rfind("level", 0) != 0 || label[5] == '0') continue;
      const std::string digits = label.substr(5);
      // Three digits at most keeps std::stoi within range, and the digit test keeps it from
      // throwing on labels such as "levelEnd".
      if (digits.size() > 3 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
      found.push_back({std::stoi(digits), {label, label + "Mc"}});
    }
  // Sorted by number because text order would put "level10" before "level2". Callers number levels
  // by position in this list, so with only level1 and level3 present, level3 counts as level 2.
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<LevelSign> out;
  for (auto& [n, sign] : found) out.push_back(std::move(sign));
  return out;
}

namespace {

// An object counts as being within itself, so a press landing directly on the ancestor is accepted
// too.
bool within(const rt::DisplayObject* o, const rt::DisplayObject& ancestor) {
  for (; o; o = o->parent())
    if (o == &ancestor) return true;
  return false;
}

template <class Lands>
std::optional<rt::Point> searchPressPoint(rt::Stage& stage, const rt::DisplayObject& obj, Lands lands) {
  rt::Rect b = obj.getBounds();
  const rt::Rect screen = stage.screenRect();
  // Clips the object's bounds to the screen, so the centre tried first is that of the on-screen
  // part. Bounds from -100 to 100 on a screen starting at 0 give a centre of 50, not 0.
  double l = std::max(b.x, screen.left()), t = std::max(b.y, screen.top());
  double r = std::min(b.right(), screen.right()), btm = std::min(b.bottom(), screen.bottom());
  if (r <= l || btm <= t) return std::nullopt;
  rt::Point c{(l + r) / 2, (t + btm) / 2};
  // A 9 x 9 grid inside the visible part, nearest the centre first.
  constexpr int kSteps = 9;
  std::vector<rt::Point> points;
  points.reserve(kSteps * kSteps + 1);
  points.push_back(c);
  // Points are the middles of the grid's cells, so none lies on the edge: over a width of 90
  // starting at 0 they fall at 5, 15 and so on up to 85.
  for (int i = 0; i < kSteps; ++i)
    for (int j = 0; j < kSteps; ++j)
      points.push_back({l + (r - l) * (i + 0.5) / kSteps, t + (btm - t) * (j + 0.5) / kSteps});
  // Sorting starts after the first element, which is the centre itself. Points equally far away
  // keep their grid order, so the same scene gives the same point each time.
  std::stable_sort(points.begin() + 1, points.end(), [c](rt::Point a, rt::Point b2) {
    return std::hypot(a.x - c.x, a.y - c.y) < std::hypot(b2.x - c.x, b2.y - c.y);
  });
  for (rt::Point p : points)
    if (lands(stage.objectUnderPoint(p))) return p;
  return std::nullopt;
}

}  // namespace

std::optional<rt::Point> pressPoint(rt::Stage& stage, const rt::DisplayObject& obj) {
  // Compares identity, so a hit on a child of `obj` does not count here, unlike in
  // pressPointInside().
  return searchPressPoint(stage, obj, [&obj](const rt::DisplayObject& hit) { return &hit == &obj; });
}

std::optional<rt::Point> pressPointInside(rt::Stage& stage, const rt::DisplayObject& obj) {
  return searchPressPoint(stage, obj, [&obj](const rt::DisplayObject& hit) { return within(&hit, obj); });
}

const rt::DisplayObject* findPath(rt::Stage& stage, const rt::Clip& root, std::string_view path) {
  const rt::DisplayObject* at = &root;
  constexpr std::string_view kStage = "stage.";
  if (path.substr(0, kStage.size()) == kStage) {
    at = &stage;
    path.remove_prefix(kStage.size());
  }
  // Takes one name per round: "panel001.ic03" looks up panel001, then ic03 inside it. A missing
  // child makes `at` null and ends the loop, a part that is not a clip returns null at once, and
  // an empty path yields the starting object.
  while (at && !path.empty()) {
    const auto* clip = dynamic_cast<const rt::Clip*>(at);
    if (!clip) return nullptr;
    const size_t dot = path.find('.');
    at = clip->getChildByName(path.substr(0, dot));
    path = dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
  }
  return at;
}

bool onShellControl(rt::Stage& stage, const rt::Clip& root, rt::Point p) {
  // Climbs from the object hit, since the press may land on a nameless part deep inside a control.
  // The climb stops at the root, or past the top of the tree for objects that lie on the stage
  // outside it.
  for (const rt::DisplayObject* o = &stage.objectUnderPoint(p); o && o != &root; o = o->parent()) {
    const std::string& n = o->name();
    if (n == "setmenu01" || n == "menubar" || n == "moregamesbtn") return true;
  }
  return false;
}

std::string kindName(Pressable::Kind kind) {
  switch (kind) {
    case Pressable::Kind::Dismiss: return "dialog's closing control";
    case Pressable::Kind::AdClose: return "test ad's close button";
    case Pressable::Kind::Hotspot: return "hotspot";
    case Pressable::Kind::Tap: return "tap";
    case Pressable::Kind::StrokePiece: return "loose piece";
    case Pressable::Kind::Piece: return "piece";
    case Pressable::Kind::LooseIcon: return "loose icon";
    case Pressable::Kind::Icon: return "icon";
    case Pressable::Kind::Done: return "done button";
    case Pressable::Kind::LevelButton: return "level button";
    case Pressable::Kind::Play: return "play button";
    case Pressable::Kind::Replay: return "replay button";
  }
  return "?";
}

// Reads the levels from the root's labels again on every call; the overload below takes a list the
// caller already holds.
Scene look(rt::Stage& stage, const rt::Clip& root) { return look(stage, root, levelsOf(root)); }

Scene look(rt::Stage& stage, const rt::Clip& root, const std::vector<LevelSign>& levels) {
  Scene s;
  s.label = root.currentLabel();
  for (size_t i = 0; i < levels.size(); ++i)
    if (levels[i].label == s.label) s.levelNumber = static_cast<int>(i) + 1;
  const rt::Rect stageRect = stage.screenRect();
  std::vector<Pressable> found;
  Walker walker{stage, s, found};

  if (auto* hand = root.clip("dragMc")) {
    s.hand.present = true;
    s.hand.frame = hand->currentFrame();
    const rt::DisplayObject* area = hand->getChildByName("hitmc");
    s.hand.area = (area ? area : hand)->getBounds();
    rt::Point origin = hand->localToGlobal({0, 0});
    rt::Point c = centre(s.hand.area);
    // With the origin at (100, 100) and an area centred on (120, 110) the offset is (20, 10), so
    // the pointer must go to a target minus this offset to bring the area's centre onto it.
    s.hand.offset = {c.x - origin.x, c.y - origin.y};
  }

  if (auto* hint = root.clip("arrowMc")) {
    s.hintFrame = hint->currentFrame();
    s.hintBounds = hint->getBounds();
    // The engine tests `hit` whatever its visibility; finished or used areas `hitt<i>` hide.
    if (auto* hit = hint->getChildByName("hit")) s.hintHit = region("arrowMc.hit", *hit);
    for (int i = 1; i <= 4; ++i) {
      std::string n = "hitt" + std::to_string(i);
      if (auto* a = hint->getChildByName(n); a && a->visible()) s.hintAreas.push_back(region("arrowMc." + n, *a));
    }
    for (const auto& child : hint->children()) {
      const std::string& n = child->name();
      if (arrowName(n) && child->visible()) s.arrows.push_back(region("arrowMc." + n, *child));
      if (numbered(n, "hit1", 1))
        if (auto* spot = dynamic_cast<const rt::Clip*>(child.get()); spot && takesPresses(*spot))
          walker.add(Pressable::Kind::Hotspot, "arrowMc." + n, *spot);
    }
  }

  if (auto* bar = root.clip("bar_mc")) {
    s.bar.present = true;
    s.bar.outer = bar->currentFrame();
    s.bar.onStage = bar->getBounds().intersects(stageRect);
    if (auto* inner = bar->clip("bar_mc")) {
      s.bar.inner = inner->currentFrame();
      s.bar.innerTotal = inner->totalFrames();
    }
  }

  if (auto* panel = root.clip("panel001")) {
    for (int i = 1; i <= 9; ++i) {
      std::string n = "ic0" + std::to_string(i);
      auto* icon = panel->clip(n);
      // A missing icon still gets an entry, so index i - 1 is always ic0<i>. Without the panel the
      // list stays empty.
      s.iconFrames.push_back(icon ? icon->currentFrame() : 0);
      if (icon && icon->currentFrame() == kAvailableFrame && takesPresses(*icon))
        walker.add(Pressable::Kind::Icon, "panel001." + n, *icon);
    }
  }
  if (auto* loose = root.clip("ic001"); loose && takesPresses(*loose))
    walker.add(Pressable::Kind::LooseIcon, "ic001", *loose);
  if (auto* done = root.clip("donebtn"); done && takesPresses(*done))
    walker.add(Pressable::Kind::Done, "donebtn", *done);

  if (auto* screen = root.clip("playscreen"))
    if (auto* play = screen->clip("playBut"); play && takesPresses(*play))
      walker.add(Pressable::Kind::Play, "playscreen.playBut", *play);
  if (auto* replay = root.clip("replaybtn"); replay && takesPresses(*replay))
    walker.add(Pressable::Kind::Replay, "replaybtn", *replay);
  for (size_t i = 0; i < levels.size(); ++i) {
    const std::string& name = levels[i].button;
    if (auto* button = root.clip(name); button && takesPresses(*button)) {
      walker.add(Pressable::Kind::LevelButton, name, *button);
      // add() may have dropped the button as covered, and then the last entry belongs to another
      // clip; the identity check keeps the level number off it.
      if (!found.empty() && found.back().object == button) found.back().level = static_cast<int>(i) + 1;
    }
  }

  // A test network's full-screen ad lies on the stage above the game.
  for (const char* ad : {"testAd", "testNetworkAd"})
    if (auto* screen = dynamic_cast<const rt::Clip*>(stage.getChildByName(ad)))
      if (auto* close = screen->clip("closeBtn"); close && takesPresses(*close))
        walker.add(Pressable::Kind::AdClose, std::string("stage.") + ad + ".closeBtn", *close);

  auto closeDialogs = [&walker](const rt::Clip& parent, bool inRoot) {
    for (const auto& child : parent.children()) {
      auto* dialog = dynamic_cast<const rt::Clip*>(child.get());
      if (!dialog || !dialog->visible()) continue;
      for (const Closer& closer : kClosers) {
        if (closer.inRoot != inRoot || (dialog->name() != closer.dialog && dialog->className() != closer.dialog))
          continue;
        // Asks only for mouseEnabled, not button mode, and lets the press land on anything inside
        // the control. The entry's name joins dialog and control with a space, so it is a text for
        // messages and not a path for findPath().
        if (auto* control = shownClipNamed(*dialog, closer.control); control && control->mouseEnabled())
          walker.add(Pressable::Kind::Dismiss,
                     (inRoot ? "" : "stage.") + std::string(closer.dialog) + " " + control->name(), *control, true);
      }
    }
  };
  closeDialogs(stage, false);
  closeDialogs(root, true);

  // Pieces, slots, stroke spots and rub targets sit anywhere in a level's scene.
  if (s.level() > 0) walker.visit(root, "");

  // Kinds compare by their order in the enum, so moving an enumerator changes what the bot presses
  // first. This has to follow the walk, which still appends to `found` through the walker's
  // reference.
  std::stable_sort(found.begin(), found.end(), [](const Pressable& a, const Pressable& b) { return a.kind < b.kind; });
  s.pressables = std::move(found);
  return s;
}

}  // namespace autoplay

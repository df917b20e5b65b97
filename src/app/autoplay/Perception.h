#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Clip.h"
#include "runtime/Stage.h"

// What a player can see on the stage: the screen, the hand, the hint and its hit regions, the
// bar, and the clips that would take a press now. Read from the display tree only.
namespace autoplay {

struct Region {
  std::string name;  // dotted path from the root, for messages
  rt::Rect bounds;   // on the stage
  rt::Point origin;  // the clip's registration point on the stage
};

// Something the player could press now, with a point where the press reaches exactly it.
struct Pressable {
  // In the order the bot prefers them when several are offered at once.
  // A dialog's closing control comes first (the leave panel's no, the resume panel, the rate
  // prompt's later, a close button), then a test ad's close button: each covers the game until
  // it is closed.
  enum class Kind { Dismiss, AdClose, Hotspot, Tap, StrokePiece, Piece, LooseIcon, Icon, Done, LevelButton, Play, Replay };
  Kind kind;
  std::string name;
  const rt::DisplayObject* object = nullptr;
  rt::Rect bounds;
  rt::Point at;
  int frame = 1;
  int level = 0;  // LevelButton: its level, from 1
};

// A level as the player meets it: its screen's label and its button on the selection page.
struct LevelSign {
  std::string label;
  std::string button;
};

// The levels a root's art has under the game's names: each label "level<N>" with its button
// "level<N>Mc", by N. What the bot goes by when it is not given the game's levels.
std::vector<LevelSign> levelsOf(const rt::Clip& root);

struct Hand {
  bool present = false;  // the screen has a dragMc
  int frame = 1;         // 1: empty
  // Centre of `hitmc` minus the hand's origin, which sits on the pointer while it follows it.
  rt::Point offset;
  rt::Rect area;  // hitmc on the stage now
  bool empty() const { return !present || frame == 1; }
};

struct Bar {
  bool present = false;
  int outer = 1;
  int inner = 0;  // 0: no inner bar
  int innerTotal = 0;
  bool onStage = false;
};

struct Stroke {
  std::string spot;
  Region from, to;  // the marks hit01 and hit02
};

struct Scene {
  std::string label;  // the root's label: the screen
  Hand hand;
  int hintFrame = 0;  // 0: no hint clip
  rt::Rect hintBounds;
  std::optional<Region> hintHit;  // `hit` of the hint's current frame
  std::vector<Region> hintAreas;  // visible `hitt1`..`hitt4`, in order
  std::vector<Region> arrows;     // visible arrows of the hint
  Bar bar;
  std::vector<int> iconFrames;           // ic01..ic09 of panel001, 0 where missing
  std::vector<Pressable> pressables;     // sorted by kind, then tree order
  std::vector<Region> highlightedSlots;  // slots on frame 2: where the carried piece goes
  std::vector<Region> dirtyTargets;      // rub targets not on their last frame
  std::optional<Stroke> stroke;          // a stroke spot showing its marks

  int levelNumber = 0;

  // The level shown, from 1 ("level3" -> 3 with the game's levels); 0 on the other screens.
  int level() const { return levelNumber; }
  const Pressable* firstPressable() const { return pressables.empty() ? nullptr : &pressables.front(); }
};

// A point inside `obj` where a press lands on `obj` itself (nothing covers it there, its mouse
// flags let it take the press), searched from the centre outwards; none when there is no such
// point on the stage.
std::optional<rt::Point> pressPoint(rt::Stage& stage, const rt::DisplayObject& obj);
// The same for a press that may land on `obj` or anything inside it (its click reaches `obj`).
std::optional<rt::Point> pressPointInside(rt::Stage& stage, const rt::DisplayObject& obj);

// The display object at a dotted path of instance names from the root, or from the stage when
// the path begins with "stage."; null when any part is missing.
const rt::DisplayObject* findPath(rt::Stage& stage, const rt::Clip& root, std::string_view path);

// Whether a press at `p` would land on a shell control (menu, more-games button) instead of the
// scene, which a press meant for the scene must avoid.
bool onShellControl(rt::Stage& stage, const rt::Clip& root, rt::Point p);

// What is up now; `levels` are the game's levels in order (by default, levelsOf(root)).
Scene look(rt::Stage& stage, const rt::Clip& root);
Scene look(rt::Stage& stage, const rt::Clip& root, const std::vector<LevelSign>& levels);

std::string kindName(Pressable::Kind kind);

}  // namespace autoplay

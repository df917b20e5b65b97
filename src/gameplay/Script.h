#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "game/LevelSlot.h"
#include "gameplay/RubFeel.h"
#include "runtime/Time.h"

// A level is data: what its set-up parks and resets, its named steps, and the pointer rules of
// its tools and pieces. The engine (Level) runs any script; each level only writes its tables.
// Clips are named by dotted paths of instance names from the root ("item.toy01").
namespace gameplay {

// A step to run later, by name, after a delay (zero: at once).
struct Next {
  std::string step{};
  rt::Millis after{800};
};

// --- set-up ---

// One reset of the level's set-up, applied in the order the script lists them.
struct Reset {
  enum class Kind { X, Y, Hide, Frame, Label };
  Kind kind;
  std::string clip{};
  double value = 0;     // X, Y, Frame
  std::string label{};  // Label

  static Reset x(std::string clip, double v) { return {Kind::X, std::move(clip), v, {}}; }
  static Reset y(std::string clip, double v) { return {Kind::Y, std::move(clip), v, {}}; }
  static Reset hide(std::string clip) { return {Kind::Hide, std::move(clip), 0, {}}; }
  static Reset frame(std::string clip, int f) { return {Kind::Frame, std::move(clip), double(f), {}}; }
  static Reset toLabel(std::string clip, std::string l) { return {Kind::Label, std::move(clip), 0, std::move(l)}; }
};

// The axis the bar slides on, where it shows and where it goes after a rub step (its set-up
// place is one of the set-up's resets).
struct BarTrack {
  enum class Axis { X, Y };
  Axis axis = Axis::X;
  double shown = 1200;
  double hidden = 1600;
};

// --- steps: each is a list of operations run in order ---

namespace op {
// The panel to frame P, its sound, and in from the right.
struct Panel {
  int frame{};
};
// Makes clips available: frame 2 (unless `keepFrame`), button mode, taken as a whole, mouse on,
// hover highlight. `show` also makes them visible first.
struct MakeAvailable {
  std::vector<std::string> clips{};
  bool keepFrame = false;
  bool show = false;
};
// The hint clip to a frame.
struct Hint {
  int frame{};
};
// Arms a hotspot of the hint clip: its button mode goes on.
struct ArmHotspot {
  std::string hotspot{};
};
// Bin-in (zoom-in) or bin-out (fade-out): frame 1, panel sound, the bin's y, the transition.
struct Bin {
  bool in{};
};
// Only the fade-out of the bin, with the panel sound; its frame and y stay.
struct FadeOutBin {};
// The group check of a carry group: the step ends here unless every piece is done.
struct RequireDone {
  int group{};  // index into Script::carries
};
// Runs `then` when every clip shows `frame`, else `otherwise`.
struct IfAllOnFrame {
  std::vector<std::string> clips{};
  int frame{};
  std::vector<Next> then{};
  std::vector<Next> otherwise{};
};
// A stroke spot shows its marks and the stroke tool follows the pointer, pointer shown.
struct StrokeSetUp {
  std::string spot{};
};
// The tool comes back into the hand by itself between two drops.
struct Rehand {
  int hand{};
  int hint{};
  double x = 500;
};
// The three parts of the finale (1: the picture slides in, 2: the dream, 3: flag and done button).
struct Finale {
  int part{};
};
struct Then {
  Next next{};
};
}  // namespace op

using Op = std::variant<op::Panel, op::MakeAvailable, op::Hint, op::ArmHotspot, op::Bin, op::FadeOutBin,
                        op::RequireDone, op::IfAllOnFrame, op::StrokeSetUp, op::Rehand, op::Finale, op::Then>;

struct Step {
  std::string name{};
  std::vector<Op> ops{};
};

// --- pointer rules ---

// A press on an available icon takes the tool into the hand.
struct Tool {
  std::string icon{};
  int hand{};                // frame of dragMc
  int hint{};                // frame of arrowMc
  std::optional<int> bar{};  // outer frame of bar_mc, when the tool has a bar
  bool resetInnerBar = false;
  bool dryer = false;
  // A loose icon outside the panel: hidden when taken, and the panel does not move.
  bool loose = false;
  // Where the hint takes a tool that has no target of its own (one that only fills the bar).
  std::string hintTarget{};
};

enum class HitMode {
  HintArea,   // one target, counted while the hand is over the hint's `hit`
  BarOnly,    // no target: only the bar advances over the hint's `hit`
  OwnBounds,  // every target the hand overlaps advances
  HintAreas,  // the first target whose area `hitt<i>` the hand overlaps advances
};

// Rubbing with the tool held as `hand` on every pointer move.
struct Rub {
  int hand{};
  HitMode mode{};
  std::vector<std::string> targets{};
  std::vector<std::string> arrows{};  // one per target, or none
  int lastFrame = 35;
  int barTotal = 35;   // frames of the inner bar
  int hint = 0;        // HintAreas: only while arrowMc shows this frame
  bool dryer = false;  // the pick started the dryer loop, completion stops it
  Next next{};
  // What the layers over the rub show (a dryer is always dry).
  RubFeel feel = RubFeel::Lather;
};

// One spot a drop tool can be released on.
struct DropSpot {
  std::string area = "hit";  // child of arrowMc
  int hint = 0;              // only while arrowMc shows this frame (0: any)
  bool visibleOnly = false;  // only while the area is visible
  std::string clip{};        // the clip that the drop starts
  bool play = true;          // plays on from frame 2; else goes to frame 2 and stops
  std::string usedUpIcon{};  // the tool's last drop: this icon to frame 4
  std::optional<Next> next{};
};

struct Drop {
  int hand{};
  std::vector<DropSpot> spots{};  // the first that takes the release wins
};

// A loose piece carried into the bin (with its label) or onto its slot.
struct Piece {
  std::string clip{};
  int hand{};
  std::string binLabel{};
  std::string slot{};
};

struct CarryGroup {
  // Bin: into the bin through the hint's `hit`. Slots: onto the piece's own slot. HintArea: into
  // the hint's `hit`, which takes any piece of the group anywhere inside it; the piece's slot fills.
  enum class Destination { Bin, Slots, HintArea };
  Destination destination = Destination::Bin;
  std::vector<Piece> pieces{};
  int binHint = 0;   // arrowMc frame while a piece is carried to the bin
  int areaHint = 0;  // HintArea: arrowMc frame, holding the area, while a piece is carried
  Next check{"", rt::Millis(500)};
};

// A press on an armed hotspot or an available clip.
struct Tap {
  std::string target{};
  std::string sound{};
  bool mouseOff = false;  // the target's mouse events go off (else its button mode does)
  std::string clip{};     // the clip that changes, to `frame`
  int frame = 2;
  bool pointsound = false;
  Next next{};
};

// A stroke spot: released on with the first tool, stroked from `hit01` to `hit02`, then
// carried into the bin as a loose piece.
struct StrokeSpot {
  std::string spot{};
  int pieceHand{};
  int pieceHint{};
  bool extraPanelSound = false;  // its pick plays the panel sound once more
};

struct Stroke {
  int hand = 2;  // the stroke tool
  std::vector<StrokeSpot> spots{};
  int binHint = 3;
  std::string binLabel{};
};

struct FinaleSpec {
  int level{};
  double x{};
  std::string dream{};  // child of finalmodel01
};

// The ids of the level's stage handlers (the shell's home button takes them off by these ids).
using Handlers = game::StageHandlers;

// A character or prop that answers a press that is no part of the current step: a prop springs
// (PropReaction), an animal's face smiles. The parts are paths from the root; the sounds are the
// root's sound functions, taking turns.
struct Prop {
  std::vector<std::string> parts{};
  std::vector<std::string> sounds{};
  bool face = false;  // the one part is an animal's face clip, which smiles
};

struct Script {
  int level = 1;
  std::string label{};
  Handlers handlers{};
  BarTrack bar{};
  double binY = 660;
  std::vector<Reset> setUp{};
  Next first{"", rt::Millis(600)};
  std::vector<Step> steps{};
  std::vector<Tool> tools{};
  std::vector<Rub> rubs{};
  std::vector<Drop> drops{};
  std::vector<CarryGroup> carries{};
  std::vector<Tap> taps{};
  std::optional<Stroke> stroke{};
  FinaleSpec finale{};
  std::string doneLabel{};
  // The animal's face over its drawing (blinks and glances on its own); it smiles, from its label
  // "smile", each time one of the animal's areas comes clean. Empty: no face.
  std::string face{};
  std::vector<Prop> props{};
};

}  // namespace gameplay

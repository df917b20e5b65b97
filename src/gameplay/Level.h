#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "game/LevelScreen.h"
#include "gameplay/FinaleEffects.h"
#include "gameplay/HintHand.h"
#include "gameplay/PropReaction.h"
#include "gameplay/RubEffects.h"
#include "gameplay/Script.h"
#include "runtime/Clip.h"
#include "runtime/EventDispatcher.h"
#include "runtime/Juggler.h"

namespace game {
class GameRoot;
}

namespace gameplay {

// Places of the shared clips, in stage units (x = 1600 and 2000 lie off-screen to the right).
inline constexpr double kPanelShownX = 1150;
inline constexpr double kPanelHiddenX = 1600;
inline constexpr double kHandParkedX = 1600;
inline constexpr double kDoneParkedX = 1600;
inline constexpr double kDoneShownX = 1210;
inline constexpr double kFinaleParkedX = 2000;

// The stroke of level 1's first tool: `starthit2` 1 once pressed, 2 over the first mark, 3 for
// the moment the second completes it; `drawing2` while a press lasts. Kept from one visit of the
// level to the next, until a new game.
struct StrokeState {
  int starthit2 = 0;
  bool drawing2 = false;
};

// Runs one level's script on the root: its set-up as the level frame's entry, its steps by name
// (so frame cues reach them), and the level's three stage handlers, which go when the root leaves
// the level's frame. Every step and handler does nothing unless the root shows the script's label;
// a delayed step of an earlier visit of the level does nothing either (GameRoot::scheduleStep).
class Level : public game::LevelScreen, public std::enable_shared_from_this<Level> {
 public:
  Level(game::GameRoot& root, Script script);

  // Makes this the screen of the script's level and registers every step of the script on the
  // root.
  static std::shared_ptr<Level> install(game::GameRoot& root, Script script);

  const Script& script() const { return script_; }
  StrokeState& strokeState() { return stroke_; }

  // The set-up, when the root arrives at the level's frame.
  void enter() override { setUp(); }
  void leave() override;
  void newGame() override { stroke_ = {}; }

  void setUp();
  // Runs a step of the script by name now; false when the script has no such step.
  bool run(std::string_view step);

  // The level's stage handlers.
  void downFun(rt::Event& event);
  void upFun(rt::Event& event);
  void moveFun(rt::Event& event);

  // The hand takes the pointer (hidden), or gives it back empty and parked.
  void startFun();
  void stopFun();

 private:
  bool shown() const;
  rt::DisplayObject* lookup(std::string_view path) const;
  rt::Clip& clip(std::string_view path) const;
  rt::Clip& hand() const;
  rt::Clip& hint() const;
  rt::Clip& innerBar() const;
  rt::DisplayObject& hitArea() const;
  bool handOver(const rt::DisplayObject& other) const;
  // The hint's child of that name on its current frame, or null.
  rt::DisplayObject* hintChild(std::string_view name) const;

  void runStep(const Step& step);
  // Runs one operation; false ends the step there.
  bool apply(const Op& op);
  void schedule(const Next& next);
  void makeAvailable(rt::Clip& c, bool toFrame2);
  void slideBar(double to, rt::Seconds duration);

  // Mouse-down cases, in the order they are tested.
  bool strokePress();
  bool tap(rt::DisplayObject* target);
  bool pickPiece(rt::DisplayObject* target);
  bool pickTool(rt::DisplayObject* target);
  bool pickStrokePiece(rt::DisplayObject* target);
  bool done(rt::DisplayObject* target);
  // A press that is no part of a step, with nothing in the hand, on a character or prop.
  bool poke(rt::Point stagePoint);

  // Mouse-up cases, keyed on the hand's frame.
  bool releaseStroke();
  bool releasePiece();
  bool releaseStrokePiece();
  bool releaseDrop();

  // A wrong drop: a boing, the right place glows once, and the piece is seen gliding back home
  // from where it was let go.
  void missed(rt::Clip& piece, rt::Point droppedAt, rt::Point rightPlace);
  void glowOnce(rt::Point at);
  // Shows every piece whose copy is still on its way (the visit ends).
  void endGlides();
  static rt::Point boundsCentre(const rt::DisplayObject& o);
  rt::Point handCentre() const;

  // Mouse-move cases.
  bool rub();
  void completeRub(const Rub& r);
  void smile();
  // The finale's cheer as the picture comes in: confetti, the animal on it dancing, a giggle.
  void cheer(rt::Clip& picture);
  // The bar moved on from `before`: a pop at each quarter of its `total`.
  void barStep(rt::Clip& bar, int before, int total);
  bool strokeMove();

  void addHandlers();
  // Whether the level takes this pointer event: it is shown, nothing lies over it, and the
  // event's target is on the game's screen.
  bool takesInput(rt::Event& event);

  // After a while without input (and with no finger down), a hand shows what to do now: the
  // tool waiting in the panel to where it is used, a piece to its place (which glows), the
  // stroke's path, a tap; a held tool or piece from where it lies. Bigger, with a cue, later on.
  void idleHint();
  std::optional<Gesture> hintGesture() const;
  std::optional<Gesture> pieceGesture(const CarryGroup& g, const Piece& p, rt::Point from) const;
  // Where the tool is used now: a rub target not yet clean, a drop spot not yet started, or the
  // tool's own hint target; null when none.
  const rt::DisplayObject* toolTarget(const Tool& t) const;
  // The bin's centre on the stage, or where it will come in.
  rt::Point binPlace() const;
  void hideIdleHand();

  game::GameRoot& root_;
  Script script_;
  std::map<std::string, size_t, std::less<>> stepIndex_;
  // Carry groups whose check has passed in this visit. Every release schedules a check, so a
  // group finished quickly would otherwise run its next step once per release.
  std::set<int> groupsPassed_;
  // The current press began on a layer over the level (or while one was up).
  bool pressFromLayer_ = false;
  rt::Micros lastInput_{0};
  std::optional<HintHand> hintHand_;
  // The layers over the rub, below the hand.
  std::optional<RubEffects> rubFx_;
  std::optional<FinaleEffects> finaleFx_;
  // Pieces whose copy glides back after a wrong drop: the piece's own alpha, and how many
  // copies are on their way.
  struct Glide {
    std::weak_ptr<rt::DisplayObject> piece;
    double alpha = 1;
    int gliding = 0;
  };
  std::map<const rt::Clip*, Glide> glides_;
  bool pointerDown_ = false;
  // This visit's props, in the order of the script's (the faces hold no reaction).
  std::vector<PropReaction> props_;
  StrokeState stroke_;
  // The listeners of the current visit.
  std::vector<rt::Subscription> visitListeners_;
};

inline constexpr std::string_view kIdleHandClass = "LvIdleHand";
inline constexpr rt::Seconds kGlideBack{0.3};
inline constexpr int kBarSteps = 4;
inline constexpr rt::Seconds kGlowOnce{0.8};
// What glows where a piece or tool goes while the hint shows it.
inline constexpr std::string_view kHintGlowClass = "LvPulseGlow";

}  // namespace gameplay

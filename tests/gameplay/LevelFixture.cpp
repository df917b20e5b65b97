/*
 * Builds a small synthetic level out of plain boxes and starts the game on it, so tests can aim at
 * known coordinates instead of real art. Symbols are registered first, then instanced on frame 4
 * of a copy of the shell's root, which replaces the registered one. Entering a level registers
 * both sets of art, starts the game with an installer that stores the level, and clicks through to
 * it. Placing a tool in the hand relies on that stored level, so it comes after entering.
 */
#include "LevelFixture.h"

#include "ShellArt.h"
#include "game/Game.h"
#include "runtime/VectorArt.h"
#include "support/TimelineBuilders.h"

namespace gameplaytest {
namespace {

using rt::Cue;
using rt::Timeline;
using rt::TimelineChild;

using testsupport::stopOn;
using testsupport::symbol;

// The rectangle is centred on the origin, so an instance's x and y are its middle: size 60 spans
// -30 to 30.
void box(Timeline& t, double size, int first = 1, int last = 0, const std::string& name = "") {
  testsupport::shapeChild(t, {-size / 2, -size / 2, size, size}, {200, 120, 60, 255}, first, last, name);
}

TimelineChild& child(Timeline& t, const std::string& name, const std::string& cls, double x, double y, int first = 1,
                     int last = 0) {
  return testsupport::clipChild(t, name, cls, x, y, first, last);
}

void cue(Timeline& t, int frame, Cue c) { t.cues[frame].push_back(std::move(c)); }

// Clips of several frames stop on frame 1 and so rest there until driven. The timeline is returned
// unregistered so callers can still add cues, labels and children.
std::shared_ptr<Timeline> boxes(const std::string& name, int frames, double size) {
  auto t = symbol(name, frames);
  box(*t, size);
  if (frames > 1) stopOn(*t, 1);
  return t;
}

}  // namespace

void addLevelArt(rt::SymbolLibrary& library) {
  library.add(boxes("TBox60", 1, 60));
  library.add(boxes("TBox20", 1, 20));
  library.add(boxes("TBox80", 1, 80));
  library.add(boxes("TDirt", 35, 60));
  library.add(boxes("TIcon", 4, 60));
  library.add(boxes("TPiece", 4, 40));
  library.add(boxes("TSlot", 3, 80));

  auto hand = symbol("THand", 8);
  box(*hand, 10, 1, 8, "hitmc");
  stopOn(*hand, 1);
  library.add(hand);

  auto spray = boxes("TSpray", 60, 60);
  cue(*spray, 24, Cue{Cue::Kind::Call, "sprayed", 0, rt::Millis(0)});
  stopOn(*spray, 25);
  stopOn(*spray, 60);
  library.add(spray);

  auto hint = symbol("THint", 4);
  stopOn(*hint, 1);
  child(*hint, "hitt1", "TBox60", 300, 100, 2);
  child(*hint, "hitt2", "TBox60", 340, 100, 2);
  child(*hint, "hit", "TBox60", 600, 100, 2);
  child(*hint, "a1", "TBox20", 300, 40, 2);
  child(*hint, "a2", "TBox20", 340, 40, 2);
  // The name "hit" is used again at another place, so what "arrowMc.hit" refers to depends on the
  // hint's frame.
  child(*hint, "hit", "TBox60", 600, 400, 3);
  child(*hint, "hit", "TBox80", 100, 650, 4);
  library.add(hint);

  auto panel = symbol("TPanel", 2);
  stopOn(*panel, 1);
  child(*panel, "ic01", "TIcon", 50, 300, 1, 2);
  child(*panel, "ic02", "TIcon", 50, 450, 2, 2);
  library.add(panel);

  // Lengths follow 1 + 34 n for outer frame n + 1: frame 2 gets 35 and frame 3 gets 69.
  for (auto [name, frames] : {std::pair{"TBar35", 35}, std::pair{"TBar69", 69}}) {
    auto bar = boxes(name, frames, 20);
    stopOn(*bar, frames);
    library.add(bar);
  }
  auto holder = symbol("TBarHolder", 3);
  stopOn(*holder, 1);
  child(*holder, "bar_mc", "TBar35", 0, 300, 2);
  child(*holder, "bar_mc", "TBar69", 0, 300, 3);
  library.add(holder);

  auto bin = boxes("TBin", 20, 80);
  bin->labels = {{"t1", 2}};
  stopOn(*bin, 10);
  library.add(bin);

  auto spot = boxes("TSpot", 20, 60);
  stopOn(*spot, 19);
  stopOn(*spot, 20);
  // On the stage the marks centre on x 460 and 540, just outside the spot's own box of 470 to 530.
  child(*spot, "hit01", "TBox20", -40, 0, 3);
  child(*spot, "hit02", "TBox20", 40, 0, 3);
  library.add(spot);

  auto final = symbol("TFinal", 5);
  final->labels = {{"end", 5}};
  stopOn(*final, 1);
  child(*final, "dream01", "TBox60", 0, 0, 1);
  library.add(final);

  // The shell's root with the level frame above in place of its stand-in hand.
  auto root = std::make_shared<Timeline>(*library.timeline("GameRoot"));
  // Two children named "dragMc" on frame 4 would make lookup by name ambiguous.
  std::erase_if(root->children, [](const TimelineChild& c) { return c.name == "dragMc" && c.onFrame(4); });
  constexpr int kLevel = 4;
  child(*root, "clean001", "TDirt", 300, 100, kLevel);
  child(*root, "clean002", "TDirt", 340, 100, kLevel);
  child(*root, "clean0010", "TSpray", 300, 400, kLevel);
  child(*root, "spot1", "TSpot", 500, 300, kLevel);
  child(*root, "p1", "TPiece", 800, 600, kLevel);
  child(*root, "s1", "TSlot", 900, 200, kLevel);
  child(*root, "trash01", "TBin", 100, 650, kLevel);
  child(*root, "arrowMc", "THint", 0, 0, kLevel);
  child(*root, "panel001", "TPanel", 1600, 0, kLevel);
  child(*root, "bar_mc", "TBarHolder", 1600, 0, kLevel);
  child(*root, "finalmodel01", "TFinal", 2000, 300, kLevel);
  child(*root, "donebtn", "done_321", 1600, 650, kLevel);
  child(*root, "dragMc", "THand", 1600, 384, kLevel);
  library.add(root);
}

gameplay::Script LevelTest::baseScript() {
  using namespace gameplay;
  Script s;
  s.level = 1;
  s.label = "level1";
  s.handlers = {"downFun1", "upFun11", "moveFun1"};
  s.bar = {BarTrack::Axis::X, 1200, 1600};
  s.binY = 660;
  // The bin starts hidden at y 1100, well below its working height of 660, although the art places
  // it at 650.
  s.setUp = {Reset::y("trash01", 1100),         Reset::hide("trash01"),       Reset::x("bar_mc", 1600),
             Reset::frame("bar_mc", 1),         Reset::frame("s1", 3),        Reset::toLabel("finalmodel01", "end"),
             Reset::x("finalmodel01", 2000),    Reset::x("donebtn", 1600)};
  s.first = {"first", rt::Millis(600)};
  s.steps = {{"first", {}}};
  s.finale = {1, 900, "dream01"};
  s.doneLabel = "loaderpage";
  return s;
}

void LevelTest::enterLevel(gameplay::Script script) {
  // The shell art must come first, because the level art copies "GameRoot" from the library.
  shelltest::addShellArt(runtime.library());
  addLevelArt(runtime.library());
  game::StartOptions options;
  options.services = services;
  options.installers.push_back(
      [this, script = std::move(script)](game::GameRoot& r) { level = gameplay::Level::install(r, script); });
  root = game::start(runtime, options);
  toSelectionPage();
  click("level1Mc");
  // A failure here ends only this function; the calling test must check for it before going on.
  ASSERT_EQ(root->currentLabel(), "level1");
}

void LevelTest::hold(int handFrame, int hintFrame) {
  clip("dragMc").gotoAndStop(handFrame);
  level->startFun();
  // Set after startFun so that the requested hint frame is the one left showing.
  clip("arrowMc").gotoAndStop(hintFrame);
}

}  // namespace gameplaytest

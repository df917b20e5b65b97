/*
 * Builds the timelines of a small art library in code and registers them by name, so tests can run
 * the shell without loading art files. Small helpers append boxes, texts and nested clips to a
 * timeline or make whole symbols from them, and the nine-frame root is put together from those
 * symbols. A nested clip names its class by string, so that string has to match the name of a
 * symbol registered with the library.
 */
#include "ShellArt.h"

#include <memory>
#include <string>

#include "runtime/VectorArt.h"
#include "support/TimelineBuilders.h"

namespace shelltest {
namespace {

using rt::Cue;
using rt::Timeline;
using rt::TimelineChild;

using testsupport::stopOn;
using testsupport::symbol;

// The shape starts at the clip's own origin, so a Box placed at (590, 600) covers x 590 to 690 and
// y 600 to 660, with its centre at (640, 630).
void box(Timeline& t, double w = 100, double h = 60, int first = 1, int last = 0) {
  testsupport::shapeChild(t, {0, 0, w, h}, {40, 160, 220, 255}, first, last);
}

void child(Timeline& t, const std::string& name, const std::string& cls, double x, double y, int first = 1,
           int last = 0) {
  testsupport::clipChild(t, name, cls, x, y, first, last);
}

void text(Timeline& t, const std::string& name, int first = 1, int last = 0) {
  TimelineChild c;
  c.kind = TimelineChild::Kind::Text;
  c.name = name;
  c.text.width = 200;
  c.text.height = 40;
  c.firstFrame = first;
  // A last frame of 0 means the first frame only, so text(t, "txt") is present on frame 1 and
  // nowhere else.
  c.lastFrame = last ? last : first;
  c.keys = {{first, {}}};
  t.children.push_back(std::move(c));
}

std::shared_ptr<Timeline> boxSymbol(const std::string& name, int frames = 1) {
  auto t = symbol(name, frames);
  box(*t);
  // Without the stop, a symbol of several frames would play on by itself instead of resting on
  // frame 1.
  if (frames > 1) stopOn(*t, 1);
  return t;
}

std::shared_ptr<Timeline> labelButton(const std::string& name) {
  auto t = boxSymbol(name);
  text(*t, "txt");
  return t;
}

std::shared_ptr<Timeline> toggle(const std::string& name, const std::string& pressable) {
  // One face per frame, as in the game's art: a tap replaces the child under the pointer.
  auto t = symbol(name, 2);
  // Both frames use the same instance name, so a path such as menubar.snd_mc.snd1_mc finds the
  // child to press in either state.
  child(*t, pressable, "Box", 0, 0, 1, 1);
  child(*t, pressable, "Box", 0, 0, 2, 2);
  stopOn(*t, 1);
  return t;
}

std::shared_ptr<Timeline> gameRoot() {
  auto t = symbol("GameRoot", 9);
  // Frame 1, the preloader, has no label. Level n is on frame n + 3, which the loop over frames 4
  // to 7 below relies on.
  t->labels = {{"startpage", 2}, {"selectionpage", 3}, {"level1", 4}, {"level2", 5},
               {"level3", 6},    {"level4", 7},        {"endpage", 8},  {"loaderpage", 9}};
  // Preloader.
  text(*t, "Loader_txt", 1, 1);
  child(*t, "loadbar", "PreloaderBar", 400, 500, 1, 1);
  // Start page.
  child(*t, "playscreen", "PlayScreen", 0, 0, 2, 2);
  child(*t, "textmc11", "Box", 540, 700, 2, 2);
  child(*t, "starMc", "StarDecoration", 1200, 700, 2, 2);
  child(*t, "privacybtn", "privacy_80", 20, 700, 2, 2);
  child(*t, "langbox", "TranslationBox_77", 140, 700, 2, 2);
  // Selection page.
  for (int n = 1; n <= 4; ++n)
    child(*t, "level" + std::to_string(n) + "Mc", "LevelButton" + std::to_string(n), 150 + 250 * (n - 1), 300, 3, 3);
  // Levels: a hand clip, for the menu bar's handling of a held tool.
  for (int f = 4; f <= 7; ++f) child(*t, "dragMc", "DragHand", 600, 400, f, f);
  // End page.
  child(*t, "final1", "FinalModels", 0, 0, 8, 8);
  child(*t, "dream05", "Box", 590, 150, 8, 8);
  child(*t, "replaybtn", "replay_594", 590, 600, 8, 8);
  // Loader page.
  child(*t, "loadinglabel", "loff_604", 540, 350, 9, 9);
  // Each screen has its own more-games button; the wipe, the menu button and the bar persist.
  for (int f = 2; f <= 8; ++f) child(*t, "moregamesbtn", "moregames1_320", 1100, 20, f, f);
  child(*t, "maskanim", "MaskAnim", 0, 0, 2, 9);
  child(*t, "setmenu01", "Box", 20, 20, 2, 9);
  child(*t, "menubar", "MenuBar", 140, 20, 2, 9);
  return t;
}

}  // namespace

// Call this before game::start(), which builds its root from the library. Symbols used by others
// are added ahead of them and GameRoot comes last.
void addShellArt(rt::SymbolLibrary& library) {
  library.add(boxSymbol("Box"));

  auto bar = symbol("PreloaderBar");
  child(*bar, "bar", "Box", 0, 0);
  library.add(bar);

  auto playscreen = symbol("PlayScreen");
  child(*playscreen, "modelMc1", "Box", 100, 300);
  child(*playscreen, "modelMc2", "Box", 250, 300);
  child(*playscreen, "modelMc3", "Box", 930, 300);
  child(*playscreen, "modelMc4", "Box", 1080, 300);
  child(*playscreen, "title1", "Box", 590, 120);
  child(*playscreen, "playBut", "Box", 590, 600);
  library.add(playscreen);

  auto final1 = symbol("FinalModels");
  child(*final1, "modelMc1", "Box", 100, 300);
  child(*final1, "modelMc2", "Box", 250, 300);
  child(*final1, "modelMc3", "Box", 930, 300);
  child(*final1, "modelMc4", "Box", 1080, 300);
  library.add(final1);

  for (int n = 1; n <= 4; ++n) library.add(boxSymbol("LevelButton" + std::to_string(n), 3));
  library.add(boxSymbol("DragHand", 3));
  library.add(toggle("MusicToggle", "snd1_mc"));
  library.add(toggle("EffectsToggle", "snd1_mc1"));

  auto menubar = symbol("MenuBar");
  child(*menubar, "menubtn", "Box", 0, 0);
  child(*menubar, "closeBtn", "Box", 120, 0);
  child(*menubar, "snd_mc", "MusicToggle", 240, 0);
  child(*menubar, "snd_mc1", "EffectsToggle", 360, 0);
  library.add(menubar);

  // The wipe draws nothing here, so it never takes a press.
  auto mask = symbol("MaskAnim", 10);
  // With a stop at each end the wipe rests on frame 1, and once played it runs through to frame 10
  // and rests there.
  stopOn(*mask, 1);
  stopOn(*mask, 10);
  library.add(mask);
  auto star = symbol("StarDecoration", 5);
  stopOn(*star, 1);
  library.add(star);

  for (const char* cls : {"moregames1_320", "replay_594", "done_321", "loff_604"}) library.add(labelButton(cls));
  library.add(boxSymbol("privacy_80"));
  library.add(boxSymbol("TranslationBox_77"));
  library.add(gameRoot());
}

}  // namespace shelltest

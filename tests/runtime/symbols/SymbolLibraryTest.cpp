/*
 * Exercises the path from JSON text to live clips: definitions are loaded and checked, a class is
 * created by name, its playhead is moved, and the resulting children and cues are compared with
 * literal expectations. The scene tests share one library and a recording cue host, attached
 * before anything is created so that first-frame cues are caught. The directory tests write small
 * JSON files to a scratch folder and compare the problem lists as exact text in exact order, since
 * ordering is part of what they pin down.
 */
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>

#include <unistd.h>

#include "runtime/Shape.h"
#include "runtime/TextField.h"
#include "runtime/symbols/SymbolLibrary.h"

namespace rt {
namespace {

using ::testing::ElementsAre;

// Several details here are deliberate. The bird's keys are listed as 20 then 15, so a loader that
// trusts list order fails, and each key omits properties to test carrying. In the "end" cues the
// goto stands before the sound "never", which must therefore not be heard. Frame numbers start at
// 1.
const char* kScene = R"({
  "art": {
    "star": [{"path": "M0 -10 L3 -3 L10 -3 L4 2 L6 10 L0 5 L-6 10 L-4 2 L-10 -3 L-3 -3 Z",
              "fill": "#ffcc00", "stroke": "#663300cc", "width": 2}]
  },
  "classes": [
    {
      "class": "Scene",
      "frames": 20,
      "labels": {"intro": 1, "fly": 5, "end": 20},
      "children": [
        {"shape": [{"rect": [0, 0, 1280, 720], "r": 4,
                    "fill": {"linear": [0, 0, 0, 720], "stops": [[0, "#87ceeb"], [1, "#ffffff"]]}}]},
        {"name": "starA", "art": "star", "x": 100, "y": 50},
        {"name": "starB", "art": "star", "frames": [5, 20], "x": 200, "y": 50, "scaleX": 2, "scaleY": 2},
        {"name": "bird", "clip": "Bird", "frames": [5, 20], "y": 100,
         "keys": [{"frame": 20, "y": 0}, {"frame": 15, "x": 100, "rotation": 90, "alpha": 0.5}]},
        {"name": "title", "x": 440, "y": 20, "visible": false,
         "text": {"width": 400, "height": 60, "size": 32, "bold": true, "color": "#223344",
                  "align": "center", "font": "Round", "text": "Hello", "wrap": true}}
      ],
      "cues": {"1": ["stop", {"sound": "playMusic"}],
               "end": [{"call": "sceneDone", "after": 800}, {"goto": "fly", "play": true}, {"sound": "never"}]}
    },
    {
      "class": "Bird",
      "frames": 2,
      "children": [{"name": "wing", "art": "star", "x": 5}, {"name": "eye", "shape": {"circle": [2, 3, 1]}}]
    }
  ]
})";

// Flattens both kinds of cue into one list of strings, so a single comparison covers their order
// as well as their content.
class RecordingHost : public CueHost {
 public:
  std::vector<std::string> log;
  void cueSound(Clip& clip, std::string_view fn) override { log.push_back(clip.className() + " sound:" + std::string(fn)); }
  void cueCall(Clip& clip, std::string_view step, Millis delay) override {
    log.push_back(clip.className() + " call:" + std::string(step) + "@" + std::to_string(delay.count()));
  }
};

// "kind 'name' x,y sx,sy rot alpha" per child, back to front.
std::string tree(const Clip& clip) {
  std::ostringstream out;
  for (const auto& c : clip.children()) {
    // An object of some other type prints as "?", which shows up as a mismatch in the expected
    // text instead of being passed over.
    const char* kind = dynamic_cast<const Clip*>(c.get())        ? "clip"
                       : dynamic_cast<const Shape*>(c.get())     ? "shape"
                       : dynamic_cast<const TextField*>(c.get()) ? "text"
                                                                 : "?";
    // Default stream formatting drops trailing zeros, so 1.0 prints as "1" and 0.75 as "0.75"; the
    // literals in the tests depend on that.
    out << kind << " '" << c->name() << "' " << c->x() << "," << c->y() << " " << c->scaleX() << ","
        << c->scaleY() << " " << c->rotation() << " " << c->alpha() << (c->visible() ? "" : " hidden") << "\n";
  }
  return out.str();
}

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // ElementsAre() without arguments matches only an empty list, so any reported problem fails
    // the setup and the test body is not run.
    ASSERT_THAT(lib.loadJson(kScene, "scene.json"), ElementsAre());
    ASSERT_THAT(lib.validate(), ElementsAre());
    lib.setCueHost(&host);
  }
  SymbolLibrary lib;
  RecordingHost host;
};

// On frame 1 starB and the bird are absent because their range is 5 to 20. The hidden title is
// still a child: visibility does not remove it from the tree.
TEST_F(SceneTest, CreateBuildsTheFirstFrameAndRunsItsCues) {
  auto scene = lib.create("Scene");
  EXPECT_EQ(tree(*scene),
            "shape '' 0,0 1,1 0 1\n"
            "shape 'starA' 100,50 1,1 0 1\n"
            "text 'title' 440,20 1,1 0 1 hidden\n");
  // The "stop" cue of frame 1 has already run inside create, so a 20-frame clip comes back
  // standing still.
  EXPECT_FALSE(scene->isPlaying());
  EXPECT_THAT(host.log, ElementsAre("Scene sound:playMusic"));

  auto* title = scene->textField("title");
  ASSERT_TRUE(title);
  EXPECT_EQ(title->text(), "Hello");
  EXPECT_EQ(title->width(), 400);
  EXPECT_EQ(title->height(), 60);
  EXPECT_TRUE(title->wordWrap());
  EXPECT_FALSE(title->multiline());
  // The whole format is compared, so attributes the JSON does not mention must also equal the
  // defaults of a fresh TextFormat.
  TextFormat f;
  f.font = "Round";
  f.size = 32;
  f.bold = true;
  f.color = 0x223344;
  f.align = TextAlign::Center;
  EXPECT_EQ(title->getTextFormat(), f);

  // Casting to a reference throws on a wrong type, which fails the test at once; no null check is
  // needed afterwards.
  auto& bg = dynamic_cast<Shape&>(scene->getChildAt(0));
  ASSERT_EQ(bg.art()->items().size(), 1u);
  const VectorPrimitive& rect = bg.art()->items()[0];
  EXPECT_EQ(rect.kind, VectorPrimitive::Kind::Rect);
  EXPECT_EQ(rect.cornerRadius, 4);
  EXPECT_EQ(rect.fill.kind, Paint::Kind::Linear);
  EXPECT_EQ(rect.fill.y1, 720);
  ASSERT_EQ(rect.fill.stops.size(), 2u);
  // A colour of six hex digits gets full alpha, ff; the star's stroke below covers the eight-digit
  // form.
  EXPECT_EQ(rect.fill.stops[0].color, (Color{0x87, 0xce, 0xeb, 0xff}));
  EXPECT_EQ(rect.fill.stops[1].offset, 1);
}

TEST_F(SceneTest, KeysInterpolateInFrameOrderAndCarryOmittedProperties) {
  auto scene = lib.create("Scene");
  scene->gotoAndStop(10);  // halfway from the base (frame 5) to the key on 15
  // Worked for the bird: (10 - 5) / (15 - 5) = 0.5, so x goes 0 to 100 and gives 50, rotation 45,
  // and alpha 1 to 0.5 gives 0.75. The key on 15 has no y, so y stays at 100.
  EXPECT_EQ(tree(*scene),
            "shape '' 0,0 1,1 0 1\n"
            "shape 'starA' 100,50 1,1 0 1\n"
            "shape 'starB' 200,50 2,2 0 1\n"
            "clip 'bird' 50,100 1,1 45 0.75\n"
            "text 'title' 440,20 1,1 0 1 hidden\n");
  scene->gotoAndStop(17);  // 2/5 from 15 to 20: only y moves, the rest is kept from frame 15
  auto* bird = scene->clip("bird");
  ASSERT_TRUE(bird);
  EXPECT_DOUBLE_EQ(bird->x(), 100);
  // y runs from the carried 100 to 0, so 100 - 100 * 2/5 = 60.
  EXPECT_DOUBLE_EQ(bird->y(), 60);
  EXPECT_DOUBLE_EQ(bird->rotation(), 90);
  EXPECT_DOUBLE_EQ(bird->alpha(), 0.5);
}

TEST_F(SceneTest, NestedClipsAreBuiltFromTheirClassAndShareArt) {
  auto scene = lib.create("Scene");
  // The bird only exists from frame 5, the frame labelled "fly", so the playhead has to move
  // before it can be found.
  scene->gotoAndStop("fly");
  Clip& bird = scene->findClip("bird");
  EXPECT_EQ(bird.className(), "Bird");
  EXPECT_EQ(tree(bird), "shape 'wing' 5,0 1,1 0 1\nshape 'eye' 0,0 1,1 0 1\n");
  auto& starA = dynamic_cast<Shape&>(*scene->getChildByName("starA"));
  auto& starB = dynamic_cast<Shape&>(*scene->getChildByName("starB"));
  auto& wing = dynamic_cast<Shape&>(scene->find("bird.wing"));
  // Compares addresses, not contents: one art object serves every placement, and starB's scale of
  // 2 belongs to the child rather than to the art.
  EXPECT_EQ(starA.art().get(), starB.art().get());
  EXPECT_EQ(starA.art().get(), wing.art().get());

  const VectorPrimitive& star = starA.art()->items().at(0);
  EXPECT_EQ(star.path.size(), 11u);  // moveto, nine linetos, close
  EXPECT_EQ(star.stroke.color, (Color{0x66, 0x33, 0x00, 0xcc}));
  EXPECT_EQ(star.strokeWidth, 2);
  // The stroke is 2 wide, so 1 is added on each side: x = -10 - 1 = -11 and width = 20 + 2 = 22.
  Rect b = starA.art()->bounds();  // control points -10..10, widened by half the stroke
  EXPECT_EQ(b.x, -11);
  EXPECT_EQ(b.width, 22);

  auto& eye = dynamic_cast<Shape&>(*bird.getChildByName("eye"));
  // The circle is given as centre 2,3 and radius 1 but kept as its enclosing box, from 1,2 with
  // sides of 2.
  Rect e = eye.art()->items().at(0).box;
  EXPECT_EQ(e.x, 1);
  EXPECT_EQ(e.y, 2);
  EXPECT_EQ(e.width, 2);
  EXPECT_EQ(e.height, 2);
}

TEST_F(SceneTest, CuesOfALabelledFrameStopOnceThePlayheadMoves) {
  auto scene = lib.create("Scene");
  // Creating the scene has already logged the music cue of frame 1; without clearing, it would
  // precede the cues under test.
  host.log.clear();
  scene->gotoAndStop("end");
  EXPECT_THAT(host.log, ElementsAre("Scene call:sceneDone@800"));
  // The goto cue wins over the gotoAndStop that triggered it: the playhead rests on "fly", frame
  // 5, and the clip plays.
  EXPECT_EQ(scene->currentFrame(), 5);
  EXPECT_TRUE(scene->isPlaying());
}

// Inherits the constructors of Clip, so it can be built from the same arguments as a plain clip.
class Bird : public Clip {
 public:
  using Clip::Clip;
  int flaps = 0;
};

TEST_F(SceneTest, RegisteredClassesAreBuiltAsTheirTypeWhenNested) {
  lib.registerClass<Bird>("Bird");
  auto scene = lib.create("Scene");
  scene->gotoAndStop(5);
  auto* bird = dynamic_cast<Bird*>(scene->clip("bird"));
  ASSERT_TRUE(bird);
  // Registering a type changes only which C++ class is built; the clip still runs on the library's
  // own timeline for that name.
  EXPECT_EQ(bird->timeline(), lib.timeline("Bird").get());
  EXPECT_TRUE(bird->initialized());
  EXPECT_TRUE(dynamic_cast<Bird*>(lib.create("Bird").get()));
  EXPECT_FALSE(dynamic_cast<Bird*>(lib.create("Scene").get()));
}

TEST(SymbolLibrary, CreatingAClassThatContainsItselfThrowsInsteadOfRecursing) {
  SymbolLibrary lib;
  lib.loadJson(R"({"classes": [{"class": "Outer", "frames": 1, "children": [{"name": "a", "clip": "A"}]},
                               {"class": "A", "frames": 1, "children": [{"name": "b", "clip": "B"}]},
                               {"class": "B", "frames": 1}]})",
               "t.json");
  // Three levels of nesting without a cycle must still work, so depth alone is not what gets
  // refused.
  EXPECT_EQ(lib.create("Outer")->findClip("a.b").className(), "B");
  // What was sound before a load is judged again after it.
  lib.loadJson(R"({"classes": [{"class": "C", "frames": 1, "children": [{"name": "D", "clip": "D"}]},
                               {"class": "D", "frames": 1, "children": [{"clip": "C"}]}]})",
               "u.json");
  // C holds D and D holds C, so the cycle is entered from either end. Outer, which reaches
  // neither, can still be created afterwards.
  EXPECT_THROW(lib.create("C"), std::runtime_error);
  EXPECT_THROW(lib.create("D"), std::runtime_error);
  EXPECT_EQ(lib.create("Outer")->numChildren(), 1u);
}

class LibraryDirectory : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test name and process id keep parallel runs apart. Leftovers are removed first, and the
    // folder itself only comes into being with the first write.
    dir = std::filesystem::temp_directory_path() /
          ("symbols-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
           std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  void write(const std::string& rel, const std::string& text) {
    auto p = dir / rel;
    std::filesystem::create_directories(p.parent_path());
    // The temporary stream is closed at the end of this statement, so the text is on disk before a
    // library reads it.
    std::ofstream(p) << text;
  }
  std::string path(const std::string& rel) const { return (dir / rel).generic_string(); }
  std::filesystem::path dir;
};

// Root's file sorts before the one defining Button, so references can only be judged once every
// file has been read. The .txt file must be passed over without a problem.
TEST_F(LibraryDirectory, FilesMayReferToEachOtherInAnyOrder) {
  write("a/screens.json", R"({"classes": [{"class": "Root", "frames": 2, "children": [{"name": "btn", "clip": "Button"}]}]})");
  write("z/buttons.json", R"({"classes": [{"class": "Button", "frames": 1}]})");
  write("notes.txt", "not art");
  SymbolLibrary lib;
  EXPECT_THAT(lib.loadDirectory(dir.string()), ElementsAre());
  EXPECT_THAT(lib.classNames(), ElementsAre("Button", "Root"));
  EXPECT_EQ(lib.origin("Button"), path("z/buttons.json"));
  EXPECT_EQ(lib.create("Root")->findClip("btn").className(), "Button");
}

// b.json is written first yet a.json supplies the Button that counts, which shows that path order
// decides, not creation order.
TEST_F(LibraryDirectory, ProblemsNameTheirFilesInPathOrder) {
  write("b.json", R"({"classes": [{"class": "Button", "frames": 2}, {"class": "Root", "frames": 1,
                      "children": [{"name": "hud", "clip": "Hud"}]}]})");
  write("a.json", R"({"classes": [{"class": "Button", "frames": 1}]})");
  write("c/broken.json", R"({"classes": [{"class": "Late", "frames": 1,)");
  SymbolLibrary lib;
  auto problems = lib.loadDirectory(dir.string());
  ASSERT_EQ(problems.size(), 3u);
  EXPECT_EQ(problems[0], path("b.json") + ": Button: defined twice (first in " + path("a.json") + ")");
  // Only the start is compared, leaving the column and the parser's own wording free to differ.
  EXPECT_THAT(problems[1], ::testing::StartsWith(path("c/broken.json") + ": JSON syntax error at line 1, column "));
  // Unknown references come after the problems of the individual files, which is why b.json
  // appears again behind c/broken.json.
  EXPECT_EQ(problems[2], path("b.json") + ": Root: child 'hud' refers to unknown class 'Hud'");
  EXPECT_EQ(lib.timeline("Button")->totalFrames, 1);  // the first definition stays
}

// The game reads its art on a worker and adds it on the main thread: the same problems in the
// same order, and classes that belong to the library they were added to.
TEST_F(LibraryDirectory, ReadOnAWorkerThenAddedIsWhatLoadingGives) {
  write("b.json", R"({"classes": [{"class": "Button", "frames": 2}, {"class": "Root", "frames": 1,
                      "children": [{"name": "hud", "clip": "Hud"}]}]})");
  write("a.json", R"({"classes": [{"class": "Button", "frames": 1},
                      {"class": "Panel", "frames": 1, "children": [{"name": "btn", "clip": "Button"}]}]})");
  write("c/broken.json", R"({"classes": [{"class": "Late", "frames": 1,)");
  write("d/bad.json", R"({"classes": [{"class": "Odd", "frames": 0}]})");
  SymbolLibrary loaded;
  const auto expected = loaded.loadDirectory(dir.string());
  // The four are the second Button, the syntax error, the class with 0 frames and the unknown Hud.
  // Checking the count keeps the comparison below from passing on two empty lists.
  ASSERT_EQ(expected.size(), 4u);

  // The lambda holds its own copy of the path, and the async policy forces a real second thread.
  // get() below waits for the result before anything is added.
  auto read = std::async(std::launch::async, [d = dir.string()] { return SymbolLibrary::readDirectory(d); });
  SymbolLibrary added;
  EXPECT_EQ(added.add(read.get()), expected);
  EXPECT_EQ(added.classNames(), loaded.classNames());
  // A timeline points back to its library, so it must name the one it was added to for nested
  // classes to be looked up there.
  EXPECT_EQ(added.timeline("Panel")->library, &added);
  EXPECT_EQ(added.create("Panel")->findClip("btn").className(), "Button");

  SymbolLibrary none;
  // Reading has no library to report to, so the problem travels with the result and surfaces in
  // add.
  EXPECT_THAT(none.add(SymbolLibrary::readDirectory(path("nowhere"))), ElementsAre(path("nowhere") + ": not a directory"));
}

TEST_F(LibraryDirectory, AMissingDirectoryIsAProblemNotACrash) {
  SymbolLibrary lib;
  EXPECT_THAT(lib.loadDirectory(path("nowhere")), ElementsAre(path("nowhere") + ": not a directory"));
}

}  // namespace
}  // namespace rt

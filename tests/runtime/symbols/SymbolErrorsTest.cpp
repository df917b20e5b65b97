/*
 * Pins the exact wording, place and order of the problems that SymbolLibrary reports for faulty
 * JSON documents. A table pairs small documents with their full list of messages, and one test
 * runs each through loadJson() and then validate(), joining the two lists before comparing.
 * Problems come back as strings and nothing is thrown, so a caller can go on after a bad document.
 * The remaining tests cover what the table does not: the position given for syntax errors, what
 * still loads from a class with broken parts, and the frame count used when "frames" cannot be
 * read.
 */
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include "runtime/symbols/SymbolLibrary.h"

namespace rt {
namespace {

using ::testing::ElementsAreArray;

// One row of the table: a document and everything that must be said about it. A new kind of
// problem needs only a new row, as the test below treats all rows alike.
struct BrokenDocument {
  // Names the row in the output when its expectation fails; it has no part in the comparison.
  const char* what;
  // Kept as text because some faults exist only there: a key given twice, as in "frames": 1,
  // "frames": 2, would be lost once the document had become an ordinary JSON object with one value
  // per key.
  const char* json;
  // The complete list in order, with those of loadJson() before those of validate(). Places
  // without a name are counted from one, as in child #1, item #2, key #1 and stop #2, but an
  // unnamed class is told by its array index from zero, classes[0]. A child with a usable name is
  // told by that name, and if "name" is given twice the later one counts: "a" then "b" is reported
  // as child 'b'.
  std::vector<std::string> messages;
};

// Each document is loaded alone and then validated, as a start-up would.
const BrokenDocument kBroken[] = {
    {"not an object", R"([])", {"t.json: the document must be an object with \"classes\""}},
    {"misspelt top level", R"({"clases": []})",
     {"t.json: unknown property 'clases' (did you mean 'classes'?)", "t.json: missing \"classes\""}},
    {"class without a name", R"({"classes": [{"frames": 1}]})", {"t.json: classes[0]: missing \"class\" name"}},
    {"missing frames", R"({"classes": [{"class": "A"}]})", {"t.json: A: missing \"frames\""}},
    {"fractional frames", R"({"classes": [{"class": "A", "frames": 2.5}]})",
     {"t.json: A: \"frames\" must be a positive integer up to 10000, not 2.5"}},
    {"frames as text", R"({"classes": [{"class": "A", "frames": "3"}]})",
     {"t.json: A: \"frames\" must be a positive integer up to 10000, not \"3\""}},
    {"zero frames", R"({"classes": [{"class": "A", "frames": 0}]})",
     {"t.json: A: \"frames\" must be a positive integer up to 10000, not 0"}},
    {"misspelt frames", R"({"classes": [{"class": "A", "frmaes": 3}]})",
     {"t.json: A: unknown property 'frmaes' (did you mean 'frames'?)", "t.json: A: missing \"frames\""}},
    {"property twice", R"({"classes": [{"class": "A", "frames": 1, "frames": 2}]})",
     {"t.json: A: property 'frames' given twice"}},
    {"label past the end", R"({"classes": [{"class": "A", "frames": 3, "labels": {"end": 4}}]})",
     {"t.json: A: label 'end' on frame 4 is outside 1..3"}},
    {"duplicate label", R"({"classes": [{"class": "A", "frames": 3, "labels": {"go": 1, "go": 2}}]})",
     {"t.json: A: duplicate label 'go'"}},
    {"two labels on a frame", R"({"classes": [{"class": "A", "frames": 3, "labels": {"a": 2, "b": 2}}]})",
     {"t.json: A: labels 'a' and 'b' are both on frame 2"}},
    {"child span past the end",
     R"({"classes": [{"class": "A", "frames": 3, "children": [
          {"name": "hat", "shape": {"rect": [0, 0, 1, 1]}, "frames": [2, 5]}]}]})",
     {"t.json: A: child 'hat': frames [2, 5] outside 1..3"}},
    {"child span backwards",
     R"({"classes": [{"class": "A", "frames": 3, "children": [
          {"name": "hat", "shape": {"rect": [0, 0, 1, 1]}, "frames": [3, 2]}]}]})",
     {"t.json: A: child 'hat': frames [3, 2] run backwards"}},
    {"key outside the child's span",
     R"({"classes": [{"class": "A", "frames": 3, "children": [
          {"name": "hat", "shape": {"rect": [0, 0, 1, 1]}, "frames": [1, 2], "keys": [{"frame": 3, "x": 5}]}]}]})",
     {"t.json: A: child 'hat': key frame 3 outside the child's frames 1..2"}},
    {"key on the first frame",
     R"({"classes": [{"class": "A", "frames": 3, "children": [
          {"name": "hat", "shape": {"rect": [0, 0, 1, 1]}, "keys": [{"frame": 1, "x": 5}]}]}]})",
     {"t.json: A: child 'hat': key frame 1 is the child's first frame, whose placement is the child's own"}},
    {"misspelt key property",
     R"({"classes": [{"class": "A", "frames": 3, "children": [
          {"name": "hat", "shape": {"rect": [0, 0, 1, 1]}, "keys": [{"frame": 2, "xx": 5}]}]}]})",
     {"t.json: A: child 'hat': key #1: unknown property 'xx' (did you mean 'x'?)"}},
    {"two keys on one frame",
     R"({"classes": [{"class": "A", "frames": 3, "children": [
          {"name": "hat", "shape": {"rect": [0, 0, 1, 1]}, "keys": [{"frame": 2}, {"frame": 2}]}]}]})",
     {"t.json: A: child 'hat': two keys on frame 2"}},
    {"child of no kind", R"({"classes": [{"class": "A", "frames": 1, "children": [{"x": 1}]}]})",
     {"t.json: A: child #1: needs one of \"clip\", \"shape\", \"art\" or \"text\""}},
    {"child of two kinds",
     R"({"classes": [{"class": "A", "frames": 1, "children": [{"clip": "B", "text": {}}]}]})",
     {"t.json: A: child #1: has both \"clip\" and \"text\""}},
    {"misspelt child property",
     R"({"classes": [{"class": "A", "frames": 1, "children": [{"nmae": "hat", "shape": {"rect": [0, 0, 1, 1]}}]}]})",
     {"t.json: A: child #1: unknown property 'nmae' (did you mean 'name'?)"}},
    {"placement not a number",
     R"({"classes": [{"class": "A", "frames": 1, "children": [{"name": "hat", "shape": {"rect": [0, 0, 1, 1]}, "x": "10"}]}]})",
     {"t.json: A: child 'hat': \"x\" must be a number, not \"10\""}},
    {"two live children of one name",
     R"({"classes": [{"class": "A", "frames": 3, "children": [
          {"name": "hat", "shape": {"rect": [0, 0, 1, 1]}, "frames": [1, 2]},
          {"name": "hat", "shape": {"rect": [0, 0, 1, 1]}, "frames": [2, 3]}]}]})",
     {"t.json: A: two children named 'hat' on frame 2"}},
    {"unknown child class", R"({"classes": [{"class": "A", "frames": 1, "children": [{"name": "hero", "clip": "Hero"}]}]})",
     {"t.json: A: child 'hero' refers to unknown class 'Hero'"}},
    {"class twice", R"({"classes": [{"class": "A", "frames": 1}, {"class": "A", "frames": 2}]})",
     {"t.json: A: defined twice (first in t.json)"}},
    {"cycle through another class",
     R"({"classes": [{"class": "A", "frames": 1, "children": [{"clip": "B"}]},
                     {"class": "B", "frames": 1, "children": [{"clip": "A"}]}]})",
     {"t.json: A: contains itself through A > B > A"}},
    {"class inside itself", R"({"classes": [{"class": "C", "frames": 2, "children": [{"clip": "C", "frames": 2}]}]})",
     {"t.json: C: contains itself through C > C"}},
    {"unknown cue word", R"({"classes": [{"class": "A", "frames": 3, "cues": {"1": ["stpo"]}}]})",
     {"t.json: A: frame 1: unknown cue kind 'stpo'"}},
    {"unknown cue object", R"({"classes": [{"class": "A", "frames": 3, "cues": {"1": {"jump": 2}}}]})",
     {"t.json: A: frame 1: unknown cue kind 'jump'"}},
    {"cue past the end", R"({"classes": [{"class": "A", "frames": 3, "cues": {"9": "stop"}}]})",
     {"t.json: A: cues on frame 9 outside 1..3"}},
    {"cue on an unknown label", R"({"classes": [{"class": "A", "frames": 3, "cues": {"intro": "stop"}}]})",
     {"t.json: A: cue frame 'intro' is neither a frame number nor a label"}},
    {"goto past the end", R"({"classes": [{"class": "A", "frames": 3, "cues": {"1": {"goto": 7}}}]})",
     {"t.json: A: frame 1: goto frame 7 outside 1..3"}},
    {"goto an unknown label", R"({"classes": [{"class": "A", "frames": 3, "cues": {"3": {"goto": "nope", "play": true}}}]})",
     {"t.json: A: frame 3: goto unknown label 'nope'"}},
    {"negative delay", R"({"classes": [{"class": "A", "frames": 3, "cues": {"2": {"call": "next", "after": -5}}}]})",
     {"t.json: A: frame 2: \"after\" must be a whole number of milliseconds, not -5"}},
    {"misspelt cue property", R"({"classes": [{"class": "A", "frames": 3, "cues": {"2": {"call": "next", "afer": 5}}}]})",
     {"t.json: A: frame 2: unknown property 'afer' (did you mean 'after'?)"}},
    {"bad fill colour",
     R"({"classes": [{"class": "A", "frames": 1, "children": [{"name": "hat", "shape": {"rect": [0, 0, 1, 1], "fill": "#12345"}}]}]})",
     {"t.json: A: child 'hat': shape: fill: bad colour \"#12345\""}},
    {"bad stroke colour in a list",
     R"({"classes": [{"class": "A", "frames": 1, "children": [{"name": "hat", "shape": [
          {"rect": [0, 0, 1, 1]}, {"circle": [0, 0, 1], "stroke": "red"}]}]}]})",
     {"t.json: A: child 'hat': shape: item #2: stroke: bad colour \"red\""}},
    {"bad gradient stop",
     R"({"classes": [{"class": "A", "frames": 1, "children": [{"name": "hat", "shape": {"rect": [0, 0, 1, 1],
          "fill": {"linear": [0, 0, 1, 0], "stops": [[0, "#ffffff"], [0.5, "#fff"]]}}}]}]})",
     {"t.json: A: child 'hat': shape: fill: stop #2: bad colour \"#fff\""}},
    {"bad path data",
     R"({"classes": [{"class": "A", "frames": 1, "children": [{"name": "hat", "shape": {"path": "M0 0 L5"}}]}]})",
     {"t.json: A: child 'hat': shape: bad path data: expected a number at position 7 (end of data)"}},
    {"shape of two geometries",
     R"({"classes": [{"class": "A", "frames": 1, "children": [{"shape": {"rect": [0, 0, 1, 1], "circle": [0, 0, 1]}}]}]})",
     {"t.json: A: child #1: shape: has both \"rect\" and \"circle\""}},
    {"unknown art", R"({"classes": [{"class": "A", "frames": 1, "children": [{"art": "blob"}]}]})",
     {"t.json: A: child #1: unknown art 'blob'"}},
    {"broken shared art", R"({"art": {"blob": [{"circle": [0, 0]}]}, "classes": []})",
     {"t.json: art 'blob': item #1: \"circle\" must be [cx, cy, r] with r not negative, not [0,0]"}},
    {"bad text alignment",
     R"({"classes": [{"class": "A", "frames": 1, "children": [{"name": "title", "text": {"align": "middle"}}]}]})",
     {"t.json: A: child 'title': text: \"align\" must be \"left\", \"center\" or \"right\", not \"middle\""}},
    {"misspelt text property",
     R"({"classes": [{"class": "A", "frames": 1, "children": [{"name": "title", "text": {"multline": true}}]}]})",
     {"t.json: A: child 'title': text: unknown property 'multline' (did you mean 'multiline'?)"}},
    // Each object is told by its own place in the document: a key given twice deep inside one
    // part is not blamed on another part, nor missed.
    {"keys given twice at every depth",
     R"({"art": {"dot": [], "dot": {"circle": [0, 0, 1]}, "spot": {"circle": [0, 0, 1], "fill": "#ffffff", "fill": "#000000"}},
         "classes": [{"class": "A", "frames": 3, "labels": {"go": 2},
           "children": [
             {"name": "a", "name": "b", "art": "dot"},
             {"name": "c", "shape": [{"rect": [0, 0, 1, 1]},
                                     {"rect": [0, 0, 1, 1], "r": 1, "r": 2}]},
             {"name": "d", "shape": {"rect": [0, 0, 1, 1], "fill": {"linear": [0, 0, 1, 1], "linear": [0, 0, 1, 2],
                                                                    "stops": [[0, "#ffffff"]]}}},
             {"name": "e", "art": "dot", "keys": [{"frame": 2}, {"frame": 3, "x": 1, "x": 2}]},
             {"name": "f", "text": {"size": 10, "size": 12}}],
           "cues": {"go": ["stop"], "go": ["play"], "3": [{"call": "end", "after": 5, "after": 6}]}}]})",
     {"t.json: art 'dot': defined twice", "t.json: art 'spot': property 'fill' given twice",
      "t.json: A: child 'b': property 'name' given twice", "t.json: A: child 'c': shape: item #2: property 'r' given twice",
      "t.json: A: child 'd': shape: fill: property 'linear' given twice",
      "t.json: A: child 'e': key #2: property 'x' given twice", "t.json: A: child 'f': text: property 'size' given twice",
      "t.json: A: cues of 'go' given twice", "t.json: A: frame 3: property 'after' given twice"}},
};

// Messages are compared whole, so rewording one in the library means changing its row here too.
// The check works in both directions: a lost message fails, and so does an additional one that
// merely follows from the first fault.
TEST(SymbolLibraryErrors, EachBrokenDocumentIsReportedExactly) {
  for (const auto& c : kBroken) {
    SCOPED_TRACE(c.what);
    // A new library for each row, because nearly all rows define a class "A"; in a shared one the
    // second row to do so would add a "defined twice" message of its own.
    SymbolLibrary lib;
    auto problems = lib.loadJson(c.json, "t.json");
    // Needed even after a load that reported problems: the expected list covers both calls, and
    // the row does not say which of them gives a message. References such as a child's "clip" may
    // name a class that arrives with a later document, so they can only be settled once loading is
    // over.
    auto more = lib.validate();
    problems.insert(problems.end(), more.begin(), more.end());
    // ElementsAreArray checks number and order as well as text. The row with "frmaes" shows why
    // both matter: it expects the unknown property first and the missing "frames" second, and
    // neither alone would pass.
    EXPECT_THAT(problems, ElementsAreArray(c.messages));
  }
}

// Text that is not JSON at all gives a single problem with a position, in place of the class and
// child names used elsewhere.
TEST(SymbolLibraryErrors, SyntaxErrorsGiveLineAndColumn) {
  SymbolLibrary lib;
  auto problems = lib.loadJson("{\n  \"classes\": [\n    {\"class\": \"A\" \"frames\": 1}\n  ]\n}", "t.json");
  ASSERT_EQ(problems.size(), 1u);
  // Line and column count from one. On the third line four spaces and {"class": "A" take 17
  // columns, a space is the 18th, and column 19 is the quote that opens "frames", where a comma or
  // a closing brace was due. Only the start is compared, which leaves the parser's own explanation
  // after the colon free to differ.
  EXPECT_THAT(problems[0], ::testing::StartsWith("t.json: JSON syntax error at line 3, column 19: "));
  // A syntax error anywhere means that no class is taken from the document, not even those before
  // the error.
  EXPECT_TRUE(lib.classNames().empty());

  // The same library is used again after the failed load, and the returned list holds only the new
  // document's problem, not the earlier one.
  problems = lib.loadJson("{\"classes\": [", "cut.json");
  ASSERT_EQ(problems.size(), 1u);
  // The text has 13 characters, so column 14 is the place just past its end, where more input was
  // expected. The message carries the name passed with this call, "cut.json".
  EXPECT_THAT(problems[0], ::testing::StartsWith("cut.json: JSON syntax error at line 1, column 14: "));
}

// The parts at fault are left out; the rest of the class still loads and plays.
TEST(SymbolLibraryErrors, ABrokenPartLeavesTheRestOfTheClass) {
  // The document mixes sound and faulty parts of each kind: a label, a child and a cue that work,
  // each beside one that does not.
  SymbolLibrary lib;
  auto problems = lib.loadJson(R"({"classes": [{"class": "A", "frames": 3,
      "labels": {"ok": 2, "bad": 9},
      "children": [{"name": "good", "shape": {"rect": [0, 0, 4, 4]}},
                   {"name": "bad", "shape": {"rect": [0, 0, 4, 4]}, "frames": [1, 8]}],
      "cues": {"1": ["stop", "stpo"]}}]})",
                               "t.json");
  // One each for label 'bad' on frame 9, child 'bad' reaching frame 8 of 3, and the cue word
  // 'stpo'. The count is asserted without the texts, which the table already pins.
  EXPECT_EQ(problems.size(), 3u);
  // Creating the clip works although its class was reported: problems are for the caller to act on
  // and do not withdraw the class.
  auto clip = lib.create("A");
  // The child with the impossible span is left out entirely, not shortened to frames 1..3.
  EXPECT_EQ(clip->numChildren(), 1u);
  EXPECT_EQ(clip->getChildAt(0).name(), "good");
  // The valid "stop" stands in the same list as 'stpo' on frame 1, so a clip at rest shows that
  // one bad word does not discard the others of its frame.
  EXPECT_FALSE(clip->isPlaying());
  // The sound label still leads to its frame although its neighbour in "labels" was dropped.
  clip->gotoAndStop("ok");
  EXPECT_EQ(clip->currentFrame(), 2);
}

// A class whose "frames" is unusable still gets a frame count from what it mentions, so its
// labels and spans are not reported a second time.
TEST(SymbolLibraryErrors, UnusableFrameCountIsReportedOnce) {
  // Here the one fault could easily spread: had the count fallen back to 1, label 'end' on frame 6
  // would be reported as outside 1..1, a second message for the same mistake.
  SymbolLibrary lib;
  auto problems = lib.loadJson(R"({"classes": [{"class": "A", "frames": "six",
      "labels": {"end": 6}, "children": [{"name": "hat", "shape": {"rect": [0, 0, 1, 1]}}]}]})",
                               "t.json");
  // The rejected value is quoted as it stands in the JSON, so a text appears with its quotes,
  // "six", where a number would appear bare, as in the table's 2.5.
  EXPECT_THAT(problems, ElementsAreArray({"t.json: A: \"frames\" must be a positive integer up to 10000, not \"six\""}));
  auto t = lib.timeline("A");
  // Stops the test here if the class was not kept, since the next lines read through the result.
  ASSERT_TRUE(t);
  // The label on frame 6 is the highest frame the class mentions, so 6 becomes the count.
  EXPECT_EQ(t->totalFrames, 6);
  // The child gives no "frames" and so lasts to the end of the class. Its last frame of 6 shows
  // that the derived count is also the one used for default spans, not just the one stored in the
  // timeline.
  EXPECT_EQ(t->children.at(0).lastFrame, 6);
}

}  // namespace
}  // namespace rt

/*
 * Runs a QA script line by line against a running game. run splits the text at newlines, runLine
 * looks the first word up in commands_, and the handler found there drives the runtime or checks
 * its state. A handler gets its arguments as words and also as the raw rest of the line, which
 * expect-text needs for its blanks. Every failed check throws; run turns the first exception into
 * a Failure naming the line and stops there. Paths start at the root clip, or at the stage when
 * they begin with "stage". Commands that need a real screen go through host_, which may be null.
 */
#include "runtime/qa/ScriptRunner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <stdexcept>

#include "runtime/TextField.h"
#include "runtime/anim/Tween.h"

namespace rt {
namespace {

// Any run of whitespace separates, so no word is empty. There is no quoting: a path or file name
// containing a blank arrives as two arguments and fails the count in needArgs.
std::vector<std::string> splitWords(std::string_view s) {
  std::vector<std::string> out;
  std::istringstream in{std::string(s)};
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

// '\r' counts as blank because run splits at '\n' only; without it a script with Windows line ends
// would carry a '\r' into its last word.
std::string_view trim(std::string_view s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

// The whole word must be a number: for "12ms" std::stoi stops after 2 of 4 characters, so it is
// refused. An empty or out of range word makes std::stoi throw, and ends in the same error.
int toInt(const std::string& s, const char* what) {
  try {
    size_t used = 0;
    int v = std::stoi(s, &used);
    if (used == s.size()) return v;
  } catch (const std::exception&) {
  }
  throw std::runtime_error(std::string("bad ") + what + " '" + s + "'");
}

double toDouble(const std::string& s, const char* what) {
  try {
    size_t used = 0;
    double v = std::stod(s, &used);
    // "nan" compares unequal to everything, so an expectation of it could never fail.
    if (used == s.size() && std::isfinite(v)) return v;
  } catch (const std::exception&) {
  }
  throw std::runtime_error(std::string("bad ") + what + " '" + s + "'");
}

// The count must match exactly, so a surplus word is an error and not silently ignored.
void needArgs(const std::vector<std::string>& args, size_t n, const char* usage) {
  if (args.size() != n) throw std::runtime_error(std::string("usage: ") + usage);
}

// Rest of the line after the first `words` words.
std::string_view afterWords(std::string_view rest, size_t words) {
  rest = trim(rest);
  for (size_t i = 0; i < words; ++i) {
    size_t sp = rest.find_first_of(" \t");
    // No blank left means nothing follows the word. expect-text with a path alone therefore
    // expects an empty text.
    if (sp == std::string_view::npos) return {};
    rest = trim(rest.substr(sp));
  }
  return rest;
}

}  // namespace

// Bytes from 0x80 up pass unchanged, so UTF-8 text stays readable. The loop variable has to be
// unsigned: as a negative char such a byte would fall below 0x20 and be escaped as a control
// character.
std::string jsonEscape(std::string_view text) {
  std::string out;
  for (unsigned char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out;
}

// At most two decimals, without trailing zeros: 12.5 prints as "12.50" and is cut to "12.5". For
// 100 the stripping of "100.00" stops at the point, so the zeros before it stay and the result is
// "100".
std::string formatNumber(double v) {
  double r = std::round(v * 100) / 100;
  // -0.001 rounds to negative zero, which equals 0 but would print with its sign.
  if (r == 0) r = 0;  // no "-0"
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", r);
  std::string s = buf;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

// The runtime and the stream are held by reference and must outlive the runner. With a null host
// the commands that need one fail when used; the others work.
ScriptRunner::ScriptRunner(Runtime& runtime, Clip& root, ScriptHost* host, std::ostream& out)
    : runtime_(runtime), root_(root), host_(host), out_(out) {
  installCommands();
}

// A name already present is replaced, so a command added after construction can take the place of
// a built-in one.
void ScriptRunner::addCommand(std::string name, Command command) { commands_[std::move(name)] = std::move(command); }

namespace {

// An empty part would name the first child without a name, which no script means.
void checkPath(std::string_view path) {
  if (path.empty()) throw std::runtime_error("empty path");
  size_t start = 0;
  while (true) {
    size_t dot = path.find('.', start);
    // The first test catches a leading or doubled dot, the second a trailing one. In "a..b" the
    // search from 2 finds a dot at 2; in "a." the search from 2 finds none, and 2 is the end.
    if (dot == start || (dot == std::string_view::npos && start == path.size()))
      throw std::runtime_error("path '" + std::string(path) + "' has an empty part");
    if (dot == std::string_view::npos) return;
    start = dot + 1;
  }
}

}  // namespace

// Gives null for an object that is not found, where require throws. A malformed path still throws,
// because checkPath runs outside the try block.
DisplayObject* ScriptRunner::resolve(std::string_view path) const {
  checkPath(path);
  const Clip* from = &root_;
  // The word is taken for the stage before the root is searched, so a child of the root named
  // "stage" cannot be reached by a path.
  if (path == "stage") return &runtime_.stage();
  if (path.rfind("stage.", 0) == 0) {
    from = &runtime_.stage();
    path.remove_prefix(6);
  }
  try {
    return &from->find(path);
  } catch (const std::exception&) {
    return nullptr;
  }
}

// Lets the exception of find through, so its text becomes the reason given for the failed line.
DisplayObject& ScriptRunner::require(std::string_view path) const {
  checkPath(path);
  if (path == "stage") return runtime_.stage();
  const Clip* from = &root_;
  std::string_view rel = path;
  if (rel.rfind("stage.", 0) == 0) {
    from = &runtime_.stage();
    rel.remove_prefix(6);
  }
  return from->find(rel);
}

// The middle of the bounds and not the object's own x and y, which need not lie inside what it
// draws. Bounds from 10 with a width of 40 give 30.
Point ScriptRunner::centreOf(const DisplayObject& obj) const {
  Rect b = obj.getBounds();
  return {b.x + b.width / 2, b.y + b.height / 2};
}

std::string ScriptRunner::describe(std::string_view path) const {
  DisplayObject& obj = require(path);
  std::ostringstream s;
  auto* clip = dynamic_cast<Clip*>(&obj);
  // An object that is no clip is shown with frame 1 and an empty label, so the line keeps the same
  // fields.
  s << path << " frame=" << (clip ? clip->currentFrame() : 1) << " label=" << (clip ? clip->currentLabel() : "")
    << " visible=" << (obj.visible() ? "true" : "false") << " x=" << formatNumber(obj.x())
    << " y=" << formatNumber(obj.y());
  // Escaped, so a text with line breaks still prints on one line.
  if (auto* tf = dynamic_cast<TextField*>(&obj)) s << " text=\"" << jsonEscape(tf->text()) << "\"";
  return s.str();
}

// The pointer is moved to the point before it is pressed there. No time is advanced between press
// and release; a script that needs a longer hold uses press, wait and release.
void ScriptRunner::tap(Point p) {
  Stage& st = runtime_.stage();
  st.pointerMove(p);
  st.pointerDown(p);
  st.pointerUp(p);
}

// The handlers capture this or the runtime by reference and live in commands_. They stay bound to
// this very runner, so they must not be carried over to another one.
void ScriptRunner::installCommands() {
  auto& rt = runtime_;
  addCommand("wait", [&rt](const auto& a, auto) {
    needArgs(a, 1, "wait MS");
    int ms = toInt(a[0], "milliseconds");
    if (ms < 0) throw std::runtime_error("wait needs a non-negative time");
    if (ms > kMaxWaitMs) throw std::runtime_error("wait takes at most " + std::to_string(kMaxWaitMs) + " ms a line");
    // Milliseconds to microseconds, widened before the multiplication: as an int the product would
    // overflow from 2147484 ms on.
    rt.advance(Micros(int64_t(ms) * 1000));
  });
  addCommand("frames", [&rt](const auto& a, auto) {
    needArgs(a, 1, "frames N");
    int n = toInt(a[0], "frame count");
    if (n < 0) throw std::runtime_error("frames needs a non-negative count");
    if (n > kMaxFrames) throw std::runtime_error("frames takes at most " + std::to_string(kMaxFrames) + " a line");
    rt.advanceFrames(n);
  });
  // Hands the stage a point, not the object. The checks cover only being on the stage and being
  // visible, so the command passes even if something lying on top takes the press; a following
  // expect line has to prove the effect.
  addCommand("click", [this](const auto& a, auto) {
    needArgs(a, 1, "click PATH");
    DisplayObject& obj = require(a[0]);
    if (!obj.onStage()) throw std::runtime_error("'" + a[0] + "' is not on the display list");
    if (!obj.visibleOnScreen()) throw std::runtime_error("'" + a[0] + "' or one of its ancestors is hidden");
    tap(centreOf(obj));
  });
  // Same checks as click, but the point goes through host_ instead of straight to the stage, so
  // this one needs a screen. A non-empty string from the host is the reason it failed.
  addCommand("tap", [this](const auto& a, auto) {
    needArgs(a, 1, "tap PATH");
    DisplayObject& obj = require(a[0]);
    if (!obj.onStage()) throw std::runtime_error("'" + a[0] + "' is not on the display list");
    if (!obj.visibleOnScreen()) throw std::runtime_error("'" + a[0] + "' or one of its ancestors is hidden");
    if (!host_) throw std::runtime_error("tap needs a screen");
    if (std::string err = host_->tapScreen(centreOf(obj)); !err.empty()) throw std::runtime_error("tap: " + err);
  });
  addCommand("expect-on-screen", [this, &rt](const auto& a, auto) {
    needArgs(a, 1, "expect-on-screen PATH");
    Rect b = require(a[0]).getBounds();
    Rect s = rt.stage().screenRect();
    constexpr double kSlack = 4;  // a shadow or an outline may stray a little
    // Each edge may stray by the slack on its own: with the screen starting at x 0, a left edge at
    // -3 passes and one at -5 fails. Visibility is not looked at.
    if (b.x < s.x - kSlack || b.y < s.y - kSlack || b.right() > s.right() + kSlack || b.bottom() > s.bottom() + kSlack)
      throw std::runtime_error("'" + a[0] + "' spans " + formatNumber(b.x) + "," + formatNumber(b.y) + " to " +
                               formatNumber(b.right()) + "," + formatNumber(b.bottom()) + ", the screen shows " +
                               formatNumber(s.x) + "," + formatNumber(s.y) + " to " + formatNumber(s.right()) + "," +
                               formatNumber(s.bottom()));
  });
  // press, move and release are separate so that a script can put waits or checks between them
  // while the pointer is down. They take plain coordinates and check no object.
  addCommand("press", [&rt](const auto& a, auto) {
    needArgs(a, 2, "press X Y");
    rt.stage().pointerDown({toDouble(a[0], "x"), toDouble(a[1], "y")});
  });
  addCommand("move", [&rt](const auto& a, auto) {
    needArgs(a, 2, "move X Y");
    rt.stage().pointerMove({toDouble(a[0], "x"), toDouble(a[1], "y")});
  });
  addCommand("release", [&rt](const auto& a, auto) {
    needArgs(a, 2, "release X Y");
    rt.stage().pointerUp({toDouble(a[0], "x"), toDouble(a[1], "y")});
  });
  addCommand("drag", [this, &rt](const auto& a, auto) {
    needArgs(a, 2, "drag PATH PATH");
    // Both ends are fixed before the press: if the drag moves the target, the release still goes
    // to where it was at the start.
    Point from = centreOf(require(a[0]));
    Point to = centreOf(require(a[1]));
    Stage& st = rt.stage();
    st.pointerMove(from);
    st.pointerDown(from);
    constexpr int kSteps = 12;
    for (int i = 1; i <= kSteps; ++i) {
      double t = static_cast<double>(i) / kSteps;
      // One frame runs before each move, so the game gets to act on the previous position. A drag
      // from x 0 to 120 moves to 10, 20 and so on up to 120, then releases with no further frame.
      rt.advanceFrames(1);
      st.pointerMove({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
    }
    st.pointerUp(to);
  });
  addCommand("key", [&rt](const auto& a, auto) {
    needArgs(a, 1, "key back|menu|search|other");
    static const std::map<std::string, Key, std::less<>> kKeys = {
        {"back", Key::Back}, {"menu", Key::Menu}, {"search", Key::Search}, {"other", Key::Other}};
    auto it = kKeys.find(a[0]);
    if (it == kKeys.end()) throw std::runtime_error("unknown key '" + a[0] + "'");
    rt.app().keyDown(it->second);
  });
  addCommand("deactivate", [&rt](const auto& a, auto) {
    needArgs(a, 0, "deactivate");
    rt.app().deactivate();
  });
  addCommand("activate", [&rt](const auto& a, auto) {
    needArgs(a, 0, "activate");
    rt.app().activate();
  });
  // Unlike wait, this does not advance the runtime itself but leaves the time to host_.
  addCommand("live", [this](const auto& a, auto) {
    needArgs(a, 1, "live MS");
    int ms = toInt(a[0], "milliseconds");
    if (ms < 0 || ms > kMaxWaitMs) throw std::runtime_error("live takes 0 to " + std::to_string(kMaxWaitMs) + " ms");
    if (!host_) throw std::runtime_error("live needs a window");
    if (std::string err = host_->live(ms); !err.empty()) throw std::runtime_error("live: " + err);
  });
  addCommand("screenshot", [this](const auto& a, auto) {
    needArgs(a, 1, "screenshot FILE");
    if (!host_) throw std::runtime_error("screenshots need a renderer");
    std::string err = host_->screenshot(a[0]);
    if (!err.empty()) throw std::runtime_error("screenshot failed: " + err);
  });
  // Looks at the root clip only. The label is a single word, so one containing a blank cannot be
  // expected here.
  addCommand("expect-label", [this](const auto& a, auto) {
    needArgs(a, 1, "expect-label LABEL");
    if (root_.currentLabel() != a[0])
      throw std::runtime_error("expected label '" + a[0] + "', root shows '" + root_.currentLabel() + "' (frame " +
                               std::to_string(root_.currentFrame()) + ")");
  });
  addCommand("expect-frame", [this](const auto& a, auto) {
    needArgs(a, 2, "expect-frame PATH N");
    // describe shows frame 1 for an object that is no clip; here that is an error, so such a check
    // cannot pass by accident.
    auto* clip = dynamic_cast<Clip*>(&require(a[0]));
    if (!clip) throw std::runtime_error("'" + a[0] + "' is not a clip");
    int want = toInt(a[1], "frame");
    if (clip->currentFrame() != want)
      throw std::runtime_error("expected '" + a[0] + "' on frame " + a[1] + ", it is on frame " +
                               std::to_string(clip->currentFrame()));
  });
  addCommand("expect-y", [this](const auto& a, auto) {
    needArgs(a, 3, "expect-y PATH MIN MAX");
    double y = require(a[0]).y(), low = toDouble(a[1], "minimum"), high = toDouble(a[2], "maximum");
    // Both limits are included: from 100 to 200, a y of exactly 200 passes.
    if (y < low || y > high)
      throw std::runtime_error("expected '" + a[0] + "' at a y from " + a[1] + " to " + a[2] + ", it is at " +
                               std::to_string(y));
  });
  addCommand("expect-visible", [this](const auto& a, auto) {
    needArgs(a, 2, "expect-visible PATH true|false");
    if (a[1] != "true" && a[1] != "false") throw std::runtime_error("usage: expect-visible PATH true|false");
    bool want = a[1] == "true";
    // resolve and not require, since a missing object counts as not visible: "false" passes for
    // it, and "true" fails with its own wording.
    DisplayObject* obj = resolve(a[0]);
    bool shown = obj && obj->onStage() && obj->visibleOnScreen();
    if (shown != want)
      throw std::runtime_error("expected '" + a[0] + "' " + (want ? "visible" : "not visible") + ", it is " +
                               (!obj ? "not on the display list" : shown ? "visible" : "not visible"));
  });
  addCommand("expect-text", [this](const auto& a, std::string_view rest) {
    if (a.empty()) throw std::runtime_error("usage: expect-text PATH TEXT");
    auto* tf = dynamic_cast<TextField*>(&require(a[0]));
    if (!tf) throw std::runtime_error("'" + a[0] + "' is not a text field");
    // Taken from the raw line, so blanks inside the text count as typed, while those at its ends
    // are trimmed. Escapes are not decoded: "\n" in a script is two characters, although the error
    // message prints a line break that way.
    std::string want(afterWords(rest, 1));
    if (tf->text() != want)
      throw std::runtime_error("expected text \"" + jsonEscape(want) + "\", found \"" + jsonEscape(tf->text()) + "\"");
  });
  // Type too small to read shows only on screen: the format's size times the field's scale on the stage.
  addCommand("expect-text-size", [this](const auto& a, auto) {
    needArgs(a, 2, "expect-text-size PATH MIN");
    auto* tf = dynamic_cast<TextField*>(&require(a[0]));
    if (!tf) throw std::runtime_error("'" + a[0] + "' is not a text field");
    const Matrix m = tf->concatenatedMatrix();
    // The length of the matrix's x axis, which rotation does not change: size 20 at half scale is
    // 10, whether a is 0.5 and b 0 or, after a quarter turn, a is 0 and b 0.5.
    const double size = tf->getTextFormat().size * std::hypot(m.a, m.b);
    if (size < toDouble(a[1], "size"))
      throw std::runtime_error("expected the text of '" + a[0] + "' at " + a[1] + " stage pixels at least, it is " +
                               formatNumber(size));
  });
  addCommand("expect-active", [&rt](const auto& a, auto) {
    needArgs(a, 1, "expect-active true|false");
    if (a[0] != "true" && a[0] != "false") throw std::runtime_error("usage: expect-active true|false");
    if (rt.app().active() != (a[0] == "true"))
      throw std::runtime_error(std::string("expected the application ") + (a[0] == "true" ? "in front" : "in the background") +
                               ", it is " + (rt.app().active() ? "in front" : "in the background"));
  });
  addCommand("expect-volume", [&rt](const auto& a, auto) {
    needArgs(a, 1, "expect-volume V");
    double want = toDouble(a[0], "volume");
    double got = rt.sound().globalVolume();
    // Allows for binary rounding, as when 0.1 + 0.2 is compared with 0.3.
    if (std::abs(got - want) > 1e-9)
      throw std::runtime_error("expected global volume " + a[0] + ", it is " + formatNumber(got));
  });
  addCommand("expect-sound", [&rt](const auto& a, auto) {
    needArgs(a, 2, "expect-sound CLASS playing|stopped");
    if (a[1] != "playing" && a[1] != "stopped") throw std::runtime_error("usage: expect-sound CLASS playing|stopped");
    // Only the recording output can list what is playing; with another one the line fails instead
    // of guessing.
    auto* rec = dynamic_cast<RecordingSoundOutput*>(&rt.sound());
    if (!rec) throw std::runtime_error("sounds can be checked only headless");
    auto now = rec->playing();
    bool playing = std::find(now.begin(), now.end(), a[0]) != now.end();
    if (playing != (a[1] == "playing"))
      throw std::runtime_error("expected sound '" + a[0] + "' " + a[1] + ", it is " + (playing ? "playing" : "stopped"));
  });
  addCommand("expect-property", [this](const auto& a, auto) {
    if (a.size() != 3 && a.size() != 4) throw std::runtime_error("usage: expect-property PATH PROPERTY VALUE [TOLERANCE]");
    static const std::map<std::string, Prop, std::less<>> kProps = {{"x", Prop::X},           {"y", Prop::Y},
                                                                     {"scaleX", Prop::ScaleX}, {"scaleY", Prop::ScaleY},
                                                                     {"alpha", Prop::Alpha},   {"rotation", Prop::Rotation}};
    auto prop = kProps.find(a[1]);
    if (prop == kProps.end()) throw std::runtime_error("unknown property '" + a[1] + "'");
    double want = toDouble(a[2], "value");
    // With the default, an expected 100 accepts 100.005 but not 100.02.
    double tolerance = a.size() == 4 ? toDouble(a[3], "tolerance") : 0.01;
    double got = getProperty(require(a[0]), prop->second);
    if (std::abs(got - want) > tolerance)
      throw std::runtime_error("expected " + a[1] + " of '" + a[0] + "' " + a[2] + " (within " + formatNumber(tolerance) +
                               "), it is " + formatNumber(got));
  });
  // run lets a line equal to this same constant through after the game has quit, so name and
  // exception must stay one value.
  addCommand(std::string(kExpectQuit), [&rt](const auto& a, auto) {
    needArgs(a, 0, "expect-quit");
    if (!rt.app().exitRequested()) throw std::runtime_error("expected the game to have quit, it is still running");
  });
  addCommand("print", [this](const auto& a, auto) {
    needArgs(a, 1, "print PATH");
    // Flushed at once, so the line is out before the next command runs.
    out_ << describe(a[0]) << std::endl;
  });
}

void ScriptRunner::runLine(std::string_view line) {
  line = trim(line);
  if (line.empty() || line.front() == '#') return;
  size_t sp = line.find_first_of(" \t");
  std::string_view name = line.substr(0, sp);
  // Only one separator is dropped here; splitWords and afterWords skip any further blanks.
  std::string_view rest = sp == std::string_view::npos ? std::string_view{} : line.substr(sp + 1);
  auto it = commands_.find(name);
  if (it == commands_.end()) throw std::runtime_error("unknown command '" + std::string(name) + "'");
  // rest is a view into the script's text, so a handler that keeps it beyond the call must copy
  // it.
  it->second(splitWords(rest), rest);
}

std::optional<ScriptRunner::Failure> ScriptRunner::run(std::string_view script, const std::string& name) {
  int number = 0;
  size_t start = 0;
  // "<=" lets an empty last line through after a final newline; runLine ignores it, and the break
  // below ends the loop.
  while (start <= script.size()) {
    size_t end = script.find('\n', start);
    std::string_view line = script.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    // Blank and comment lines count too, so the number matches what an editor shows, starting at
    // 1.
    ++number;
    // The quit check sits inside the try block so that it is reported like any other failed line.
    try {
      // Once the game has quit nothing can run; a line left would pass unchecked.
      if (runtime_.app().exitRequested() && !trim(line).empty() && trim(line).front() != '#' &&
          trim(line) != kExpectQuit)
        throw std::runtime_error("the game has quit before this line");
      runLine(line);
    } catch (const std::exception& e) {
      // For a script named "menu" this reads "menu:2: wait x: bad milliseconds 'x'".
      return Failure{number, name + ":" + std::to_string(number) + ": " + std::string(trim(line)) + ": " + e.what()};
    }
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return std::nullopt;
}

}  // namespace rt

#pragma once

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Runtime.h"

namespace rt {

// What a QA script needs from the program that presents the runtime.
class ScriptHost {
 public:
  virtual ~ScriptHost() = default;
  // Writes what the screen shows as PNG; returns an error message, empty on success.
  virtual std::string screenshot(const std::string& path) = 0;
  // Presses and releases at a stage point the way the screen's own pointer does: at the window
  // pixel that shows it, mapped back onto the stage. Returns an error message, empty on success.
  virtual std::string tapScreen(Point) { return "this host has no screen to tap"; }
  // Hands the game to the window's own loop for `ms` of real time (real clock, input and
  // presents), as a player would leave it. Returns an error message, empty on success.
  virtual std::string live(int /*ms*/) { return "this host has no window to run"; }
};

// Runs QA scripts: one command a line, '#' comments. Paths are dotted instance names from the
// game root, or from the stage when they begin with "stage.".
class ScriptRunner {
 public:
  struct Failure {
    int line = 0;
    std::string message;
  };
  // A command gets its arguments (the rest of the line split at blanks, and the raw rest) and
  // throws std::runtime_error to fail the script.
  using Command = std::function<void(const std::vector<std::string>& args, std::string_view rest)>;

  ScriptRunner(Runtime& runtime, Clip& root, ScriptHost* host, std::ostream& out);

  // One line may advance the game at most this far (an hour of game time).
  static constexpr int kMaxWaitMs = 3600000;
  static constexpr int kMaxFrames = 108000;
  // The one command that may follow the game's quitting.
  static constexpr std::string_view kExpectQuit = "expect-quit";

  // Returns the first failure, or nothing when every line ran.
  std::optional<Failure> run(std::string_view script, const std::string& name = "script");
  void addCommand(std::string name, Command command);

  // Resolves a path; null when some part of it is missing. Both throw std::runtime_error for a
  // path with an empty part ("a..b", "a.", ".").
  DisplayObject* resolve(std::string_view path) const;
  DisplayObject& require(std::string_view path) const;
  // Centre of the object's bounds on the stage.
  Point centreOf(const DisplayObject& obj) const;
  std::string describe(std::string_view path) const;

 private:
  void installCommands();
  void tap(Point p);
  void runLine(std::string_view line);

  Runtime& runtime_;
  Clip& root_;
  ScriptHost* host_;
  std::ostream& out_;
  std::map<std::string, Command, std::less<>> commands_;
};

std::string jsonEscape(std::string_view text);
// Shortest decimal form with at most two decimals ("12", "12.5", "-0.33").
std::string formatNumber(double v);

}  // namespace rt

#pragma once

#include <functional>
#include <string>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace rt {

// The debug trace: one line per event. The sink is chosen once at start-up.
using TraceSink = std::function<void(std::string_view line)>;

// Control characters in `line` but the tab (some lines indent with it) are written escaped
// (\n, \r, \xNN): one call, one line.
void trace(std::string_view line);
std::string escapeControls(std::string_view text);
void setTraceSink(TraceSink sink);
TraceSink stderrTraceSink();
TraceSink stdoutTraceSink();
// Appends to `path`; falls back to stderr (with a note) when the file cannot be opened.
TraceSink fileTraceSink(const std::string& path);
// Appends to `path` and keeps it under `maxBytes`: when a line would pass it, the file becomes
// `path`.1 (replacing an older one) and a new file starts. Its folder is made if missing. Null
// when the file cannot be opened (the caller chooses what then).
TraceSink rotatingTraceSink(const std::string& path, size_t maxBytes);

// Collects trace lines for the lifetime of the object (tests), restoring the previous sink after.
class TraceCapture {
 public:
  TraceCapture();
  ~TraceCapture();
  TraceCapture(const TraceCapture&) = delete;
  TraceCapture& operator=(const TraceCapture&) = delete;

  const std::vector<std::string>& lines() const { return lines_; }
  bool contains(std::string_view fragment) const;
  void clear() { lines_.clear(); }

 private:
  std::vector<std::string> lines_;
  TraceSink previous_;
};

// Hands every trace line to `watch` and on to the sink in use, for the lifetime of the object.
class TraceTap {
 public:
  explicit TraceTap(TraceSink watch);
  ~TraceTap();
  TraceTap(const TraceTap&) = delete;
  TraceTap& operator=(const TraceTap&) = delete;

 private:
  TraceSink previous_;
};

// How guarded() begins the line it traces for an exception that ended a handler.
inline constexpr std::string_view kHandlerErrorPrefix = "Error in ";
// ... and for a RefusedAnswer: the game did what it should, the outside answer was bad.
inline constexpr std::string_view kRefusedAnswerPrefix = "Refused in ";

// Raised where an answer from outside (a service, a download) is refused as the game is meant
// to refuse it: it ends the handler like any error, but is no fault of the game (the monkey and
// the QA runs against a faulty service tell the two apart by the traced line).
struct RefusedAnswer : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Runs `fn`, tracing and swallowing any exception: an error in a handler ends that handler only.
void guarded(std::string_view where, const std::function<void()>& fn);

}  // namespace rt

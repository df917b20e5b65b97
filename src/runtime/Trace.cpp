/*
 * Sends debug lines to one process-wide sink, a function object that trace() looks up for each
 * line. TraceCapture and TraceTap save the sink in place, install their own and put the saved one
 * back when destroyed, so nested ones must end in the reverse order of their creation. Exceptions
 * swallowed by guarded() come out through the same sink.
 */
#include "runtime/Trace.h"

#include <cstdio>
#include <exception>
#include <memory>

namespace rt {
namespace {

// Built on first use, so a trace during static initialisation already finds a sink.
TraceSink& currentSink() {
  static TraceSink sink = stderrTraceSink();
  return sink;
}

TraceSink streamSink(FILE* stream) {
  return [stream](std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
  };
}

}  // namespace

void trace(std::string_view line) {
  // An empty sink drops the line.
  if (auto& sink = currentSink()) sink(line);
}

void setTraceSink(TraceSink sink) { currentSink() = std::move(sink); }

TraceSink stderrTraceSink() { return streamSink(stderr); }
TraceSink stdoutTraceSink() { return streamSink(stdout); }

TraceSink fileTraceSink(const std::string& path) {
  std::shared_ptr<FILE> file(std::fopen(path.c_str(), "a"), [](FILE* f) {
    if (f) std::fclose(f);
  });
  if (!file) {
    std::fprintf(stderr, "trace: cannot open %s, tracing to stderr\n", path.c_str());
    return stderrTraceSink();
  }
  // The captured shared_ptr keeps the file open until the last copy of this sink is gone;
  // std::function needs a copyable capture.
  return [file](std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), file.get());
    std::fputc('\n', file.get());
    std::fflush(file.get());
  };
}

TraceCapture::TraceCapture() : previous_(currentSink()) {
  // Captured lines are kept here and not passed on to the previous sink.
  currentSink() = [this](std::string_view line) { lines_.emplace_back(line); };
}

TraceCapture::~TraceCapture() { currentSink() = std::move(previous_); }

bool TraceCapture::contains(std::string_view fragment) const {
  for (const auto& l : lines_)
    if (l.find(fragment) != std::string::npos) return true;
  return false;
}

TraceTap::TraceTap(TraceSink watch) : previous_(currentSink()) {
  currentSink() = [this, watch = std::move(watch)](std::string_view line) {
    watch(line);
    if (previous_) previous_(line);
  };
}

TraceTap::~TraceTap() { currentSink() = std::move(previous_); }

void guarded(std::string_view where, const std::function<void()>& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    trace(std::string(kHandlerErrorPrefix) + std::string(where) + ": " + e.what());
  } catch (...) {
    trace(std::string(kHandlerErrorPrefix) + std::string(where) + ": unknown exception");
  }
}

}  // namespace rt

/*
 * Passes each debug line, its control characters escaped, to one process-wide sink held in
 * currentSink(). The sink factories return closures that write a line, add a newline and flush, so
 * lines already traced outlive a crash of the process. TraceCapture and TraceTap replace that
 * shared sink and later put back the one they found, so overlapping ones must end in reverse
 * order. guarded() reports exceptions through the same path.
 */
#include "runtime/Trace.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>

namespace rt {
namespace {

// Built on first use, so code that traces during static initialisation finds a working sink.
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

bool hasControl(std::string_view line) {
  // Unsigned, because UTF-8 bytes from 0x80 up would be negative as signed chars and pass for
  // control characters.
  for (unsigned char c : line)
    if ((c < 0x20 && c != '\t') || c == 0x7f) return true;
  return false;
}

}  // namespace

std::string escapeControls(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size() + 8);
  for (unsigned char c : text) {
    if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if ((c < 0x20 && c != '\t') || c == 0x7f) {
      out += "\\x";
      // One hex digit per half byte: 0x1b gives 1 and 11, written as \x1b.
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

void trace(std::string_view line) {
  auto& sink = currentSink();
  if (!sink) return;
  // A value from outside with a line break would otherwise split the line, or forge a second one.
  if (hasControl(line)) sink(escapeControls(line));
  else sink(line);
}

void setTraceSink(TraceSink sink) { currentSink() = std::move(sink); }

TraceSink stderrTraceSink() { return streamSink(stderr); }
TraceSink stdoutTraceSink() { return streamSink(stdout); }

TraceSink fileTraceSink(const std::string& path) {
  // shared_ptr runs a custom deleter even for a null pointer, hence the test before fclose.
  std::shared_ptr<FILE> file(std::fopen(path.c_str(), "a"), [](FILE* f) {
    if (f) std::fclose(f);
  });
  if (!file) {
    std::fprintf(stderr, "trace: cannot open %s, tracing to stderr\n", path.c_str());
    return stderrTraceSink();
  }
  return [file](std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), file.get());
    std::fputc('\n', file.get());
    std::fflush(file.get());
  };
}

TraceSink rotatingTraceSink(const std::string& path, size_t maxBytes) {
  struct Log {
    std::string path;
    size_t max;
    FILE* file = nullptr;
    size_t size = 0;
    ~Log() {
      if (file) std::fclose(file);
    }
    bool open() {
      file = std::fopen(path.c_str(), "a");
      if (!file) return false;
      // Append mode need not start at the end, so seek there before ftell reports the size already
      // on disk.
      std::fseek(file, 0, SEEK_END);
      const long at = std::ftell(file);
      size = at > 0 ? static_cast<size_t>(at) : 0;
      return true;
    }
  };
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  // Opened only once it is in its shared place: a copy of an open Log would close the same FILE
  // twice.
  auto log = std::make_shared<Log>(Log{path, maxBytes});
  if (!log->open()) return nullptr;
  return [log](std::string_view line) {
    // The 1 is the newline: with max 100 and size 90, a 9-byte line still fits and a 10-byte one
    // rotates. An empty file takes even an oversized line.
    if (log->size > 0 && log->size + line.size() + 1 > log->max) {
      std::fclose(log->file);
      log->file = nullptr;
      std::error_code ignored;
      std::filesystem::rename(log->path, log->path + ".1", ignored);
      if (!log->open()) return;
    }
    if (!log->file) return;
    std::fwrite(line.data(), 1, line.size(), log->file);
    std::fputc('\n', log->file);
    std::fflush(log->file);
    log->size += line.size() + 1;
  };
}

TraceCapture::TraceCapture() : previous_(currentSink()) {
  currentSink() = [this](std::string_view line) { lines_.emplace_back(line); };
}

TraceCapture::~TraceCapture() { currentSink() = std::move(previous_); }

bool TraceCapture::contains(std::string_view fragment) const {
  for (const auto& l : lines_)
    if (l.find(fragment) != std::string::npos) return true;
  return false;
}

TraceTap::TraceTap(TraceSink watch) : previous_(currentSink()) {
  // `watch` must be callable and must not call trace() itself, which would come back here without
  // end.
  currentSink() = [this, watch = std::move(watch)](std::string_view line) {
    watch(line);
    if (previous_) previous_(line);
  };
}

TraceTap::~TraceTap() { currentSink() = std::move(previous_); }

void guarded(std::string_view where, const std::function<void()>& fn) {
  // RefusedAnswer is itself a std::exception, so its handler has to come first.
  try {
    fn();
  } catch (const RefusedAnswer& e) {
    trace(std::string(kRefusedAnswerPrefix) + std::string(where) + ": " + e.what());
  } catch (const std::exception& e) {
    trace(std::string(kHandlerErrorPrefix) + std::string(where) + ": " + e.what());
  } catch (...) {
    trace(std::string(kHandlerErrorPrefix) + std::string(where) + ": unknown exception");
  }
}

}  // namespace rt

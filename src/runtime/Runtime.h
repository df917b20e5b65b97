#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/Application.h"
#include "runtime/Context.h"
#include "runtime/EventDispatcher.h"
#include "runtime/Extensions.h"
#include "runtime/Juggler.h"
#include "runtime/Platform.h"
#include "runtime/PostQueue.h"
#include "runtime/SoundOutput.h"
#include "runtime/Stage.h"
#include "runtime/Time.h"
#include "runtime/images/ImageCodec.h"
#include "runtime/net/GatedUrlOpener.h"
#include "runtime/net/Http.h"
#include "runtime/storage/Storage.h"
#include "runtime/symbols/SymbolLibrary.h"

namespace rt {

struct RuntimeConfig {
  double stageWidth = 1280;
  double stageHeight = 768;
  double frameRate = 30;
};

// The services a runtime is given by its host (the SDL backend, or fakes in tests).
struct RuntimeServices {
  std::unique_ptr<SoundOutput> sound;
  std::unique_ptr<HttpClient> http;
  std::unique_ptr<UrlOpener> urls;
  std::unique_ptr<LocalRecords> records;
  std::unique_ptr<FileStorage> files;
  std::unique_ptr<EmbeddedData> embedded;
  std::unique_ptr<ImageCodec> images;
  DeviceInfo device;
};

// The display runtime: stage, clock and services, advanced from outside. The host calls
// advance() with real elapsed time in a window, or with virtual time headless.
class Runtime {
 public:
  // Hands work to the main thread; false when refused.
  using Poster = std::function<bool(std::function<void()>)>;

  Runtime(RuntimeConfig config, RuntimeServices services);
  // Takes the stage down, refuses posts, stops the services' workers and drops what they
  // posted, in that order: nothing a worker hands over runs or lands after this.
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  Stage& stage() { return *stage_; }
  Juggler& juggler() { return juggler_; }
  Application& app() { return app_; }
  // Dispatches "enterFrame" once per display frame, after playing clips have advanced.
  EventDispatcher& frames() { return frames_; }
  SymbolLibrary& library() { return library_; }
  SoundOutput& sound() { return *services_.sound; }
  HttpClient& http() { return need(services_.http, "http"); }
  // Every address the game opens goes through here, past the gate when the host set one.
  UrlOpener& urls() {
    need(services_.urls, "urls");
    return urlGate_;
  }
  // The host's grown-up check before any address opens; `passed` runs once it is passed.
  void setUrlGate(GatedUrlOpener::Gate gate) { urlGate_.setGate(std::move(gate)); }
  // Runs `fn` as a caller that already passed the gate: the addresses it opens are not asked for
  // again.
  void runPassed(const std::function<void()>& fn) { urlGate_.runPassed(fn); }
  LocalRecords& records() { return need(services_.records, "records"); }
  bool hasRecords() const { return services_.records != nullptr; }
  FileStorage& files() { return need(services_.files, "files"); }
  EmbeddedData& embedded() { return need(services_.embedded, "embedded"); }
  // The native extensions of this platform; the host provides them after construction.
  Extensions& extensions() { return extensions_; }
  // The run's singletons and class-wide values; current while this runtime is the newest alive.
  Context& context() { return context_; }
  ImageCodec& images() { return need(services_.images, "images"); }
  bool hasImages() const { return services_.images != nullptr; }
  const DeviceInfo& device() const { return services_.device; }
  // The host fills in what it learns about the screen once its window exists.
  DeviceInfo& device() { return services_.device; }
  const RuntimeConfig& config() const { return config_; }

  Micros now() const { return juggler_.now(); }
  int64_t timerMs() const { return juggler_.timerMs(); }
  uint64_t frameCount() const { return frameCount_; }

  // Runs everything due in the next `dt`: timed calls at their exact instants, display frames
  // at multiples of 1/frameRate, and work posted from other threads.
  void advance(Micros dt);
  // Advances display frame by display frame until `dt` has passed.
  void advanceFrames(int frames);
  Micros frameDuration() const;

  // Thread-safe: `fn` runs on the main thread at the start of the next advance(). Refused
  // (false, `fn` dropped on the calling thread) once the runtime began to close.
  bool post(std::function<void()> fn);
  bool hasPosted() const;
  // What a worker posts through: it holds the queue, not the runtime, so a post that comes
  // after the runtime is gone is refused instead of landing in freed memory.
  Poster poster() const;

 private:
  template <class T>
  static T& need(const std::unique_ptr<T>& service, const char* name) {
    if (!service) throw std::logic_error(std::string("runtime has no ") + name + " service");
    return *service;
  }
  void runPosted();
  void frame();
  Micros frameTime(uint64_t index) const;

  RuntimeConfig config_;
  RuntimeServices services_;
  GatedUrlOpener urlGate_{services_.urls};
  SymbolLibrary library_;
  Juggler juggler_;
  Application app_;
  EventDispatcher frames_;
  Extensions extensions_;
  std::shared_ptr<Stage> stage_;
  uint64_t frameCount_ = 0;
  std::shared_ptr<PostQueue> posted_ = std::make_shared<PostQueue>();
  // Last, so that it goes first: what it holds may use everything above.
  Context context_;
};

}  // namespace rt

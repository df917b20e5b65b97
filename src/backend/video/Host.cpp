/*
 * Runs the game in real time on one thread. Each step sleeps until an event arrives or work is
 * due, handles the queued events, advances the runtime by the time elapsed and draws. Both loops,
 * run() and runFor(), reset the clock and draw once before their first step, so time spent before
 * them is not played.
 */
#include "backend/video/Host.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace backend {

Host::Host(rt::Runtime& runtime, const PangoTextMetrics& metrics, const WindowOptions& options)
    : runtime_(runtime),
      window_(options, runtime.stage().stageWidth(), runtime.stage().stageHeight()),
      renderer_(window_.sdlRenderer(), metrics),
      capture_(window_.sdlRenderer(), renderer_),
      input_(runtime),
      last_(std::chrono::steady_clock::now()) {
  syncScreen();
}

void Host::syncScreen() {
  int w = 0, h = 0;
  window_.outputSize(w, h);
  if (w > 0 && h > 0) runtime_.stage().setScreenSize(w, h);
}

rt::Micros Host::untilNextWork() const {
  // Posted work is due at once, so the step must not sleep.
  if (runtime_.hasPosted()) return rt::Micros(0);
  const rt::Runtime& r = runtime_;
  double frameRate = r.config().frameRate;
  // Display frames fall at k / frameRate seconds, as the runtime counts them.
  auto nextFrame = rt::Micros(static_cast<int64_t>(static_cast<double>(r.frameCount() + 1) * 1e6 / frameRate));
  rt::Micros next = std::min(nextFrame, runtime_.juggler().nextDue());
  // Overdue work gives zero, not a negative wait.
  return std::max(rt::Micros(0), next - r.now());
}

void Host::handle(const SDL_Event& event) {
  // The window's own key: the game never hears it (any other key would mute it).
  if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F11) {
    // Holding the key sends repeats, which would flip the mode back and forth.
    if (!event.key.repeat) window_.toggleFullScreen();
    return;
  }
  if (event.type == SDL_WINDOWEVENT &&
      (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || event.window.event == SDL_WINDOWEVENT_EXPOSED)) {
    // The event still goes on to the input below.
    renderer_.invalidate();
    syncScreen();
  }
  if (event.type == SDL_RENDER_TARGETS_RESET || event.type == SDL_RENDER_DEVICE_RESET)
    renderer_.targetsLost(event.type == SDL_RENDER_DEVICE_RESET);
  input_.handle(event, window_.mapping(runtime_.stage().screenRect()));
}

void Host::render() {
  int w = 0, h = 0;
  window_.outputSize(w, h);
  // A window without area has nothing to draw to.
  if (w <= 0 || h <= 0) return;
  runtime_.stage().setScreenSize(w, h);
  // Presents only when compose() reports true.
  if (renderer_.compose(runtime_.stage(), w, h)) renderer_.present(w, h);
}

void Host::step() { step(1000); }

void Host::step(int maxWaitMs) {
  auto wait = untilNextWork();
  // Rounded up, so 1500 microseconds wait 2 ms; rounding down would wake early and spin until the
  // work is due. The limit applies before the narrowing to int.
  int waitMs = static_cast<int>(std::min<int64_t>((wait.count() + 999) / 1000, maxWaitMs));
  SDL_Event event;
  if (SDL_WaitEventTimeout(&event, waitMs)) {
    // One event ends the wait, then the rest of the queue is drained, so the runtime advances once
    // for all of them.
    handle(event);
    while (SDL_PollEvent(&event)) handle(event);
  }
  auto now = std::chrono::steady_clock::now();
  auto dt = std::chrono::duration_cast<rt::Micros>(now - last_);
  last_ = now;
  // After a long stall the time beyond kMaxStep is dropped, not caught up later, because last_ has
  // already moved on.
  runtime_.advance(std::min(dt, kMaxStep));
  input_.syncCursor();
  render();
}

void Host::run() {
  last_ = std::chrono::steady_clock::now();
  input_.syncCursor();
  render();
  while (!runtime_.app().exitRequested()) step();
}

void Host::runFor(std::chrono::milliseconds duration) {
  const auto end = std::chrono::steady_clock::now() + duration;
  last_ = std::chrono::steady_clock::now();
  input_.syncCursor();
  render();
  for (auto now = last_; now < end && !runtime_.app().exitRequested(); now = std::chrono::steady_clock::now()) {
    // Rounded up so that a rest of 0.4 ms still waits 1 ms instead of spinning with zero waits.
    auto left = std::chrono::ceil<std::chrono::milliseconds>(end - now).count();
    step(static_cast<int>(std::clamp<int64_t>(left, 0, 1000)));
  }
}

std::string Host::live(int ms) {
  runFor(std::chrono::milliseconds(ms));
  return {};
}

std::string Host::screenshot(const std::string& path) { return capture_.savePng(runtime_.stage(), path); }

std::string Host::tapScreen(rt::Point stage) {
  pushTap(window_.mapping(runtime_.stage().screenRect()), stage, SDL_GetWindowID(window_.sdlWindow()));
  // Goes through handle(), so window events queued with the tap get their usual treatment too.
  SDL_Event event;
  while (SDL_PollEvent(&event)) handle(event);
  return {};
}

}  // namespace backend

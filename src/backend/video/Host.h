#pragma once

#include <chrono>
#include <memory>

#include "backend/text/PangoTextMetrics.h"
#include "backend/video/Input.h"
#include "backend/video/Renderer.h"
#include "backend/video/StageCapture.h"
#include "backend/video/Window.h"
#include "runtime/Runtime.h"
#include "runtime/qa/ScriptRunner.h"

namespace backend {

// The window's main loop: events, the runtime advanced by real elapsed time, and a frame
// composed and presented only when something changed. Between frames it sleeps in
// SDL_WaitEventTimeout, so a still screen costs next to nothing.
class Host : public rt::ScriptHost {
 public:
  Host(rt::Runtime& runtime, const PangoTextMetrics& metrics, const WindowOptions& options);

  // Runs until the application asks to exit.
  void run();
  // One turn of the loop: waits for an event or the next due work, then advances and renders.
  void step();
  // The loop for `duration` of real time, or until the application asks to exit.
  void runFor(std::chrono::milliseconds duration);
  // Time until the runtime's next display frame or timed call.
  rt::Micros untilNextWork() const;

  std::string screenshot(const std::string& path) override;
  std::string tapScreen(rt::Point stage) override;
  std::string live(int ms) override;

  Window& window() { return window_; }
  Renderer& renderer() { return renderer_; }

 private:
  void handle(const SDL_Event& event);
  // One turn of the loop that waits at most `maxWaitMs` for work.
  void step(int maxWaitMs);
  void render();
  // Tells the stage the size of the window's output.
  void syncScreen();

  // A longer gap (a stall, a suspended laptop) slows the game down instead of skipping ahead.
  static constexpr rt::Micros kMaxStep{100'000};

  rt::Runtime& runtime_;
  Window window_;
  Renderer renderer_;
  StageCapture capture_;
  Input input_;
  std::chrono::steady_clock::time_point last_;
};

}  // namespace backend

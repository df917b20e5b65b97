#pragma once

#include "backend/text/PangoTextMetrics.h"
#include "backend/video/Input.h"
#include "backend/video/Renderer.h"
#include "backend/video/StageCapture.h"
#include "backend/video/Window.h"
#include "runtime/Runtime.h"
#include "runtime/qa/ScriptRunner.h"

namespace backend {

// Runs the runtime without a display: an offscreen window on the same OpenGL path as a real
// one, time advanced virtually by the caller, and rendering only for screenshots.
class HeadlessHost : public rt::ScriptHost {
 public:
  // A window other than the stage's size lays the game out for a screen of that size (and
  // tests the mapping of pointer coordinates).
  HeadlessHost(rt::Runtime& runtime, const PangoTextMetrics& metrics, int windowWidth = 0, int windowHeight = 0);

  // Delivers queued SDL events (tests push real ones) to the runtime.
  void pumpEvents();
  // Pumps events, then advances the runtime by `dt` of virtual time.
  void advance(rt::Micros dt);

  std::string screenshot(const std::string& path) override;
  std::string tapScreen(rt::Point stage) override;
  SdlSurfacePtr capture(std::string& error) { return capture_.capture(runtime_.stage(), error); }

  Window& window() { return window_; }
  Renderer& renderer() { return renderer_; }

 private:
  rt::Runtime& runtime_;
  Window window_;
  Renderer renderer_;
  StageCapture capture_;
  Input input_;
};

}  // namespace backend

#pragma once

#include <string>

#include "backend/video/StageMapping.h"
#include "runtime/Platform.h"

struct SDL_Window;
struct SDL_Renderer;

namespace backend {

struct WindowOptions {
  // SDL's offscreen video driver with OpenGL on Mesa's software rasteriser: no display needed.
  bool headless = false;
  // A window of this size; 0 x 0 is full screen (headless: the stage's size).
  int width = 0;
  int height = 0;
  std::string title = "Sudsy";
  // The window's class (X11) or application id (Wayland), which the desktop matches with the
  // desktop entry's StartupWMClass and name; empty leaves SDL's default, the program's name.
  std::string desktopId;
  // A PNG for the window's icon; a missing or unreadable one is traced and the window has none.
  std::string iconFile;
};

// The window and its SDL renderer. Prefers SDL's OpenGL renderer, the same path on a GPU and
// headless; falls back to the software renderer, with the reason in the trace.
class Window {
 public:
  Window(const WindowOptions& options, double stageWidth, double stageHeight);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  SDL_Window* sdlWindow() const { return window_; }
  SDL_Renderer* sdlRenderer() const { return renderer_; }
  const std::string& rendererName() const { return rendererName_; }
  bool openGL() const { return rendererName_ == "opengl"; }
  bool headless() const { return headless_; }

  // Pointer coordinates are window coordinates; rendering is in output pixels (more on high-DPI
  // screens), both laid over `screen`, the part of stage space the screen shows.
  StageMapping mapping(const rt::Rect& screen) const;
  void outputSize(int& width, int& height) const;
  // Full screen to a window of the stage's size and back (F11, as desktop programs do).
  void toggleFullScreen();
  // The screen's size and density as the device reports them.
  void describeScreen(rt::DeviceInfo& device) const;
  // The process ends right after this window: its end leaves the renderer, the window and the
  // GL context to the system, which frees them with the process (by hand it took a twentieth
  // of a headless start-up).
  void leaveToProcessEnd() { leaveToProcessEnd_ = true; }

 private:
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::string rendererName_;
  double stageWidth_, stageHeight_;
  bool headless_;
  bool leaveToProcessEnd_ = false;
};

}  // namespace backend

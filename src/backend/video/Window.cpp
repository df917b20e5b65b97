/*
 * Starts SDL's video, opens the window and picks a renderer, all in the constructor, so a Window
 * that exists has both. Each stage has one fallback: a window without OpenGL, then a software
 * renderer; when the fallback fails too, the constructor throws. SDL reads the hints and
 * environment values at start-up, so they are set before the video starts. The remaining methods
 * work on that window and renderer and report sizes in window coordinates or output pixels.
 */
#include "backend/video/Window.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>

#include <stdexcept>

#include "runtime/Trace.h"

namespace backend {

Window::Window(const WindowOptions& options, double stageWidth, double stageHeight)
    : stageWidth_(stageWidth), stageHeight_(stageHeight), headless_(options.headless) {
  // Override priority beats a video driver named in the environment. The render driver hint below
  // has normal priority, so there the environment wins.
  if (headless_) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
  // Batching is off by default once a driver is named; the compositor relies on it.
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  // Touches arrive as finger events; mouse events synthesised from them would be a second pointer.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  // Read when the video starts; a value the user set wins.
  if (!options.desktopId.empty()) {
    ::setenv("SDL_VIDEO_X11_WMCLASS", options.desktopId.c_str(), 0);
    ::setenv("SDL_VIDEO_WAYLAND_WMCLASS", options.desktopId.c_str(), 0);
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    throw std::runtime_error(std::string("video: cannot start SDL video: ") + SDL_GetError());

  // Both sides must be positive: 800 x 0 counts as no size and takes the stage's, with fractions
  // cut off.
  bool windowed = options.width > 0 && options.height > 0;
  int w = windowed ? options.width : static_cast<int>(stageWidth);
  int h = windowed ? options.height : static_cast<int>(stageHeight);
  Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
  if (!headless_) flags |= windowed ? SDL_WINDOW_RESIZABLE : SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                             flags | SDL_WINDOW_OPENGL);
  if (!window_) {
    rt::trace(std::string("video: no OpenGL window (") + SDL_GetError() + "), trying without OpenGL");
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  }
  // The destructor does not run when a constructor throws, so what was started is undone here. The
  // error text is copied first, since SDL calls made while quitting may replace it.
  if (!window_) {
    std::string error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw std::runtime_error("video: cannot open a window: " + error);
  }

  if (!headless_ && !options.iconFile.empty()) {
    if (SDL_Surface* icon = IMG_Load(options.iconFile.c_str())) {
      SDL_SetWindowIcon(window_, icon);
      // SDL keeps its own copy of the icon, so the surface can go at once.
      SDL_FreeSurface(icon);
    } else {
      rt::trace("video: no window icon from " + options.iconFile + ": " + IMG_GetError());
    }
  }

  Uint32 rendererFlags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
  if (!headless_) rendererFlags |= SDL_RENDERER_PRESENTVSYNC;
  renderer_ = SDL_CreateRenderer(window_, -1, rendererFlags);
  // Kept before the second attempt, which may replace SDL's error. It stays empty when the first
  // attempt gave a renderer that is not OpenGL.
  std::string reason = renderer_ ? "" : SDL_GetError();
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
  if (!renderer_) {
    std::string error = SDL_GetError();
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw std::runtime_error("video: no renderer: " + error);
  }
  // Zeroed so that a failed query leaves the name null; openGL() is then false.
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer_, &info);
  rendererName_ = info.name ? info.name : "";
  if (!openGL())
    rt::trace("video: using the " + rendererName_ + " renderer, not OpenGL" + (reason.empty() ? "" : ": " + reason));
}

Window::~Window() {
  if (leaveToProcessEnd_) return;
  // The renderer belongs to the window, so it goes first, and the video subsystem last.
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::toggleFullScreen() {
  if (headless_) return;
  // Read before the switch, because the flags differ afterwards. A failed switch leaves size and
  // position alone.
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
    rt::trace(std::string("video: cannot change full screen: ") + SDL_GetError());
    return;
  }
  // A window that began in full screen was created without the resizable flag. Size and position
  // are set only once full screen is left, and any size the user had chosen earlier gives way to
  // the stage's.
  if (full) {
    SDL_SetWindowResizable(window_, SDL_TRUE);
    SDL_SetWindowSize(window_, static_cast<int>(stageWidth_), static_cast<int>(stageHeight_));
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  }
}

StageMapping Window::mapping(const rt::Rect& screen) const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return {stageWidth_, stageHeight_, static_cast<double>(w), static_cast<double>(h), screen};
}

void Window::outputSize(int& width, int& height) const {
  if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) SDL_GetWindowSize(window_, &width, &height);
}

void Window::describeScreen(rt::DeviceInfo& device) const {
  int display = SDL_GetWindowDisplayIndex(window_);
  SDL_DisplayMode mode{};
  // Headless runs, and displays that cannot be queried, use the renderer's output size instead.
  // screenDpi keeps the caller's value unless SDL reports a positive one.
  if (!headless_ && display >= 0 && SDL_GetDesktopDisplayMode(display, &mode) == 0 && mode.w > 0) {
    device.screenWidthPx = mode.w;
    device.screenHeightPx = mode.h;
    float ddpi = 0;
    if (SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi > 0) device.screenDpi = ddpi;
  } else {
    int w = 0, h = 0;
    outputSize(w, h);
    device.screenWidthPx = w;
    device.screenHeightPx = h;
  }
}

}  // namespace backend

#include "backend/video/WindowCopy.h"

#include <SDL.h>

#include <cstring>

namespace backend {
namespace {

// EGL_EXT_buffer_age and GLX_EXT_buffer_age, looked up at run time: the window may be on either.
constexpr int kEglBufferAge = 0x313D;
constexpr int kEglDraw = 0x3059;
constexpr int kEglExtensions = 0x3055;
constexpr int kGlxBackBufferAge = 0x20F4;

// Matches whole words of a space-separated list, so a longer extension name that merely begins
// with `word` does not count. A null list holds nothing.
bool hasWord(const char* list, const char* word) {
  if (!list) return false;
  size_t n = std::strlen(word);
  for (const char* p = list; (p = std::strstr(p, word)); p += n)
    if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
  return false;
}

int eglAge() {
  using GetPtr = void* (*)();
  auto getDisplay = reinterpret_cast<GetPtr>(SDL_GL_GetProcAddress("eglGetCurrentDisplay"));
  auto getSurface = reinterpret_cast<void* (*)(int)>(SDL_GL_GetProcAddress("eglGetCurrentSurface"));
  auto queryString = reinterpret_cast<const char* (*)(void*, int)>(SDL_GL_GetProcAddress("eglQueryString"));
  auto querySurface = reinterpret_cast<unsigned (*)(void*, void*, int, int*)>(SDL_GL_GetProcAddress("eglQuerySurface"));
  if (!getDisplay || !getSurface || !queryString || !querySurface) return 0;
  void* display = getDisplay();
  void* surface = display ? getSurface(kEglDraw) : nullptr;
  if (!surface) return 0;
  if (!hasWord(queryString(display, kEglExtensions), "EGL_EXT_buffer_age")) return 0;
  int age = 0;
  return querySurface(display, surface, kEglBufferAge, &age) ? age : 0;
}

int glxAge() {
  using GetPtr = void* (*)();
  auto getContext = reinterpret_cast<GetPtr>(SDL_GL_GetProcAddress("glXGetCurrentContext"));
  auto getDisplay = reinterpret_cast<GetPtr>(SDL_GL_GetProcAddress("glXGetCurrentDisplay"));
  auto getDrawable = reinterpret_cast<unsigned long (*)()>(SDL_GL_GetProcAddress("glXGetCurrentDrawable"));
  auto queryExtensions = reinterpret_cast<const char* (*)(void*, int)>(SDL_GL_GetProcAddress("glXQueryExtensionsString"));
  auto queryDrawable = reinterpret_cast<void (*)(void*, unsigned long, int, unsigned*)>(SDL_GL_GetProcAddress("glXQueryDrawable"));
  // getContext() is called last, once its pointer is known to be non-null; without a current GLX
  // context none of the other functions is called.
  if (!getContext || !getDisplay || !getDrawable || !queryExtensions || !queryDrawable || !getContext()) return 0;
  void* display = getDisplay();
  unsigned long drawable = getDrawable();
  if (!display || !drawable) return 0;
  // The screen number only picks the extension list of that screen; SDL uses the default one.
  if (!hasWord(queryExtensions(display, 0), "GLX_EXT_buffer_age")) return 0;
  // queryDrawable returns no status, so the age starts at 0 and stays unknown if the call writes
  // nothing.
  unsigned age = 0;
  queryDrawable(display, drawable, kGlxBackBufferAge, &age);
  return static_cast<int>(age);
}

bool openGL(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  return SDL_GetRendererInfo(renderer, &info) == 0 && info.name && std::strcmp(info.name, "opengl") == 0;
}

// SDL's X11 driver makes GLX contexts unless told to use EGL; its other drivers use EGL.
bool onGlx() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && std::strcmp(driver, "x11") == 0 && !SDL_GetHintBoolean(SDL_HINT_VIDEO_X11_FORCE_EGL, SDL_FALSE);
}

bool glxHas(const char* extension) {
  using GetPtr = void* (*)();
  auto getDisplay = reinterpret_cast<GetPtr>(SDL_GL_GetProcAddress("glXGetCurrentDisplay"));
  auto queryExtensions = reinterpret_cast<const char* (*)(void*, int)>(SDL_GL_GetProcAddress("glXQueryExtensionsString"));
  void* display = getDisplay ? getDisplay() : nullptr;
  return display && queryExtensions && hasWord(queryExtensions(display, 0), extension);
}

}  // namespace

WindowCopy::WindowCopy(SDL_Renderer* renderer) : renderer_(renderer) {
  const char* driver = SDL_GetCurrentVideoDriver();
  // The offscreen driver draws into one EGL pbuffer, which presenting does not touch.
  gl_ = openGL(renderer);
  glx_ = onGlx();
  singleBuffer_ = driver && std::strcmp(driver, "offscreen") == 0 && gl_;
  // The renderer's context is current once it exists. A buffer age, where there is one, keeps
  // the usual swaps (and their vsync).
  if (!singleBuffer_ && gl_ && glx_ && !glxHas("GLX_EXT_buffer_age") && glxHas("GLX_MESA_copy_sub_buffer")) {
    copySubBuffer_ = reinterpret_cast<CopySubBuffer>(SDL_GL_GetProcAddress("glXCopySubBufferMESA"));
    getDisplay_ = reinterpret_cast<GetDisplay>(SDL_GL_GetProcAddress("glXGetCurrentDisplay"));
    getDrawable_ = reinterpret_cast<GetDrawable>(SDL_GL_GetProcAddress("glXGetCurrentDrawable"));
  }
}

int WindowCopy::backBufferAge(int width, int height) const {
  if (singleBuffer_) return 1;
  if (copySubBuffer_) return width == keptWidth_ && height == keptHeight_ ? 1 : 0;
  if (!gl_) return 0;
  return glx_ ? glxAge() : eglAge();
}

void WindowCopy::present(const Damage& changed, int width, int height) {
  lastPresented_ = 0;
  void* display = nullptr;
  unsigned long drawable = 0;
  if (copySubBuffer_ && width == keptWidth_ && height == keptHeight_) {
    // Runs the frame's batched drawing, with the renderer's context current.
    SDL_RenderFlush(renderer_);
    display = getDisplay_ ? getDisplay_() : nullptr;
    drawable = getDrawable_ ? getDrawable_() : 0;
  }
  if (!display || !drawable) {
    SDL_RenderPresent(renderer_);
    // The driver takes the window's size at a swap; until then the age was unknown, so this
    // frame went through the target, drawn whole.
    keptWidth_ = width;
    keptHeight_ = height;
    return;
  }
  if (changed.full) {
    copySubBuffer_(display, drawable, 0, 0, width, height);
    lastPresented_ = int64_t{width} * height;
    return;
  }
  // GL's rows count from the bottom.
  for (const PixelRect& r : changed.rects) {
    copySubBuffer_(display, drawable, r.x0, height - r.y1, r.x1 - r.x0, r.y1 - r.y0);
    lastPresented_ += r.area();
  }
}

Damage WindowCopy::lacking(const Damage& changed, int width, int height, int age) {
  // Changes recorded at another size do not describe this window, so a resize drops them. Only the
  // entry pushed below is left then, and an age above 1 gives a whole copy.
  if (width != width_ || height != height_) history_.clear();
  width_ = width;
  height_ = height;
  history_.push_front(changed);
  if (history_.size() > kHistory) history_.pop_back();

  // The back buffer lacks what changed in the `age` frames since it was drawn.
  size_t frames = static_cast<size_t>(std::max(0, age));
  Damage result;
  // Age 3 joins entries 0 to 2; age 5 lies beyond the four entries kept and gives a whole copy, as
  // 0 does. A full entry among those joined also makes the result full and ends the loop.
  result.full = frames == 0 || frames > history_.size();
  std::vector<PixelRect> rects;
  for (size_t i = 0; i < frames && !result.full; ++i) {
    result.full = history_[i].full;
    rects.insert(rects.end(), history_[i].rects.begin(), history_[i].rects.end());
  }
  if (!result.full) result.rects = DamageTracker::merge(std::move(rects), width, height, DamageTracker::kMaxRects);
  return result;
}

void WindowCopy::copy(SDL_Texture* target, int width, int height, const Damage& changed) {
  Damage stale = lacking(changed, width, height, backBufferAge(width, height));
  SDL_SetRenderTarget(renderer_, nullptr);
  if (stale.full) {
    SDL_RenderCopy(renderer_, target, nullptr, nullptr);
    lastCopied_ = int64_t{width} * height;
  } else {
    lastCopied_ = 0;
    for (const PixelRect& r : stale.rects) {
      SDL_Rect area{r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0};
      SDL_RenderCopy(renderer_, target, &area, &area);
      lastCopied_ += r.area();
    }
  }
  copied_ = std::move(stale);
}

}  // namespace backend

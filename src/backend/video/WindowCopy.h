#pragma once

#include <deque>

#include "backend/video/DamageTracker.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace backend {

// Copies the composition target 1:1 into the window's back buffer before a present. When the
// back buffer is known to hold an earlier frame (the buffer age of EGL/GLX, or the offscreen
// driver's single pbuffer, which presenting leaves alone), only what changed since that frame
// is copied; otherwise all of it.
class WindowCopy {
 public:
  static constexpr size_t kHistory = 4;

  explicit WindowCopy(SDL_Renderer* renderer);

  // `changed`: what the target's pixels changed by since the previous copy. The window is the
  // render target afterwards.
  void copy(SDL_Texture* target, int width, int height, const Damage& changed);
  // Pixels copied by the last copy().
  int64_t lastCopiedPixels() const { return lastCopied_; }

 private:
  // How many presents ago the back buffer's content was drawn; 0 when unknown.
  int backBufferAge() const;

  SDL_Renderer* renderer_;
  bool singleBuffer_ = false;
  std::deque<Damage> history_;  // what each recent copy changed, the newest first
  int width_ = 0, height_ = 0;
  int64_t lastCopied_ = 0;
};

}  // namespace backend

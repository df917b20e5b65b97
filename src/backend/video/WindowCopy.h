#pragma once

#include <deque>

#include "backend/video/DamageTracker.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace backend {

// Knows what the window's back buffer lacks of the frame about to be presented, and copies the
// composition target 1:1 into it. When the back buffer is known to hold an earlier frame (the
// buffer age of EGL/GLX, or the offscreen driver's single pbuffer, which presenting leaves
// alone), it lacks only what changed since that frame; otherwise all of it.
class WindowCopy {
 public:
  static constexpr size_t kHistory = 4;

  explicit WindowCopy(SDL_Renderer* renderer);

  // How many presents ago the back buffer's content was drawn; 0 when unknown.
  int backBufferAge() const;
  // What the back buffer, `age` presents old, lacks of a frame that changed by `changed` since
  // the previous present (whole when the age is unknown or older than the history). Counts as
  // the next present: call it once for each frame that will be presented.
  Damage lacking(const Damage& changed, int width, int height, int age);
  // `changed`: what the target's pixels changed by since the previous copy. The window is the
  // render target afterwards.
  void copy(SDL_Texture* target, int width, int height, const Damage& changed);
  // Pixels copied by the last copy().
  int64_t lastCopiedPixels() const { return lastCopied_; }
  // Nothing is known of the back buffer's past any more.
  void forget() { history_.clear(); }

 private:
  SDL_Renderer* renderer_;
  bool singleBuffer_ = false;
  std::deque<Damage> history_;  // what each recent copy changed, the newest first
  int width_ = 0, height_ = 0;
  int64_t lastCopied_ = 0;
};

}  // namespace backend

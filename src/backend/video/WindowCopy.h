#pragma once

#include <deque>

#include "backend/video/DamageTracker.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace backend {

// Knows what the window's back buffer lacks of the frame about to be presented, copies the
// composition target 1:1 into it, and presents it. When the back buffer is known to hold an
// earlier frame (the buffer age of EGL/GLX, or the offscreen driver's single pbuffer, which
// presenting leaves alone), it lacks only what changed since that frame; otherwise all of it.
// Without a buffer age on GLX (Mesa's software GL on X11), GLX_MESA_copy_sub_buffer presents
// only the changed rectangles and never swaps, so the back buffer keeps the last frame.
class WindowCopy {
 public:
  static constexpr size_t kHistory = 4;

  explicit WindowCopy(SDL_Renderer* renderer);

  // How many presents ago the back buffer's content was drawn for an output of `width` x
  // `height`; 0 when unknown.
  int backBufferAge(int width, int height) const;
  // What the back buffer, `age` presents old, lacks of a frame that changed by `changed` since
  // the previous present (whole when the age is unknown or older than the history). Counts as
  // the next present: call it once for each frame that will be presented.
  Damage lacking(const Damage& changed, int width, int height, int age);
  // `changed`: what the target's pixels changed by since the previous copy. The window is the
  // render target afterwards.
  void copy(SDL_Texture* target, int width, int height, const Damage& changed);
  // Shows the back buffer's frame, which differs from the last one shown by `changed`: swapped
  // whole, or only `changed` copied to the window when the back buffer is kept.
  void present(const Damage& changed, int width, int height);
  // Whether presenting copies rectangles and keeps the back buffer.
  bool keepsBackBuffer() const { return copySubBuffer_ != nullptr; }
  // What the last copy() changed in the back buffer.
  const Damage& lastCopy() const { return copied_; }
  // Pixels copied by the last copy(), and by the last present() (0 for a swap).
  int64_t lastCopiedPixels() const { return lastCopied_; }
  int64_t lastPresentedPixels() const { return lastPresented_; }
  // Nothing is known of the back buffer's past any more.
  void forget() { history_.clear(); }

 private:
  using CopySubBuffer = void (*)(void* display, unsigned long drawable, int x, int y, int width, int height);
  using GetDisplay = void* (*)();
  using GetDrawable = unsigned long (*)();

  SDL_Renderer* renderer_;
  bool gl_ = false;   // the renderer draws with OpenGL
  bool glx_ = false;  // its contexts are GLX ones
  bool singleBuffer_ = false;
  CopySubBuffer copySubBuffer_ = nullptr;
  GetDisplay getDisplay_ = nullptr;
  GetDrawable getDrawable_ = nullptr;
  // The output size the kept back buffer was last swapped at: the driver takes a new size only
  // at a swap, so at any other it holds nothing known.
  int keptWidth_ = 0, keptHeight_ = 0;
  int64_t lastPresented_ = 0;
  Damage copied_;
  std::deque<Damage> history_;  // what each recent copy changed, the newest first
  int width_ = 0, height_ = 0;
  int64_t lastCopied_ = 0;
};

}  // namespace backend

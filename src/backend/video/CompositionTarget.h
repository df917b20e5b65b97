#pragma once

#include <cstdint>

#include "backend/video/DamageTracker.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace backend {

// A render target texture that keeps the composed stage between frames, so a frame redraws only
// what changed (the tracker knows what its pixels show).
class CompositionTarget {
 public:
  explicit CompositionTarget(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~CompositionTarget();
  CompositionTarget(const CompositionTarget&) = delete;
  CompositionTarget& operator=(const CompositionTarget&) = delete;

  // A texture of `width` x `height`, made anew (contents unknown) when the size differs or it
  // was lost; null when none can be made.
  SDL_Texture* prepare(int width, int height);
  // Its pixels are gone (targets reset) or doubtful: the next frame is composed whole.
  void lose();
  // The texture itself is gone (device reset): made anew by the next prepare().
  void discard();

  SDL_Texture* texture() const { return texture_; }
  int width() const { return width_; }
  int height() const { return height_; }
  DamageTracker& tracker() { return tracker_; }
  // Whether its pixels show the display at `revision`.
  bool shows(uint64_t revision) const { return current_ && revision_ == revision; }
  void showing(uint64_t revision) {
    current_ = true;
    revision_ = revision;
  }
  // Composed since it was last copied to the window, and what changed since.
  bool unpresented = false;
  Damage sinceCopy;
  // The renderer's count of lost targets when this one was last prepared.
  uint64_t resets = 0;

 private:
  SDL_Renderer* renderer_;
  SDL_Texture* texture_ = nullptr;
  int width_ = 0, height_ = 0;
  bool failed_ = false;  // no texture of this size could be made
  bool current_ = false;
  uint64_t revision_ = 0;
  DamageTracker tracker_;
};

}  // namespace backend

#pragma once

namespace backend {

// Keeps SDL's offscreen video and its GL library loaded while it lives, across the headless
// windows made and ended meanwhile. Each window otherwise loads and unloads the GL driver, and
// every load leaves a few kB of the driver's dispatch tables behind: a process that launches the
// game hundreds of times (the monkey) grew by that much at each launch. Where the driver cannot
// be loaded the windows fall back as they always do.
class HeadlessVideo {
 public:
  HeadlessVideo();
  ~HeadlessVideo();
  HeadlessVideo(const HeadlessVideo&) = delete;
  HeadlessVideo& operator=(const HeadlessVideo&) = delete;

 private:
  bool video_ = false;
  bool gl_ = false;
};

}  // namespace backend

/*
 * Writes the parts of a scene that show progress as one line of text, and remembers which lines
 * the current screen has already shown. A missing part prints as "-".
 */
#include "app/autoplay/Progress.h"

namespace autoplay {

std::string progressState(const Scene& scene) {
  std::string s = "hand frame " + (scene.hand.present ? std::to_string(scene.hand.frame) : std::string("-"));
  s += ", hint frame " + (scene.hintFrame ? std::to_string(scene.hintFrame) : std::string("-"));
  s += ", bar ";
  if (scene.bar.present) {
    s += std::to_string(scene.bar.outer);
    if (scene.bar.inner) s += " (" + std::to_string(scene.bar.inner) + "/" + std::to_string(scene.bar.innerTotal) + ")";
  } else {
    s += "-";
  }
  s += ", icons";
  if (scene.iconFrames.empty()) s += " -";
  for (int f : scene.iconFrames) s += " " + std::to_string(f);
  return s;
}

void ProgressWatch::observe(const std::string& screen, const std::string& state, rt::Micros now) {
  if (!started_ || screen != screen_) {
    started_ = true;
    screen_ = screen;
    seen_.clear();
  }
  // Going A, B, A, B renews the time only twice; after that `now - lastNew_` grows until stuck()
  // holds.
  if (seen_.insert(state).second) lastNew_ = now;
}

}  // namespace autoplay

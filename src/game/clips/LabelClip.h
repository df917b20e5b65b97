#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "runtime/Clip.h"

namespace game::clips {

// A clip of the art whose own first frame writes its texts and sets itself up as a button. The
// texts go through the game root's `locTx` where the clip can reach the root (below it, or inside
// a clip that works for it, such as the leave dialog), else through the localization singleton.
class LabelClip : public rt::Clip {
 public:
  struct Text {
    std::string_view field, key;
    int maxLine = 2;
    std::string_view toCase = "caseUp";
  };
  enum class Button {
    None,
    Hand,   // hand cursor
    Whole,  // hand cursor, and taken as a whole under its own name
  };
  LabelClip(std::shared_ptr<const rt::Timeline> timeline, std::vector<Text> texts, Button button, bool stops);

 private:
  void firstFrame();
  std::vector<Text> texts_;
  Button button_;
  bool stops_;
};

}  // namespace game::clips

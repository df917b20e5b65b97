#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace rt {

enum class TextAlign { Left, Center, Right };

struct TextFormat {
  std::string font = "Sans";
  double size = 12;
  bool bold = false;
  uint32_t color = 0x000000;  // 0xRRGGBB
  TextAlign align = TextAlign::Left;
  double leading = 0;  // extra space between lines

  bool operator==(const TextFormat&) const = default;
};

}  // namespace rt

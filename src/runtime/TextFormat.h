#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace rt {

enum class TextAlign { Left, Center, Right };

struct TextFormat {
  // Far beyond any text on a 1280 × 768 stage; fitting counts sizes in whole numbers (and may
  // count below zero where nothing fits).
  static constexpr double kMaxSize = 1000;

  std::string font = "Sans";
  double size = 12;
  bool bold = false;
  uint32_t color = 0x000000;  // 0xRRGGBB
  TextAlign align = TextAlign::Left;
  double leading = 0;  // extra space between lines

  bool operator==(const TextFormat&) const = default;
};

}  // namespace rt

#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Geometry.h"
#include "runtime/TextFormat.h"

namespace rt {

// What a text field asks of the text engine. Measurement and drawing must use the same layout,
// so the window and headless runs share one implementation.
struct TextLayoutRequest {
  std::string_view text;  // plain text, or markup when `html` is set
  bool html = false;
  std::string_view styleSheet;
  const TextFormat* format = nullptr;
  double boxWidth = 0;  // wrap width when wordWrap is set
  bool wordWrap = false;
  bool multiline = false;
  std::string_view lang;  // BCP 47 tag, e.g. "ja" or "ar"
};

struct TextExtent {
  double width = 0;   // widest line, without the field's gutter
  double height = 0;  // sum of line heights
  int lines = 0;
};

class TextMetrics {
 public:
  virtual ~TextMetrics() = default;
  virtual TextExtent measure(const TextLayoutRequest& request) const = 0;
  // Byte offsets in `utf8` where a cursor may stand (grapheme cluster starts), always including
  // 0 and utf8.size(). Stepping through text by these never splits a user-perceived character.
  virtual std::vector<size_t> cursorPositions(std::string_view utf8, std::string_view lang) const = 0;
  // The width of each piece of `request.text` between consecutive `cursors`, as the pieces lie
  // in the one line of their paragraph; a line break is 0 wide. Line breakers sum these instead
  // of laying out every prefix. This fallback measures each piece on its own.
  virtual std::vector<double> advances(const TextLayoutRequest& request, const std::vector<size_t>& cursors) const;

  // The address of the link (<a href>) whose text lies under `p`, a point relative to the
  // laid-out text's top-left corner; empty when there is none (or the engine cannot tell).
  virtual std::string linkAt(const TextLayoutRequest&, Point) const { return {}; }
};

// Deterministic stand-in for unit tests of the runtime: every code point advances 0.6 × size,
// every line is 1.2 × size tall, and each code point is its own cursor position.
class FixedTextMetrics : public TextMetrics {
 public:
  TextExtent measure(const TextLayoutRequest& request) const override;
  std::vector<size_t> cursorPositions(std::string_view utf8, std::string_view lang) const override;
  std::string linkAt(const TextLayoutRequest& request, Point p) const override;
};

}  // namespace rt

#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/TextFormat.h"

namespace backend {

// A font size as written in a style or a <font size>: absolute pixels, or relative to the
// enclosing size (percent, em, or a signed step such as "+2").
struct FontSize {
  enum class Kind { Absolute, Factor, Step };
  Kind kind = Kind::Absolute;
  double value = 0;

  double resolve(double enclosing) const;
  static std::optional<FontSize> parse(std::string_view text);
};

struct TextStyle {
  std::optional<FontSize> size;
  std::optional<uint32_t> color;  // 0xRRGGBB
  std::optional<bool> bold;
  std::optional<bool> italic;
  std::optional<bool> underline;
  std::optional<rt::TextAlign> align;

  // Fields set in `over` replace ours.
  void merge(const TextStyle& over);
};

// The small CSS dialect text fields carry: rules selected by tag ("p"), class (".title") or
// both ("p.title"), with font-size, color, font-weight, font-style, text-decoration and
// text-align (also in their camel-case spellings). Anything else is ignored.
class StyleSheet {
 public:
  StyleSheet() = default;
  explicit StyleSheet(std::string_view css);

  // The style of an element: its tag rule, then its class rule, then tag.class.
  TextStyle styleFor(std::string_view tag, std::string_view cls) const;
  bool empty() const { return rules_.empty(); }

 private:
  std::map<std::string, TextStyle, std::less<>> rules_;
};

// "#rgb", "#rrggbb", "0xrrggbb" or a few colour names.
std::optional<uint32_t> parseColor(std::string_view text);

}  // namespace backend

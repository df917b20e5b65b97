/*
 * Turns CSS text into a map from lower-case selector to TextStyle and answers lookups in it. The
 * constructor strips comments, cuts the text into rules, hands each declaration to applyProperty
 * and merges the result into rules_ under each selector of the rule. styleFor then layers the
 * matching entries with the same merge. An unset optional means "says nothing", which is what lets
 * a more specific rule change one attribute and leave the others alone.
 */
#include "backend/text/StyleSheet.h"

#include <cctype>
#include <charconv>
#include <cstdlib>

namespace backend {
namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

std::string lower(std::string_view s) {
  std::string out(s);
  for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Copies the view because strtod needs a terminated string. `used` tells the caller where the unit
// starts: "1.5em" gives 1.5 with `used` = 3. It is written only when a number was found.
std::optional<double> number(std::string_view s, size_t* used) {
  std::string buf(s);
  char* end = nullptr;
  double v = std::strtod(buf.c_str(), &end);
  if (end == buf.c_str()) return std::nullopt;
  *used = static_cast<size_t>(end - buf.c_str());
  return v;
}

// Property names compared without dashes and case: "font-size" == "fontSize".
std::string propertyKey(std::string_view name) {
  std::string out;
  for (char c : name)
    if (c != '-') out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

void applyProperty(TextStyle& style, std::string_view name, std::string_view value) {
  std::string key = propertyKey(trim(name));
  value = trim(value);
  std::string v = lower(value);
  if (key == "fontsize") {
    style.size = FontSize::parse(value);
  } else if (key == "color") {
    style.color = parseColor(value);
  } else if (key == "fontweight") {
    // A word that is none of these makes atoi return 0 and leaves the weight unset. Numbers split
    // at 600, so "700" is bold and "500" is explicitly not bold.
    if (v == "bold" || v == "bolder") style.bold = true;
    else if (v == "normal" || v == "lighter") style.bold = false;
    else if (int w = std::atoi(v.c_str()); w > 0) style.bold = w >= 600;
  } else if (key == "fontstyle") {
    style.italic = v == "italic" || v == "oblique";
  } else if (key == "textdecoration") {
    // Any value without "underline", such as "none", stores false rather than nothing, so it
    // switches off an underline set by a less specific rule.
    style.underline = v.find("underline") != std::string::npos;
  } else if (key == "textalign") {
    // Justified text falls back to left. An unknown word leaves the alignment as it was.
    if (v == "left" || v == "start" || v == "justify") style.align = rt::TextAlign::Left;
    else if (v == "center") style.align = rt::TextAlign::Center;
    else if (v == "right" || v == "end") style.align = rt::TextAlign::Right;
  }
}

}  // namespace

// With an enclosing size of 20, "150%" gives 30, "+2" gives 22 and "12px" gives 12.
double FontSize::resolve(double enclosing) const {
  switch (kind) {
    case Kind::Absolute: return value;
    case Kind::Factor: return enclosing * value;
    case Kind::Step: return enclosing + value;
  }
  return enclosing;
}

std::optional<FontSize> FontSize::parse(std::string_view text) {
  text = trim(text);
  if (text.empty()) return std::nullopt;
  bool signedStep = text.front() == '+' || text.front() == '-';
  size_t used = 0;
  auto v = number(text, &used);
  if (!v) return std::nullopt;
  std::string unit = lower(trim(text.substr(used)));
  // Relative units are tested before the sign, so "+50%" is a factor of 0.5 and not a step. After
  // them a sign decides whatever the unit: "+2px" is a step of 2.
  if (unit == "%") return FontSize{Kind::Factor, *v / 100};
  if (unit == "em") return FontSize{Kind::Factor, *v};
  if (signedStep) return FontSize{Kind::Step, *v};
  // Signed values have already returned, so this turns away an unsigned zero.
  if (*v <= 0) return std::nullopt;
  // Text sizes are in stage pixels whatever the unit says, as the authoring tool treats them.
  if (unit.empty() || unit == "px" || unit == "pt") return FontSize{Kind::Absolute, *v};
  return std::nullopt;
}

// Tests whether a field is present, not its value: a bold of false in `over` still replaces true.
void TextStyle::merge(const TextStyle& over) {
  if (over.size) size = over.size;
  if (over.color) color = over.color;
  if (over.bold) bold = over.bold;
  if (over.italic) italic = over.italic;
  if (over.underline) underline = over.underline;
  if (over.align) align = over.align;
}

std::optional<uint32_t> parseColor(std::string_view text) {
  std::string v = lower(trim(text));
  static const std::pair<std::string_view, uint32_t> kNames[] = {
      {"black", 0x000000}, {"white", 0xFFFFFF}, {"red", 0xFF0000},    {"green", 0x008000},
      {"blue", 0x0000FF},  {"yellow", 0xFFFF00}, {"gray", 0x808080},  {"grey", 0x808080},
      {"orange", 0xFFA500}};
  for (auto [name, rgb] : kNames)
    if (v == name) return rgb;
  std::string_view hex = v;
  if (hex.starts_with("#")) hex.remove_prefix(1);
  else if (hex.starts_with("0x")) hex.remove_prefix(2);
  else return std::nullopt;
  uint32_t rgb = 0;
  // from_chars stops at the first character that is no hex digit, so `end` must reach the end of
  // the text. Empty digits and values too large for 32 bits come back as an error.
  auto [end, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), rgb, 16);
  if (ec != std::errc() || end != hex.data() + hex.size()) return std::nullopt;
  // Each digit is doubled by its multiplier: "#f80" is read as 0xF80 and becomes 0xFF0000 + 0x8800
  // + 0x00 = 0xFF8800.
  if (hex.size() == 3)
    return ((rgb >> 8) & 0xF) * 0x110000 + ((rgb >> 4) & 0xF) * 0x1100 + (rgb & 0xF) * 0x11;
  if (hex.size() == 6) return rgb;
  return std::nullopt;
}

StyleSheet::StyleSheet(std::string_view css) {
  std::string text;
  // Drop comments first so a brace inside one cannot confuse the rule split.
  for (size_t i = 0; i < css.size();) {
    if (css.substr(i, 2) == "/*") {
      size_t end = css.find("*/", i + 2);
      // A comment that is never closed swallows the rest of the sheet.
      i = end == std::string_view::npos ? css.size() : end + 2;
    } else {
      text += css[i++];
    }
  }
  size_t pos = 0;
  while (pos < text.size()) {
    size_t open = text.find('{', pos);
    if (open == std::string::npos) break;
    size_t close = text.find('}', open);
    // A last rule without its closing brace still counts, with the remaining text as its body;
    // `pos` then passes the end and the loop stops.
    if (close == std::string::npos) close = text.size();
    std::string_view selectors = std::string_view(text).substr(pos, open - pos);
    std::string_view body = std::string_view(text).substr(open + 1, close - open - 1);
    TextStyle style;
    while (!body.empty()) {
      size_t semi = body.find(';');
      std::string_view decl = body.substr(0, semi);
      size_t colon = decl.find(':');
      if (colon != std::string_view::npos) applyProperty(style, decl.substr(0, colon), decl.substr(colon + 1));
      // The last declaration needs no semicolon.
      if (semi == std::string_view::npos) break;
      body.remove_prefix(semi + 1);
    }
    while (!selectors.empty()) {
      size_t comma = selectors.find(',');
      std::string sel = lower(trim(selectors.substr(0, comma)));
      // Merging, not assigning, lets several rules for one selector add up, with the later one
      // winning field by field. "p, .title" stores the same style under both keys.
      if (!sel.empty()) rules_[sel].merge(style);
      if (comma == std::string_view::npos) break;
      selectors.remove_prefix(comma + 1);
    }
    pos = close + 1;
  }
}

// Later merges win, so the order runs from least to most specific. For tag "P" and class "Title"
// the keys are "p", ".title" and "p.title"; lower-casing here matches how the constructor stored
// them.
TextStyle StyleSheet::styleFor(std::string_view tag, std::string_view cls) const {
  TextStyle out;
  std::string t = lower(tag), c = lower(cls);
  if (auto it = rules_.find(t); it != rules_.end()) out.merge(it->second);
  if (!c.empty()) {
    if (auto it = rules_.find("." + c); it != rules_.end()) out.merge(it->second);
    if (auto it = rules_.find(t + "." + c); it != rules_.end()) out.merge(it->second);
  }
  return out;
}

}  // namespace backend

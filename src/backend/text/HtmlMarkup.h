#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <vector>

#include "backend/text/StyleSheet.h"
#include "runtime/HtmlText.h"
#include "runtime/TextFormat.h"

namespace backend {

struct PangoMarkup {
  std::string markup;
  // The alignment the first block element asks for (text-align, <p align>), if any.
  std::optional<rt::TextAlign> align;
  // The links, located in the plain text that pango makes of `markup`.
  std::vector<rt::HtmlLink> links;
};

// Converts the HTML a text field may hold (<p>, <br>, <b>, <i>, <u>, <font size color>,
// <span class>, <a href> shown underlined, <h1>..<h6>, <li>) with `css` into pango markup.
// Line breaks fall where the runtime's plain text has them, so both agree on the lines.
// Unknown tags are dropped, unbalanced ones closed, and text is always escaped, so the result
// is well-formed markup for any input. `baseSize` resolves relative sizes.
PangoMarkup htmlToPangoMarkup(std::string_view html, const StyleSheet& css, double baseSize);

std::string escapeMarkup(std::string_view text);

}  // namespace backend

#pragma once

#include <string>
#include <string_view>

namespace backend {

// The font family list (comma-separated, for a pango font description) used for text in `lang`,
// a BCP 47 tag in any case ("ar", "zh-TW", "JA"). Every list ends with Noto Sans, so Latin
// letters in any language come from the same face.
std::string fontFamiliesFor(std::string_view lang);

// `lang` reduced to what pango expects for its language attribute ("zh-TW" stays, "AR" -> "ar").
std::string pangoLanguageTag(std::string_view lang);

}  // namespace backend

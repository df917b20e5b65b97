#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace localization::core {

// Where a text with no blank may break a line: the byte offsets (never 0 or the end) of the
// Unicode line-break opportunities, found by ICU's line iterator with its dictionaries (Thai
// words, Japanese and Chinese between characters but not before closing punctuation), for text
// in `lang` (a BCP 47 tag). Empty for a text with a blank or without any character of a script
// written without spaces, so that those keep breaking at blanks only.
std::vector<size_t> unspacedBreaks(std::string_view text, std::string_view lang);

}  // namespace localization::core

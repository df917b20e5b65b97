#pragma once

#include <string>
#include <string_view>

namespace rt {

void appendUtf8(std::string& out, char32_t codePoint);
// Decodes the character reference at the start of `s` (which begins with '&'): the five XML
// names, &nbsp; and numeric references. Returns the bytes consumed, 0 when it is none of these.
size_t decodeHtmlEntity(std::string_view s, std::string& out);
// Strips tags and decodes references; <br>, </p>, headings and list items end lines.
std::string htmlToPlainText(std::string_view html);

}  // namespace rt

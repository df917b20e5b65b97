#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

void appendUtf8(std::string& out, char32_t codePoint);
// Decodes the character reference at the start of `s` (which begins with '&'): the five XML
// names, &nbsp; and numeric references. Returns the bytes consumed, 0 when it is none of these.
size_t decodeHtmlEntity(std::string_view s, std::string& out);
// Strips tags and decodes references; <br>, </p>, headings and list items end lines.
std::string htmlToPlainText(std::string_view html);

// A link of simple HTML: the bytes [begin, end) of its text in the plain text, and its address.
struct HtmlLink {
  size_t begin = 0;
  size_t end = 0;
  std::string href;
};

// The links (<a href>) of `html`, located in htmlToPlainText(html).
std::vector<HtmlLink> htmlLinks(std::string_view html);
// The href attribute of a tag's body ("a href='x' class=y"), decoded; empty when absent.
std::string hrefOfTag(std::string_view tagBody);

}  // namespace rt

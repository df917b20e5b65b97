/*
 * A single left-to-right scan turns simple HTML into plain text and, on request, records where
 * each link's text lies. Both public entry points go through that scan, so link offsets are byte
 * positions in exactly the text that htmlToPlainText returns. Character references are decoded by
 * one routine, shared between running text and href values.
 */
#include "runtime/HtmlText.h"

#include <cctype>
#include <charconv>
#include <cstdint>
#include <algorithm>
#include <utility>

namespace rt {

void appendUtf8(std::string& out, char32_t cp) {
  // Zero, surrogates and values above 0x10FFFF are not encodable characters here and append
  // nothing.
  if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    // The lead byte takes the high bits and each following byte takes six more: 0xE9 becomes C3
    // A9.
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

size_t decodeHtmlEntity(std::string_view s, std::string& out) {
  static const std::pair<std::string_view, char32_t> kNamed[] = {
      {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}, {"&nbsp;", 0xA0}};
  // Names match case-sensitively and must include the semicolon.
  for (auto [name, cp] : kNamed)
    if (s.starts_with(name)) {
      appendUtf8(out, cp);
      return name.size();
    }
  if (!s.starts_with("&#")) return 0;
  size_t semi = s.find(';');
  // Bounds the reference to ten characters between "&#" and the semicolon, so a distant semicolon
  // in ordinary text is not taken for its end.
  if (semi == std::string_view::npos || semi > 12) return 0;
  std::string_view digits = s.substr(2, semi - 2);
  int base = 10;
  // In "&#x41;" the x selects base 16, 41 gives 'A', and six bytes are consumed.
  if (!digits.empty() && (digits[0] == 'x' || digits[0] == 'X')) {
    base = 16;
    digits.remove_prefix(1);
  }
  uint32_t cp = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), cp, base);
  // Stray characters, overflow or no digits at all return 0, and the caller then keeps the '&' as
  // literal text.
  if (ec != std::errc() || end != digits.data() + digits.size() || digits.empty()) return 0;
  appendUtf8(out, cp);  // a reference to no character is consumed and gives nothing
  return semi + 1;
}

namespace {

// The cast matters because isspace is undefined for negative char values, which UTF-8 bytes can
// be.
bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

std::string plainText(std::string_view html, std::vector<HtmlLink>* links) {
  std::string out;
  // Anchors not yet closed, used as a stack: "/a" closes the innermost one.
  std::vector<HtmlLink> open;
  for (size_t i = 0; i < html.size();) {
    char c = html[i];
    if (c == '<') {
      size_t end = html.find('>', i);
      // A '<' that is never closed ends the scan, and the rest of the input is dropped.
      if (end == std::string_view::npos) break;
      std::string_view body = html.substr(i + 1, end - i - 1);
      // Only this copy is lowercased; hrefOfTag gets the original body, because addresses can be
      // case-sensitive.
      std::string tag(body);
      for (auto& ch : tag) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      if (tag.rfind("br", 0) == 0 || tag == "/p" || tag.rfind("/h", 0) == 0 || tag == "/li") out += '\n';
      // The whitespace test keeps tags such as "abbr" from opening a link.
      if (links && (tag == "a" || (tag.size() > 1 && tag[0] == 'a' && isSpace(tag[1]))))
        open.push_back({out.size(), out.size(), hrefOfTag(body)});
      if (links && tag == "/a" && !open.empty()) {
        HtmlLink link = std::move(open.back());
        open.pop_back();
        link.end = out.size();
        // Links with no text or no address are not reported.
        if (link.end > link.begin && !link.href.empty()) links->push_back(std::move(link));
      }
      i = end + 1;
    } else if (c == '&') {
      if (size_t n = decodeHtmlEntity(html.substr(i), out)) i += n;
      else out += html[i++];
    } else {
      out += html[i++];
    }
  }
  while (!out.empty() && out.back() == '\n') out.pop_back();
  // An anchor left open runs to the end of the text, measured after the trailing newlines were
  // trimmed.
  if (links)
    for (auto& link : open)
      if (out.size() > link.begin && !link.href.empty()) links->push_back({link.begin, out.size(), link.href});
  // Closed links were recorded before the trimming. In "<a href='x'>Hi<br></a>" the link first
  // ends at 3, but the text is cut to "Hi", so its end becomes 2.
  if (links)
    for (auto& link : *links) link.end = std::min(link.end, out.size());
  return out;
}

}  // namespace

std::string htmlToPlainText(std::string_view html) { return plainText(html, nullptr); }

std::vector<HtmlLink> htmlLinks(std::string_view html) {
  std::vector<HtmlLink> links;
  plainText(html, &links);
  return links;
}

std::string hrefOfTag(std::string_view body) {
  for (size_t i = 0; i + 4 <= body.size(); ++i) {
    // The name must start the body or follow whitespace, which rules out "data-href".
    if (i > 0 && !isSpace(body[i - 1])) continue;
    std::string key(body.substr(i, 4));
    for (auto& ch : key) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (key != "href") continue;
    size_t j = i + 4;
    while (j < body.size() && isSpace(body[j])) ++j;
    // Also rejects longer names: in "hreflang" the next character is 'l', so the search goes on.
    if (j >= body.size() || body[j] != '=') continue;
    ++j;
    while (j < body.size() && isSpace(body[j])) ++j;
    size_t start = j, stop;
    if (j < body.size() && (body[j] == '"' || body[j] == '\'')) {
      start = j + 1;
      stop = body.find(body[j], start);
      // An unterminated quote takes the rest of the body as the value.
      if (stop == std::string_view::npos) stop = body.size();
    } else {
      stop = start;
      while (stop < body.size() && !isSpace(body[stop])) ++stop;
    }
    std::string out;
    std::string_view raw = body.substr(start, stop - start);
    for (size_t k = 0; k < raw.size();) {
      if (raw[k] == '&')
        if (size_t n = decodeHtmlEntity(raw.substr(k), out)) {
          k += n;
          continue;
        }
      out += raw[k++];
    }
    // The first href found wins, even when its value is empty.
    return out;
  }
  return {};
}

}  // namespace rt

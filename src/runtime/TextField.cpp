#include "runtime/TextField.h"

#include <cstdlib>

namespace rt {
namespace {

const TextMetrics* gMetrics = nullptr;
std::string gDefaultLang = "en";

uint64_t nextVersion() {
  static uint64_t v = 0;
  return ++v;
}

size_t utf8Length(std::string_view s) {
  size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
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

}  // namespace

TextExtent FixedTextMetrics::measure(const TextLayoutRequest& r) const {
  double size = r.format ? r.format->size : 12;
  std::string plain = r.html ? htmlToPlainText(r.text) : std::string(r.text);
  TextExtent e;
  size_t start = 0;
  while (true) {
    size_t end = plain.find('\n', start);
    std::string_view line(plain.data() + start, (end == std::string::npos ? plain.size() : end) - start);
    e.width = std::max(e.width, 0.6 * size * static_cast<double>(utf8Length(line)));
    ++e.lines;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  if (plain.empty()) e.lines = 1, e.width = 0;
  e.height = 1.2 * size * e.lines;
  if (plain.empty()) e.height = 0;
  return e;
}

std::vector<size_t> FixedTextMetrics::cursorPositions(std::string_view utf8, std::string_view) const {
  std::vector<size_t> out;
  for (size_t i = 0; i < utf8.size(); ++i)
    if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) out.push_back(i);
  out.push_back(utf8.size());
  return out;
}

TextField::TextField() : version_(nextVersion()) {}

void TextField::changed() {
  measured_ = false;
  version_ = nextVersion();
  invalidate();
}

void TextField::setText(std::string text) {
  if (!html_ && text == text_) return;
  html_ = false;
  source_.clear();
  text_ = std::move(text);
  changed();
}

void TextField::setHtmlText(std::string html) {
  html_ = true;
  text_ = htmlToPlainText(html);
  source_ = std::move(html);
  changed();
}

void TextField::setTextFormat(const TextFormat& f) {
  if (f == format_) return;
  format_ = f;
  changed();
}

void TextField::setWidth(double w) {
  if (w == boxWidth_) return;
  boxWidth_ = w;
  changed();
}

void TextField::setHeight(double h) {
  if (h == boxHeight_) return;
  boxHeight_ = h;
  changed();
}

void TextField::setLang(std::string lang) {
  if (lang == lang_) return;
  lang_ = std::move(lang);
  changed();
}

const TextExtent& TextField::extent() const {
  if (!measured_) {
    TextLayoutRequest r;
    r.text = layoutSource();
    r.html = html_;
    r.styleSheet = styleSheet_;
    r.format = &format_;
    r.boxWidth = boxWidth_ - 2 * kGutter;
    r.wordWrap = wordWrap_;
    r.multiline = multiline_;
    r.lang = lang_.empty() ? gDefaultLang : lang_;
    extent_ = metrics().measure(r);
    measured_ = true;
  }
  return extent_;
}

void TextField::setMetrics(const TextMetrics* m) { gMetrics = m; }

const TextMetrics& TextField::metrics() {
  static FixedTextMetrics fallback;
  return gMetrics ? *gMetrics : fallback;
}

void TextField::setDefaultLang(std::string lang) {
  if (lang == gDefaultLang) return;
  gDefaultLang = std::move(lang);
  DisplayObject::invalidateDisplay();
}

const std::string& TextField::defaultLang() { return gDefaultLang; }

std::string htmlToPlainText(std::string_view html) {
  std::string out;
  for (size_t i = 0; i < html.size();) {
    char c = html[i];
    if (c == '<') {
      size_t end = html.find('>', i);
      if (end == std::string_view::npos) break;
      std::string tag(html.substr(i + 1, end - i - 1));
      for (auto& ch : tag) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      if (tag.rfind("br", 0) == 0 || tag == "/p" || tag.rfind("/h", 0) == 0 || tag == "/li") out += '\n';
      i = end + 1;
    } else if (c == '&') {
      static const std::pair<std::string_view, char> kEntities[] = {
          {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}, {"&#39;", '\''},
          {"&nbsp;", ' '}};
      bool done = false;
      if (html.substr(i, 2) == "&#") {
        size_t semi = html.find(';', i);
        if (semi != std::string_view::npos && semi - i <= 10) {
          std::string digits(html.substr(i + 2, semi - i - 2));
          bool hex = !digits.empty() && (digits[0] == 'x' || digits[0] == 'X');
          char* end = nullptr;
          unsigned long cp = std::strtoul(digits.c_str() + (hex ? 1 : 0), &end, hex ? 16 : 10);
          if (end && *end == '\0' && digits.size() > (hex ? 1u : 0u) && cp > 0 && cp <= 0x10FFFF &&
              !(cp >= 0xD800 && cp <= 0xDFFF)) {
            appendUtf8(out, static_cast<char32_t>(cp));
            i = semi + 1;
            continue;
          }
        }
      }
      for (auto [name, ch] : kEntities)
        if (html.substr(i, name.size()) == name) {
          out += ch;
          i += name.size();
          done = true;
          break;
        }
      if (!done) out += html[i++];
    } else {
      out += html[i++];
    }
  }
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

}  // namespace rt

/*
 * Turns HTML into pango markup in one pass from left to right. Converter::run cuts the input into
 * tags and text; a recognised opening tag becomes one span, its style built from the element, the
 * style sheet and the attributes. Two stacks, the open tags and their sizes, grow and shrink
 * together, so spans nest properly and relative sizes refer to the tag around them. Text has its
 * entities decoded and is then escaped again for pango. Line breaks are only counted when met and
 * written in front of the next text.
 */
#include "backend/text/HtmlMarkup.h"

#include <glib.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <vector>

#include "runtime/HtmlText.h"

namespace backend {
namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// A '&' that starts no known entity is copied as it is. Decoded output is not scanned again.
std::string decodeText(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size();) {
    if (s[i] == '&')
      if (size_t n = rt::decodeHtmlEntity(s.substr(i), out)) {
        i += n;
        continue;
      }
    out += s[i++];
  }
  return out;
}

struct Tag {
  std::string name;
  bool closing = false;
  std::vector<std::pair<std::string, std::string>> attributes;

  // The first of duplicate attributes wins. Keys are stored in lower case, so `key` must be too; a
  // missing attribute and an empty one look the same.
  std::string attribute(std::string_view key) const {
    for (const auto& [k, v] : attributes)
      if (k == key) return v;
    return {};
  }
};

// Takes what stands between '<' and '>' and accepts any input: "!doctype html" yields an empty
// name, which Converter::tag skips.
Tag parseTag(std::string_view body) {
  Tag tag;
  size_t i = 0;
  auto skipSpace = [&] {
    while (i < body.size() && std::isspace(static_cast<unsigned char>(body[i]))) ++i;
  };
  skipSpace();
  if (i < body.size() && body[i] == '/') {
    tag.closing = true;
    ++i;
  }
  size_t start = i;
  while (i < body.size() && std::isalnum(static_cast<unsigned char>(body[i]))) ++i;
  tag.name = lower(body.substr(start, i - start));
  while (i < body.size()) {
    skipSpace();
    start = i;
    while (i < body.size() && body[i] != '=' && body[i] != '/' && !std::isspace(static_cast<unsigned char>(body[i])))
      ++i;
    std::string key = lower(body.substr(start, i - start));
    // A lone '/' or '=' makes an empty key; stepping over it keeps the loop moving, so "br/" ends
    // with no attributes.
    if (key.empty()) {
      ++i;
      continue;
    }
    skipSpace();
    std::string value;
    if (i < body.size() && body[i] == '=') {
      ++i;
      skipSpace();
      if (i < body.size() && (body[i] == '"' || body[i] == '\'')) {
        char q = body[i++];
        size_t end = body.find(q, i);
        // With no closing quote the value takes the rest, and i then lands one past the end, which
        // the loop's `<` tests allow for.
        if (end == std::string_view::npos) end = body.size();
        value = decodeText(body.substr(i, end - i));
        i = end + 1;
      } else {
        start = i;
        while (i < body.size() && !std::isspace(static_cast<unsigned char>(body[i]))) ++i;
        value = decodeText(body.substr(start, i - start));
      }
    }
    tag.attributes.emplace_back(std::move(key), std::move(value));
  }
  return tag;
}

// What a tag name brings by itself. Only a Block ends a line when it closes; an Ignored tag writes
// no span, while the text inside it is still written.
struct Element {
  enum class Role { Inline, Block, Ignored };
  Role role = Role::Ignored;
  TextStyle style;
};

Element elementFor(const std::string& name) {
  Element e;
  e.role = Element::Role::Inline;
  if (name == "b" || name == "strong") {
    e.style.bold = true;
  } else if (name == "i" || name == "em") {
    e.style.italic = true;
  } else if (name == "u") {
    e.style.underline = true;
  } else if (name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6') {
    // Indexed by the heading's digit: "h2" reads entry 1, a factor of 1.5.
    static const double kFactors[] = {2.0, 1.5, 1.17, 1.0, 0.83, 0.67};
    e.role = Element::Role::Block;
    e.style.bold = true;
    e.style.size = FontSize{FontSize::Kind::Factor, kFactors[name[1] - '1']};
  } else if (name == "p" || name == "li") {
    e.role = Element::Role::Block;
  } else if (name == "font" || name == "span" || name == "div" || name == "textformat") {
  } else {
    e.role = Element::Role::Ignored;
  }
  return e;
}

// Any other value, "justify" included, gives nothing and leaves the alignment from the styles in
// place.
std::optional<rt::TextAlign> alignFromAttribute(const std::string& v) {
  std::string a = lower(v);
  if (a == "left") return rt::TextAlign::Left;
  if (a == "center") return rt::TextAlign::Center;
  if (a == "right") return rt::TextAlign::Right;
  return std::nullopt;
}

char hexDigit(uint32_t v) { return "0123456789ABCDEF"[v & 0xF]; }

struct Open {
  std::string name;
  bool block = false;
  double size = 0;
  std::string href;     // for <a>
  size_t linkStart = 0;  // plain-text offset where the link's text begins
};

// The bytes escapeMarkup keeps of `text` (it drops most control characters).
size_t keptBytes(std::string_view text) {
  size_t n = 0;
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x20 || c == '\n' || c == '\t') ++n;
  return n;
}

// Good for one run, which moves the result out. The style sheet is held by reference and must
// outlive the converter.
class Converter {
 public:
  Converter(const StyleSheet& css, double baseSize) : css_(css) { sizes_.push_back(baseSize); }

  PangoMarkup run(std::string_view html) {
    for (size_t i = 0; i < html.size();) {
      // Tested before tags, since a comment may contain '>'. One left open takes the rest of the
      // input.
      if (html.substr(i, 4) == "<!--") {
        size_t end = html.find("-->", i + 4);
        i = end == std::string_view::npos ? html.size() : end + 3;
        continue;
      }
      if (html[i] == '<') {
        size_t end = html.find('>', i);
        // An unterminated tag swallows the rest, as the runtime's plain text has it.
        if (end == std::string_view::npos) break;
        tag(parseTag(html.substr(i + 1, end - i - 1)));
        i = end + 1;
        continue;
      }
      size_t next = html.find('<', i + 1);
      if (next == std::string_view::npos) next = html.size();
      // Decoding comes after the split at '<', so "&lt;b&gt;" stays text and opens no tag.
      text(decodeText(html.substr(i, next - i)));
      i = next;
    }
    while (!open_.empty()) close();
    return std::move(out_);
  }

 private:
  void text(const std::string& t) {
    if (t.empty()) return;
    // "a<br><br>b" gets both newlines here, while in "a<br>" the break is never written.
    out_.markup.append(pendingBreaks_, '\n');
    plainLength_ += static_cast<size_t>(pendingBreaks_);
    pendingBreaks_ = 0;
    out_.markup += escapeMarkup(t);
    plainLength_ += keptBytes(t);
  }

  void tag(const Tag& t) {
    if (t.name.empty()) return;
    if (t.name == "br" && !t.closing) {
      ++pendingBreaks_;
      return;
    }
    Element e = elementFor(t.name);
    if (e.role == Element::Role::Ignored) return;
    if (t.closing) {
      // Searches from the innermost tag and closes everything opened inside the match: in
      // "<b><i>x</b></i>" the "</b>" ends both, and the "</i>" then finds nothing.
      for (size_t k = open_.size(); k-- > 0;)
        if (open_[k].name == t.name) {
          while (open_.size() > k) close();
          return;
        }
      // A stray block end still ends a line, as the runtime's plain text has it.
      if (e.role == Element::Role::Block) ++pendingBreaks_;
      return;
    }
    TextStyle style = e.style;
    std::string classes = t.attribute("class");
    std::vector<std::string> classList;
    for (size_t p = 0; p < classes.size();) {
      size_t sp = classes.find(' ', p);
      if (sp == std::string::npos) sp = classes.size();
      if (sp > p) classList.push_back(classes.substr(p, sp - p));
      p = sp + 1;
    }
    // Goes from general to specific: the element's own style, the sheet's rule for the tag, its
    // classes in the order written, then the attributes.
    style.merge(css_.styleFor(t.name, ""));
    for (const auto& c : classList) style.merge(css_.styleFor(t.name, c));
    if (t.name == "font") {
      if (auto s = FontSize::parse(t.attribute("size"))) style.size = s;
      if (auto c = parseColor(t.attribute("color"))) style.color = c;
    }
    if (auto a = alignFromAttribute(t.attribute("align"))) style.align = a;
    // A div can set the alignment, but its end adds no line break, as the stack entry below goes
    // by the role alone.
    bool block = e.role == Element::Role::Block || t.name == "div";
    if (block && style.align && !out_.align) out_.align = style.align;

    double size = style.size ? style.size->resolve(sizes_.back()) : sizes_.back();
    // Written as a negation so that NaN fails it too; the enclosing size then stands in.
    if (!(size > 0) || !std::isfinite(size)) size = sizes_.back();
    // Steps and factors add up over nested tags; pango takes the size as a positive int of
    // 1/1024ths.
    size = std::clamp(size, 1.0, rt::TextFormat::kMaxSize);
    std::string span = "<span";
    // A size of 20 is written as 20480.
    if (style.size) span += " size=\"" + std::to_string(std::lround(size * 1024)) + "\"";
    if (style.color) {
      span += " foreground=\"#";
      // Six digits from the highest down: 0xFF8000 gives "FF8000".
      for (int shift = 20; shift >= 0; shift -= 4) span += hexDigit(*style.color >> shift);
      span += "\"";
    }
    // Unset writes nothing and inherits; an explicit false writes "normal", which undoes an
    // enclosing bold.
    if (style.bold) span += *style.bold ? " weight=\"bold\"" : " weight=\"normal\"";
    if (style.italic) span += *style.italic ? " style=\"italic\"" : " style=\"normal\"";
    if (style.underline) span += *style.underline ? " underline=\"single\"" : " underline=\"none\"";
    span += ">";
    out_.markup += span;
    Open entry{t.name, e.role == Element::Role::Block, size};
    if (t.name == "a") {
      entry.href = t.attribute("href");
      entry.linkStart = plainLength_ + static_cast<size_t>(pendingBreaks_);
    }
    open_.push_back(std::move(entry));
    sizes_.push_back(size);
  }

  // Needs an open tag. Both stacks are popped together, or later relative sizes would resolve
  // against the wrong tag.
  void close() {
    out_.markup += "</span>";
    if (const Open& o = open_.back(); !o.href.empty() && plainLength_ > o.linkStart)
      out_.links.push_back({o.linkStart, plainLength_, o.href});
    if (open_.back().block) ++pendingBreaks_;
    open_.pop_back();
    sizes_.pop_back();
  }

  const StyleSheet& css_;
  PangoMarkup out_;
  std::vector<Open> open_;
  // The base size at the bottom, then one for each open tag, so back() is valid even with none
  // open.
  std::vector<double> sizes_;
  int pendingBreaks_ = 0;  // written before the next text, so trailing breaks vanish
  size_t plainLength_ = 0;  // bytes of plain text written so far
};

}  // namespace

std::string escapeMarkup(std::string_view raw) {
  // Markup with a malformed UTF-8 sequence is refused whole, so such bytes become U+FFFD (NUL,
  // dropped below with the other control characters, goes first: the result ends at one).
  std::string withoutNul(raw);
  std::erase(withoutNul, '\0');
  gchar* valid = g_utf8_make_valid(withoutNul.data(), static_cast<gssize>(withoutNul.size()));
  const std::string text = valid;
  g_free(valid);
  std::string out;
  out.reserve(text.size());
  // Going byte by byte is enough: in UTF-8 the bytes of a multi-byte character are all 0x80 or
  // above and match no case. The unsigned cast keeps them from counting as control characters
  // where char is signed.
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default:
        // Control characters other than tab and newline are not allowed in markup.
        if (static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\t') break;
        out += c;
    }
  }
  return out;
}

PangoMarkup htmlToPangoMarkup(std::string_view html, const StyleSheet& css, double baseSize) {
  return Converter(css, baseSize).run(html);
}

}  // namespace backend

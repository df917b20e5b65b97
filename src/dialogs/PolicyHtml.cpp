#include "dialogs/PolicyHtml.h"

#include <gumbo.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>
#include <vector>

#include "runtime/HtmlText.h"
#include "runtime/TextBudget.h"

namespace dialogs {
namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool isVoidOrOptionalEnd(std::string_view name) {
  // Void elements never stay open; those with an optional end tag are closed by their next
  // sibling, so they cannot pile up on their own.
  static constexpr std::string_view kNames[] = {
      "area", "base",  "br",    "col",      "embed", "hr",    "img",      "input", "link",  "meta",
      "param", "source", "track", "wbr",    "p",     "li",    "dt",       "dd",    "option", "optgroup",
      "tr",   "td",    "th",    "thead",    "tbody", "tfoot", "colgroup", "caption", "rb",  "rt",
      "rp",   "html",  "head",  "body",     "!doctype"};
  return std::find(std::begin(kNames), std::end(kNames), name) != std::end(kNames);
}

// An upper bound of the elements the parser will hold open at once. An end tag closes only the
// element on top: a mismatched one may close less in the parser, never more.
size_t nestingBound(std::string_view page) {
  std::vector<std::string> open;
  size_t deepest = 0;
  for (size_t i = page.find('<'); i != std::string_view::npos; i = page.find('<', i + 1)) {
    if (page.substr(i, 4) == "<!--") {
      size_t end = page.find("-->", i + 4);
      if (end == std::string_view::npos) break;
      i = end + 2;
      continue;
    }
    size_t p = i + 1;
    bool closing = p < page.size() && page[p] == '/';
    if (closing) ++p;
    size_t start = p;
    while (p < page.size() && (std::isalnum(static_cast<unsigned char>(page[p])) || page[p] == '-' || page[p] == ':'))
      ++p;
    if (p == start) continue;
    std::string name = lower(page.substr(start, p - start));
    if (isVoidOrOptionalEnd(name)) continue;
    if (closing) {
      if (!open.empty() && open.back() == name) open.pop_back();
    } else {
      open.push_back(std::move(name));
      deepest = std::max(deepest, open.size());
    }
  }
  return deepest;
}

std::string escapeText(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\t') break;
        out += c;
    }
  }
  return out;
}

bool isHtmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// A line of preformatted text. The simple HTML has no preformatted blocks, so when it is read
// again (the cached policy is) its spaces collapse: of a run of spaces (a tab counts as one)
// between two characters the first stays, every other space becomes a no-break space, which
// stays when read again.
std::string preformattedLine(std::string_view line) {
  std::string out;
  for (size_t i = 0; i < line.size();) {
    if (line[i] != ' ' && line[i] != '\t') {
      out += escapeText(line.substr(i, 1));
      ++i;
      continue;
    }
    size_t run = i;
    while (run < line.size() && (line[run] == ' ' || line[run] == '\t')) ++run;
    const bool between = i > 0 && !isHtmlSpace(line[i - 1]) && run < line.size() && !isHtmlSpace(line[run]);
    for (size_t k = i; k < run; ++k) out += (between && k == i) ? " " : "\u00a0";
    i = run;
  }
  return out;
}

std::string attribute(const GumboElement& e, const char* name) {
  const GumboAttribute* a = gumbo_get_attribute(&e.attributes, name);
  return a ? std::string(a->value) : std::string();
}

// "#rgb" or "#rrggbb", as "#rrggbb"; empty otherwise.
std::string fontColor(std::string v) {
  v = lower(v);
  if (v.size() == 4 && v[0] == '#') v = std::string("#") + v[1] + v[1] + v[2] + v[2] + v[3] + v[3];
  if (v.size() != 7 || v[0] != '#') return {};
  for (size_t i = 1; i < 7; ++i)
    if (!std::isxdigit(static_cast<unsigned char>(v[i]))) return {};
  return v;
}

// A size the text view reads: 1-2 digits, optionally signed.
std::string fontSize(const std::string& v) {
  size_t i = (!v.empty() && (v[0] == '+' || v[0] == '-')) ? 1 : 0;
  if (v.size() == i || v.size() - i > 2) return {};
  for (size_t k = i; k < v.size(); ++k)
    if (!std::isdigit(static_cast<unsigned char>(v[k]))) return {};
  return v;
}

constexpr size_t kMaxHrefBytes = 2048;

bool openableHref(std::string_view href) {
  if (href.size() > kMaxHrefBytes || href.size() <= 8 || lower(href.substr(0, 8)) != "https://") return false;
  return std::none_of(href.begin(), href.end(), [](char c) { return static_cast<unsigned char>(c) <= 0x20; });
}

// Writes the simple HTML: a run of blocks (<p> or <li>), each with properly nested inline tags.
class Writer {
 public:
  size_t size() const { return out_.size(); }

  std::string finish() {
    closeBlock();
    return std::move(out_);
  }

  void text(std::string_view raw, bool preformatted) {
    // Control characters are not shown; dropped first, so that they cannot keep apart two
    // spaces that collapse into one when the result is read again.
    std::string t;
    t.reserve(raw.size());
    for (char c : raw)
      if (static_cast<unsigned char>(c) >= 0x20 || isHtmlSpace(c)) t += c;
    for (size_t i = 0; i < t.size();) {
      if (preformatted && t[i] == '\n') {
        lineBreak();
        ++i;
        continue;
      }
      if (!preformatted && isHtmlSpace(t[i])) {
        pendingSpace_ = true;
        ++i;
        continue;
      }
      size_t end = i;
      while (end < t.size() && !(isHtmlSpace(t[end]) && (!preformatted || t[end] == '\n'))) ++end;
      if (preformatted) {
        while (end < t.size() && t[end] != '\n') ++end;
      }
      openBlock();
      if (pendingSpace_ && !atBlockStart_) out_ += ' ';
      pendingSpace_ = false;
      atBlockStart_ = false;
      out_ += preformatted ? preformattedLine(t.substr(i, end - i)) : escapeText(t.substr(i, end - i));
      i = end;
    }
  }

  void lineBreak() {
    if (!blockOpen_) return;  // between blocks the separators already break the line
    out_ += "<br>";
    pendingSpace_ = false;
    atBlockStart_ = true;
  }

  // Ends the current block; the next text starts a block of `tag` with `prefix` before it.
  void block(std::string_view tag = "p", std::string prefix = {}) {
    closeBlock();
    nextTag_ = std::string(tag);
    nextPrefix_ = std::move(prefix);
  }

  void pushInline(std::string open, std::string close) {
    // Formatting nested deeper shows nothing more, and every block would reopen it.
    if (inline_.size() >= PolicyHtmlLimits::kMaxInlineNesting) {
      ++inlineBeyond_;
      return;
    }
    // A space before the element belongs before its tag.
    if (blockOpen_ && pendingSpace_ && !atBlockStart_) {
      out_ += ' ';
      pendingSpace_ = false;
    }
    if (blockOpen_) out_ += open;
    inline_.push_back({std::move(open), std::move(close)});
  }
  void popInline() {
    if (inlineBeyond_ > 0) {
      --inlineBeyond_;
      return;
    }
    if (inline_.empty()) return;
    if (blockOpen_) out_ += inline_.back().second;
    inline_.pop_back();
  }

 private:
  void openBlock() {
    if (blockOpen_) return;
    // A blank line between paragraphs; list items follow each other line by line.
    if (!out_.empty() && (nextTag_ == "p" || lastTag_ == "p")) out_ += "<br>";
    out_ += "<" + nextTag_ + ">";
    if (!nextPrefix_.empty()) out_ += escapeText(nextPrefix_);
    for (const auto& [open, close] : inline_) out_ += open;
    blockOpen_ = true;
    // A prefix ends in a space: the text after it starts as a block does.
    atBlockStart_ = true;
    lastTag_ = nextTag_;
    nextTag_ = "p";
    nextPrefix_.clear();
  }

  void closeBlock() {
    pendingSpace_ = false;
    if (!blockOpen_) return;
    for (auto it = inline_.rbegin(); it != inline_.rend(); ++it) out_ += it->second;
    out_ += "</" + lastTag_ + ">";
    blockOpen_ = false;
  }

  std::string out_;
  std::vector<std::pair<std::string, std::string>> inline_;
  size_t inlineBeyond_ = 0;  // pushes refused beyond the nesting limit, popped first
  bool blockOpen_ = false;
  bool atBlockStart_ = true;
  bool pendingSpace_ = false;
  std::string nextTag_ = "p", nextPrefix_, lastTag_ = "p";
};

struct List {
  bool ordered = false;
  int next = 1;
};

class Converter {
 public:
  // Nullopt when the simple HTML grows beyond its limit.
  std::optional<std::string> run(const GumboNode* root) {
    struct Frame {
      const GumboNode* node;
      unsigned child;
    };
    std::vector<Frame> stack;
    if (enter(root)) stack.push_back({root, 0});
    while (!stack.empty()) {
      if (writer_.size() > PolicyHtmlLimits::kMaxHtmlBytes) return std::nullopt;
      Frame& top = stack.back();
      const GumboVector& children = top.node->v.element.children;
      if (top.child < children.length) {
        auto* child = static_cast<const GumboNode*>(children.data[top.child++]);
        if (child->type == GUMBO_NODE_ELEMENT || child->type == GUMBO_NODE_TEMPLATE) {
          if (enter(child)) stack.push_back({child, 0});
        } else if (child->type == GUMBO_NODE_TEXT || child->type == GUMBO_NODE_WHITESPACE ||
                   child->type == GUMBO_NODE_CDATA) {
          writer_.text(child->v.text.text, pre_ > 0);
        }
        continue;
      }
      leave(top.node);
      stack.pop_back();
    }
    std::string html = writer_.finish();
    if (html.size() > PolicyHtmlLimits::kMaxHtmlBytes) return std::nullopt;
    return html;
  }

 private:
  enum class Kind { Skip, Block, Heading, ListBox, Item, Row, Cell, Pre, Break, Inline, Link, Font, Text };

  static Kind kindOf(GumboTag tag) {
    switch (tag) {
      case GUMBO_TAG_HEAD: case GUMBO_TAG_SCRIPT: case GUMBO_TAG_STYLE: case GUMBO_TAG_TEMPLATE:
      case GUMBO_TAG_NOSCRIPT: case GUMBO_TAG_TITLE: case GUMBO_TAG_SVG: case GUMBO_TAG_MATH:
      case GUMBO_TAG_IFRAME: case GUMBO_TAG_OBJECT: case GUMBO_TAG_EMBED: case GUMBO_TAG_CANVAS:
      case GUMBO_TAG_SELECT: case GUMBO_TAG_TEXTAREA: case GUMBO_TAG_AUDIO: case GUMBO_TAG_VIDEO:
      case GUMBO_TAG_NOFRAMES: case GUMBO_TAG_NOEMBED:
        return Kind::Skip;
      case GUMBO_TAG_P: case GUMBO_TAG_DIV: case GUMBO_TAG_SECTION: case GUMBO_TAG_ARTICLE:
      case GUMBO_TAG_HEADER: case GUMBO_TAG_FOOTER: case GUMBO_TAG_MAIN: case GUMBO_TAG_NAV:
      case GUMBO_TAG_ASIDE: case GUMBO_TAG_ADDRESS: case GUMBO_TAG_BLOCKQUOTE: case GUMBO_TAG_FIGURE:
      case GUMBO_TAG_FIGCAPTION: case GUMBO_TAG_DL: case GUMBO_TAG_DT: case GUMBO_TAG_DD:
      case GUMBO_TAG_FORM: case GUMBO_TAG_FIELDSET: case GUMBO_TAG_CENTER: case GUMBO_TAG_HR:
      case GUMBO_TAG_TABLE: case GUMBO_TAG_CAPTION: case GUMBO_TAG_DETAILS: case GUMBO_TAG_SUMMARY:
        return Kind::Block;
      case GUMBO_TAG_H1: case GUMBO_TAG_H2: case GUMBO_TAG_H3: case GUMBO_TAG_H4: case GUMBO_TAG_H5:
      case GUMBO_TAG_H6:
        return Kind::Heading;
      case GUMBO_TAG_UL: case GUMBO_TAG_OL: case GUMBO_TAG_MENU: case GUMBO_TAG_DIR:
        return Kind::ListBox;
      case GUMBO_TAG_LI: return Kind::Item;
      case GUMBO_TAG_TR: return Kind::Row;
      case GUMBO_TAG_TD: case GUMBO_TAG_TH: return Kind::Cell;
      case GUMBO_TAG_PRE: case GUMBO_TAG_LISTING: case GUMBO_TAG_XMP: case GUMBO_TAG_PLAINTEXT:
        return Kind::Pre;
      case GUMBO_TAG_BR: return Kind::Break;
      case GUMBO_TAG_B: case GUMBO_TAG_STRONG: case GUMBO_TAG_I: case GUMBO_TAG_EM: case GUMBO_TAG_CITE:
      case GUMBO_TAG_VAR: case GUMBO_TAG_DFN: case GUMBO_TAG_U: case GUMBO_TAG_INS:
        return Kind::Inline;
      case GUMBO_TAG_A: return Kind::Link;
      case GUMBO_TAG_FONT: return Kind::Font;
      default: return Kind::Text;
    }
  }

  static int headingLevel(GumboTag tag) { return static_cast<int>(tag) - static_cast<int>(GUMBO_TAG_H1) + 1; }

  // Returns whether the children are to be visited; leave() then runs for the element.
  bool enter(const GumboNode* node) {
    const GumboElement& e = node->v.element;
    Kind kind = kindOf(e.tag);
    pushed_.push_back(false);
    switch (kind) {
      case Kind::Skip:
        pushed_.pop_back();
        return false;
      case Kind::Block: case Kind::Row:
        writer_.block();
        break;
      case Kind::Heading: {
        static const char* kSizes[] = {"+8", "+6", "+4", "+2", "+0", "+0"};
        writer_.block();
        writer_.pushInline(std::string("<font size=\"") + kSizes[headingLevel(e.tag) - 1] + "\">", "</font>");
        writer_.pushInline("<b>", "</b>");
        break;
      }
      case Kind::ListBox:
        writer_.block();
        lists_.push_back({e.tag == GUMBO_TAG_OL, 1});
        break;
      case Kind::Item: {
        // An item outside a list (as this converter writes them) already carries its marker.
        std::string prefix;
        for (size_t i = 1; i < lists_.size(); ++i) prefix += "\u00a0\u00a0\u00a0\u00a0";
        if (!lists_.empty()) prefix += lists_.back().ordered ? std::to_string(lists_.back().next++) + ". " : "\u2022 ";
        writer_.block("li", prefix);
        break;
      }
      case Kind::Cell:
        writer_.text(" ", false);
        break;
      case Kind::Pre:
        writer_.block();
        ++pre_;
        break;
      case Kind::Break:
        writer_.lineBreak();
        break;
      case Kind::Inline: {
        const char* tag = (e.tag == GUMBO_TAG_B || e.tag == GUMBO_TAG_STRONG) ? "b"
                          : (e.tag == GUMBO_TAG_U || e.tag == GUMBO_TAG_INS) ? "u" : "i";
        writer_.pushInline(std::string("<") + tag + ">", std::string("</") + tag + ">");
        pushed_.back() = true;
        break;
      }
      case Kind::Link: {
        // A link inside a link (the parser builds one where a table or a marker lies between)
        // is not HTML: read again, the inner one would close the outer. Its text stays.
        // A link that may not be opened (mail, plain http, relative, script) keeps its look with an
        // empty address, which nothing opens; a name anchor without an address is only text.
        const GumboAttribute* hrefAttr = gumbo_get_attribute(&e.attributes, "href");
        if (hrefAttr && !inLink_) {
          const std::string href = openableHref(hrefAttr->value) ? escapeText(hrefAttr->value) : std::string();
          writer_.pushInline("<a href=\"" + href + "\">", "</a>");
          pushed_.back() = true;
          inLink_ = true;
        }
        break;
      }
      case Kind::Font: {
        std::string attrs;
        if (auto c = fontColor(attribute(e, "color")); !c.empty()) attrs += " color=\"" + c + "\"";
        if (auto s = fontSize(attribute(e, "size")); !s.empty()) attrs += " size=\"" + s + "\"";
        if (!attrs.empty()) {
          writer_.pushInline("<font" + attrs + ">", "</font>");
          pushed_.back() = true;
        }
        break;
      }
      case Kind::Text:
        break;
    }
    return true;
  }

  void leave(const GumboNode* node) {
    const GumboElement& e = node->v.element;
    Kind kind = kindOf(e.tag);
    bool pushed = pushed_.back();
    pushed_.pop_back();
    switch (kind) {
      case Kind::Block: case Kind::Row: case Kind::Item:
        writer_.block();
        break;
      case Kind::Heading:
        writer_.popInline();
        writer_.popInline();
        writer_.block();
        break;
      case Kind::ListBox:
        lists_.pop_back();
        writer_.block();
        break;
      case Kind::Pre:
        --pre_;
        writer_.block();
        break;
      default:
        if (pushed) writer_.popInline();
        if (pushed && kind == Kind::Link) inLink_ = false;
    }
  }

  Writer writer_;
  std::vector<List> lists_;
  std::vector<bool> pushed_;
  int pre_ = 0;
  bool inLink_ = false;
};

}  // namespace

PolicyHtml policyToSimpleHtml(std::string_view page) {
  if (page.size() > PolicyHtmlLimits::kMaxPageBytes)
    return {{}, "page of " + std::to_string(page.size()) + " bytes exceeds " +
                    std::to_string(PolicyHtmlLimits::kMaxPageBytes)};
  if (size_t depth = nestingBound(page); depth > PolicyHtmlLimits::kMaxNesting)
    return {{}, "page nests elements " + std::to_string(depth) + " deep, more than " +
                    std::to_string(PolicyHtmlLimits::kMaxNesting)};
  GumboOptions options = kGumboDefaultOptions;
  options.max_errors = PolicyHtmlLimits::kMaxParseErrors;
  GumboOutput* output = gumbo_parse_with_options(&options, page.data(), page.size());
  if (!output) return {{}, "page could not be parsed"};
  std::optional<std::string> html = Converter().run(output->root);
  gumbo_destroy_output(&options, output);
  if (!html)
    return {{}, "page makes more than " + std::to_string(PolicyHtmlLimits::kMaxHtmlBytes) + " bytes of simple HTML"};
  // Counted on the text as the view will hold it, character references decoded.
  const rt::TextCount count = rt::countText(rt::htmlToPlainText(*html));
  if (count.longestMarkRun > rt::TextBudget::kMaxMarksPerBase)
    return {{}, "page puts " + std::to_string(count.longestMarkRun) + " combining marks on one letter, more than " +
                    std::to_string(rt::TextBudget::kMaxMarksPerBase)};
  if (count.clusters > PolicyHtmlLimits::kMaxClusters)
    return {{}, "page has " + std::to_string(count.clusters) + " characters to lay out, more than " +
                    std::to_string(PolicyHtmlLimits::kMaxClusters)};
  return {std::move(*html), {}};
}

}  // namespace dialogs

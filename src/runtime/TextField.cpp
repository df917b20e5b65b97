/*
 * Holds a text field's content and box, and answers questions of size and links through whichever
 * metrics are installed. The setters first bring their input within limits, and a real change ends
 * in changed(), which drops the cached extent and takes a new version. Measuring is put off until
 * extent() is asked for, when layoutRequest() gathers the field's settings for the metrics.
 * Without installed metrics, a fixed-width fallback answers with simple arithmetic. The metrics
 * pointer and the default language are shared by all fields.
 */
#include "runtime/TextField.h"

#include <algorithm>
#include <cmath>

#include "runtime/HtmlText.h"
#include "runtime/TextBudget.h"

namespace rt {
namespace {

const TextMetrics* gMetrics = nullptr;
std::string gDefaultLang = "en";

// One counter serves all fields, so each change gets a number not handed out before.
uint64_t nextVersion() {
  static uint64_t v = 0;
  return ++v;
}

// Counts code points by skipping continuation bytes: a two-byte letter adds one.
size_t utf8Length(std::string_view s) {
  size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

}  // namespace

// At size 10, "ab\ncde" is 0.6 * 10 * 3 = 18 wide and 1.2 * 10 * 2 = 24 high; a final newline adds
// an empty line.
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
  // Empty text still reports one line, but takes no height.
  if (plain.empty()) e.lines = 1, e.width = 0;
  e.height = 1.2 * size * e.lines;
  if (plain.empty()) e.height = 0;
  return e;
}

std::vector<size_t> FixedTextMetrics::cursorPositions(std::string_view utf8, std::string_view) const {
  std::vector<size_t> out;
  for (size_t i = 0; i < utf8.size(); ++i)
    if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) out.push_back(i);
  // The end is a position too, so n code points give n + 1 entries and empty text gives just 0.
  out.push_back(utf8.size());
  return out;
}

std::vector<double> TextMetrics::advances(const TextLayoutRequest& request, const std::vector<size_t>& cursors) const {
  std::vector<double> out;
  // Each piece between neighbouring cursors is measured alone; fewer than two cursors give no
  // advances.
  for (size_t k = 0; k + 1 < cursors.size(); ++k) {
    TextLayoutRequest piece = request;
    piece.text = request.text.substr(cursors[k], cursors[k + 1] - cursors[k]);
    piece.wordWrap = false;
    out.push_back(piece.text == "\n" ? 0 : measure(piece).width);
  }
  return out;
}

std::string FixedTextMetrics::linkAt(const TextLayoutRequest& r, Point p) const {
  if (!r.html || p.x < 0 || p.y < 0) return {};
  double size = r.format ? r.format->size : 12;
  std::string plain = htmlToPlainText(r.text);
  size_t line = static_cast<size_t>(p.y / (1.2 * size));
  size_t column = static_cast<size_t>(p.x / (0.6 * size));
  size_t start = 0;
  for (size_t l = 0; l < line; ++l) {
    start = plain.find('\n', start);
    if (start == std::string::npos) return {};
    ++start;
  }
  // The last line has no newline: find returns npos, and min brings it down to the text's size.
  size_t end = std::min(plain.find('\n', start), plain.size());
  size_t at = start;
  for (size_t col = 0; at < end; ++at)
    if ((static_cast<unsigned char>(plain[at]) & 0xC0) != 0x80 && col++ == column) break;
  // Right of the line's last character there is no link.
  if (at >= end) return {};
  for (const auto& link : htmlLinks(r.text))
    if (at >= link.begin && at < link.end) return link.href;
  return {};
}

TextField::TextField() : DisplayObject(Kind::Text), version_(nextVersion()) {}

void TextField::changed() {
  measured_ = false;
  version_ = nextVersion();
  invalidate();
}

void TextField::setText(std::string text) {
  text = withinTextBudget(text);
  // Compared after trimming, so setting the same overlong text twice changes nothing. Leaving HTML
  // counts as a change even when the plain text is equal.
  if (!html_ && text == text_) return;
  html_ = false;
  source_.clear();
  text_ = std::move(text);
  changed();
}

void TextField::setHtmlText(std::string html) {
  // Marks are capped in the markup itself (its tags are plain letters); a page too long to lay
  // out is refused by whoever reads it (the policy window), since cutting markup could break it.
  html = withinTextBudget(html, false);
  html_ = true;
  // Has to come before html is moved into source_.
  text_ = htmlToPlainText(html);
  source_ = std::move(html);
  changed();
}

namespace {

// Sizes are turned into whole numbers when texts are fitted: keep them where that is defined.
double sane(double v, double limit) { return std::isfinite(v) ? std::clamp(v, -limit, limit) : 0; }

}  // namespace

void TextField::setTextFormat(const TextFormat& f) {
  TextFormat kept = f;
  kept.size = sane(f.size, TextFormat::kMaxSize);
  kept.leading = sane(f.leading, TextFormat::kMaxSize);
  // sane() has turned NaN into 0 by now; NaN never equals itself, so it would make each call look
  // like a change.
  if (kept == format_) return;
  format_ = std::move(kept);
  changed();
}

void TextField::setWidth(double w) {
  w = sane(w, kMaxBox);
  if (w == boxWidth_) return;
  boxWidth_ = w;
  changed();
}

void TextField::setHeight(double h) {
  h = sane(h, kMaxBox);
  if (h == boxHeight_) return;
  boxHeight_ = h;
  changed();
}

void TextField::setLang(std::string lang) {
  if (lang == lang_) return;
  lang_ = std::move(lang);
  changed();
}

TextLayoutRequest TextField::layoutRequest() const {
  TextLayoutRequest r;
  r.text = layoutSource();
  r.html = html_;
  r.styleSheet = styleSheet_;
  // Points into this field, so the request must not outlive it.
  r.format = &format_;
  r.boxWidth = boxWidth_ - 2 * kGutter;
  r.wordWrap = wordWrap_;
  r.multiline = multiline_;
  r.lang = lang_.empty() ? gDefaultLang : lang_;
  return r;
}

const TextExtent& TextField::extent() const {
  if (!measured_) {
    extent_ = metrics().measure(layoutRequest());
    measured_ = true;
  }
  return extent_;
}

std::string TextField::linkAt(Point local) const {
  if (!html_) return {};
  // The text starts inside the gutter; an unwrapped line sits where its alignment puts it.
  double x = local.x - kGutter;
  if (!wordWrap_) {
    double room = boxWidth_ - 2 * kGutter;
    double f = format_.align == TextAlign::Center ? 0.5 : format_.align == TextAlign::Right ? 1.0 : 0.0;
    // Undoes the alignment shift: with 200 of room and a centred text 120 wide, the line starts at
    // 40, so x 50 becomes 10.
    x -= (room - textWidth()) * f;
  }
  return metrics().linkAt(layoutRequest(), {x, local.y - kGutter});
}

// Only the pointer is kept, so the metrics must outlive their use; null brings the fallback back.
void TextField::setMetrics(const TextMetrics* m) { gMetrics = m; }

const TextMetrics* TextField::installedMetrics() { return gMetrics; }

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

}  // namespace rt

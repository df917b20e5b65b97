#include "backend/text/PangoTextMetrics.h"

#include <fribidi.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <stdexcept>

#include "backend/text/FontFamilies.h"
#include "backend/text/HtmlMarkup.h"
#include "runtime/TextField.h"
#include "runtime/Trace.h"

namespace backend {
namespace {

constexpr double kSmallestSize = 1;

std::string validUtf8(std::string_view s) {
  if (g_utf8_validate(s.data(), static_cast<gssize>(s.size()), nullptr)) return std::string(s);
  gchar* fixed = g_utf8_make_valid(s.data(), static_cast<gssize>(s.size()));
  std::string out(fixed);
  g_free(fixed);
  return out;
}

// The direction of the first letter that has one; neutral text is left to right.
bool rightToLeft(const std::string& utf8) {
  // Digits and punctuation are no letters, so a text that opens with 12 and goes on in Arabic
  // counts as right to left.
  for (const char* p = utf8.c_str(); *p; p = g_utf8_next_char(p)) {
    FriBidiCharType type = fribidi_get_bidi_type(g_utf8_get_char(p));
    if (FRIBIDI_IS_LETTER(type)) return FRIBIDI_IS_RTL(type);
  }
  return false;
}

// The caller owns the context. With hinting off and positions unrounded, advances keep their
// fractions and grow evenly with the size instead of snapping to whole pixels.
PangoContext* makeContext(PangoFontMap* map, PangoDirection dir) {
  PangoContext* ctx = pango_font_map_create_context(map);
  // Points equal pixels at 72 dpi: a format size of 20 is 20 design units.
  pango_cairo_context_set_resolution(ctx, 72);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  pango_cairo_context_set_font_options(ctx, options);
  cairo_font_options_destroy(options);
  pango_context_set_round_glyph_positions(ctx, FALSE);
  pango_context_set_base_dir(ctx, dir);
  return ctx;
}

// A full-width "！" that ends a line takes a whole em for a narrow mark, so a centred label
// carries blank space at its right end and looks pushed to the left. Its half-width form
// ("halt", which the CJK faces have for it) keeps the mark and drops the blank.
void trimClosingFullWidthMarks(const std::string& text, PangoAttrList* attrs) {
  constexpr std::string_view mark = "\xEF\xBC\x81";
  for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + 1)) {
    const size_t end = at + mark.size();
    if (end != text.size() && text[end] != '\n') continue;
    PangoAttribute* half = pango_attr_font_features_new("halt");
    half->start_index = static_cast<guint>(at);
    half->end_index = static_cast<guint>(end);
    pango_attr_list_insert(attrs, half);
  }
}

}  // namespace

void PangoLayoutDeleter::operator()(_PangoLayout* layout) const { g_object_unref(layout); }

PangoTextMetrics::PangoTextMetrics(const std::vector<std::string>& fontDirs)
    : fonts_(std::make_unique<PrivateFonts>(fontDirs)) {
  // The first font map runs FcInit() on a thread of pango's own; without a current
  // configuration that loads the system's (FONTCONFIG_FILE, every installed font) while this
  // thread goes on using fontconfig. With ours current it finds nothing left to do.
  fonts_->makeCurrentOnce();
  fontMap_ = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
  if (!fontMap_) throw std::runtime_error("text: no FreeType font map");
  pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(fontMap_), fonts_->config());
  ltr_ = makeContext(fontMap_, PANGO_DIRECTION_LTR);
  rtl_ = makeContext(fontMap_, PANGO_DIRECTION_RTL);
}

// fonts_ is a member and outlives this body, so its configuration is still there while the map
// lets go. Layouts handed out earlier must be gone by now: the shutdown kills the fonts they use.
PangoTextMetrics::~PangoTextMetrics() {
  g_object_unref(ltr_);
  g_object_unref(rtl_);
  // The font map keeps its own reference to the configuration until told to let go.
  pango_fc_font_map_shutdown(PANGO_FC_FONT_MAP(fontMap_));
  pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(fontMap_), nullptr);
  g_object_unref(fontMap_);
}

LaidOutText PangoTextMetrics::layOut(const rt::TextLayoutRequest& request) const {
  static const rt::TextFormat kDefaultFormat;
  const rt::TextFormat& format = request.format ? *request.format : kDefaultFormat;
  LaidOutText out;
  out.align = format.align;

  PangoAttrList* attrs = nullptr;
  std::string source = validUtf8(request.text);
  if (request.html) {
    PangoMarkup markup = htmlToPangoMarkup(source, StyleSheet(request.styleSheet), std::max(format.size, kSmallestSize));
    char* plain = nullptr;
    GError* error = nullptr;
    if (pango_parse_markup(markup.markup.c_str(), -1, 0, &attrs, &plain, nullptr, &error)) {
      out.plain = plain;
      g_free(plain);
      if (markup.align) out.align = *markup.align;
      out.links = std::move(markup.links);
    } else {
      rt::trace(std::string("text: markup not understood, showing it as plain text: ") + error->message);
      g_error_free(error);
      out.plain = rt::htmlToPlainText(source);
    }
  } else {
    out.plain = std::move(source);
  }
  if (!attrs) attrs = pango_attr_list_new();

  PangoLayout* layout = pango_layout_new(rightToLeft(out.plain) ? rtl_ : ltr_);
  out.layout.reset(layout);
  pango_layout_set_auto_dir(layout, FALSE);

  std::string lang = pangoLanguageTag(request.lang.empty() ? std::string_view(rt::TextField::defaultLang()) : request.lang);
  PangoFontDescription* font = pango_font_description_from_string(fontFamiliesFor(lang).c_str());
  // A fit that finds no size goes on below zero; pango refuses such a size (and would keep its
  // own default), so the smallest size it draws stands in.
  pango_font_description_set_size(font, static_cast<gint>(std::max(format.size, kSmallestSize) * PANGO_SCALE + 0.5));
  pango_font_description_set_weight(font, format.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_layout_set_font_description(layout, font);
  pango_font_description_free(font);

  // The language is the lowest-priority attribute, so CJK texts get their regional glyphs.
  PangoAttribute* language = pango_attr_language_new(pango_language_from_string(lang.c_str()));
  pango_attr_list_insert_before(attrs, language);
  if (out.align == rt::TextAlign::Center) trimClosingFullWidthMarks(out.plain, attrs);
  pango_layout_set_text(layout, out.plain.c_str(), static_cast<int>(out.plain.size()));
  pango_layout_set_attributes(layout, attrs);
  pango_attr_list_unref(attrs);

  if (format.leading != 0) pango_layout_set_spacing(layout, static_cast<int>(format.leading * PANGO_SCALE));
  pango_layout_set_alignment(layout, out.align == rt::TextAlign::Center  ? PANGO_ALIGN_CENTER
                                     : out.align == rt::TextAlign::Right ? PANGO_ALIGN_RIGHT
                                                                         : PANGO_ALIGN_LEFT);
  if (request.wordWrap && request.boxWidth > 0) {
    out.wrapped = true;
    pango_layout_set_width(layout, static_cast<int>(request.boxWidth * PANGO_SCALE));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  }

  if (out.plain.empty()) {
    out.extent = {0, 0, 1};
    return out;
  }
  PangoRectangle logical;
  pango_layout_get_extents(layout, nullptr, &logical);
  out.extent.width = static_cast<double>(logical.width) / PANGO_SCALE;
  out.extent.height = static_cast<double>(logical.height) / PANGO_SCALE;
  out.extent.lines = pango_layout_get_line_count(layout);
  out.logicalX = static_cast<double>(logical.x) / PANGO_SCALE;
  return out;
}

// The method is const but fills measured_ without a lock, so calls must not overlap between
// threads.
rt::TextExtent PangoTextMetrics::measure(const rt::TextLayoutRequest& request) const {
  static const rt::TextFormat kDefaultFormat;
  const rt::TextFormat& format = request.format ? *request.format : kDefaultFormat;
  // The key needs every input that can change the extent; a new one must be added here, or stale
  // sizes come back. The default language is resolved first, so changing it misses the old
  // entries.
  std::string key(request.text);
  for (const std::string& part :
       {std::string(request.styleSheet), std::string(request.lang.empty() ? rt::TextField::defaultLang() : request.lang),
        format.font, std::to_string(format.size), std::to_string(format.leading), std::to_string(request.boxWidth),
        std::string{static_cast<char>('0' + request.html), static_cast<char>('0' + format.bold),
                    static_cast<char>('0' + static_cast<int>(format.align)), static_cast<char>('0' + request.wordWrap),
                    static_cast<char>('0' + request.multiline)}}) {
    key += '\x1f';
    key += part;
  }
  if (auto it = measured_.find(key); it != measured_.end()) return it->second;
  const rt::TextExtent extent = layOut(request).extent;
  if (measured_.size() >= kMeasuredEntries) measured_.clear();
  measured_.emplace(std::move(key), extent);
  return extent;
}

// `p` counts from the left edge of the text, not of the box. The layout is made anew, as the cache
// holds extents only.
std::string PangoTextMetrics::linkAt(const rt::TextLayoutRequest& request, rt::Point p) const {
  if (!request.html) return {};
  LaidOutText text = layOut(request);
  if (text.links.empty()) return {};
  int index = 0, trailing = 0;
  // A point beside the text is no tap on it, even though pango names the nearest character.
  if (!pango_layout_xy_to_index(text.layout.get(), static_cast<int>((p.x + text.logicalX) * PANGO_SCALE),
                                static_cast<int>(p.y * PANGO_SCALE), &index, &trailing))
    return {};
  // Ends are exclusive, and where links nest the inner one comes first in the list and wins.
  for (const auto& link : text.links)
    if (static_cast<size_t>(index) >= link.begin && static_cast<size_t>(index) < link.end) return link.href;
  return {};
}

int PangoTextMetrics::unknownGlyphs(const rt::TextLayoutRequest& request) const {
  LaidOutText text = layOut(request);
  return pango_layout_get_unknown_glyphs_count(text.layout.get());
}

std::vector<size_t> PangoTextMetrics::cursorPositions(std::string_view utf8, std::string_view lang) const {
  std::vector<size_t> out;
  if (utf8.empty() || !g_utf8_validate(utf8.data(), static_cast<gssize>(utf8.size()), nullptr)) {
    // Invalid text has no clusters to respect: every lead byte is a position.
    for (size_t i = 0; i < utf8.size(); ++i)
      if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) out.push_back(i);
    // For empty text this gives the single position 0.
    out.push_back(utf8.size());
    return out;
  }
  std::string tag = pangoLanguageTag(lang);
  PangoLayoutPtr layout(pango_layout_new(ltr_));
  PangoAttrList* attrs = pango_attr_list_new();
  pango_attr_list_insert(attrs, pango_attr_language_new(pango_language_from_string(tag.c_str())));
  pango_layout_set_text(layout.get(), utf8.data(), static_cast<int>(utf8.size()));
  pango_layout_set_attributes(layout.get(), attrs);
  pango_attr_list_unref(attrs);
  gint n = 0;
  const PangoLogAttr* logAttrs = pango_layout_get_log_attrs_readonly(layout.get(), &n);
  const char* p = utf8.data();
  const char* end = utf8.data() + utf8.size();
  // Pango gives one entry more than there are characters, for the end. An e followed by a
  // combining acute is 3 bytes and gives 0 and 3, nothing between.
  for (gint i = 0; i < n; ++i) {
    size_t offset = static_cast<size_t>(p - utf8.data());
    if (logAttrs[i].is_cursor_position || offset == 0 || offset == utf8.size()) out.push_back(offset);
    if (p >= end) break;
    p = g_utf8_next_char(p);
  }
  if (out.empty() || out.back() != utf8.size()) out.push_back(utf8.size());
  return out;
}

// Returns one width for each gap between neighbouring cursors, read from the text shaped as a
// whole, so kerning and joined Arabic letters count. The cursors must be byte offsets into the
// request's text.
std::vector<double> PangoTextMetrics::advances(const rt::TextLayoutRequest& request,
                                               const std::vector<size_t>& cursors) const {
  // Markup and repaired bytes would move the offsets: those texts are measured piece by piece.
  if (request.html || !g_utf8_validate(request.text.data(), static_cast<gssize>(request.text.size()), nullptr))
    return TextMetrics::advances(request, cursors);
  rt::TextLayoutRequest oneLine = request;
  oneLine.wordWrap = false;
  LaidOutText text = layOut(oneLine);
  PangoLayout* layout = text.layout.get();
  std::vector<double> out;
  out.reserve(cursors.empty() ? 0 : cursors.size() - 1);
  for (size_t k = 0; k + 1 < cursors.size(); ++k) {
    const int start = static_cast<int>(cursors[k]);
    int end = static_cast<int>(cursors[k + 1]);
    int lineNo = 0, x = 0;
    pango_layout_index_to_line_x(layout, start, FALSE, &lineNo, &x);
    PangoLayoutLine* line = pango_layout_get_line_readonly(layout, lineNo);
    double width = 0;
    // A paragraph's line break lies past its line; a range reaching past the line would run
    // to the layout's edge.
    if (line && start >= line->start_index && start < line->start_index + line->length) {
      end = std::min(end, line->start_index + line->length);
      int* ranges = nullptr;
      int n = 0;
      pango_layout_line_get_x_ranges(line, start, end, &ranges, &n);
      // In mixed-direction text one range can fall into several pieces on screen; their widths add
      // up.
      for (int i = 0; i < n; ++i) width += static_cast<double>(ranges[2 * i + 1] - ranges[2 * i]) / PANGO_SCALE;
      g_free(ranges);
    }
    out.push_back(width);
  }
  return out;
}

}  // namespace backend

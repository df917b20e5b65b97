#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "backend/text/PrivateFonts.h"
#include "runtime/HtmlText.h"
#include "runtime/TextMetrics.h"

struct _PangoContext;
struct _PangoFontMap;
struct _PangoLayout;

namespace backend {

struct PangoLayoutDeleter {
  void operator()(_PangoLayout* layout) const;
};
using PangoLayoutPtr = std::unique_ptr<_PangoLayout, PangoLayoutDeleter>;

// A text laid out the way a field shows it; drawing uses the very layout that was measured.
struct LaidOutText {
  PangoLayoutPtr layout;
  rt::TextAlign align = rt::TextAlign::Left;  // the format's, or the markup's block alignment
  bool wrapped = false;  // lines break at the box width and pango places them inside it
  rt::TextExtent extent;
  double logicalX = 0;  // left of the widest line relative to the layout origin
  std::string plain;    // the text pango shapes (markup removed)
  std::vector<rt::HtmlLink> links;  // located in `plain`
};

// Text measurement and layout with pango over a private set of the Noto fonts. Needs no window,
// so headless tests and the game's text fitting measure exactly what the renderer draws.
// Sizes are in design units: one unit is one pixel at scale 1. The face comes from the
// language (the format's font name belongs to the authoring machine), and a newline always
// starts a line, as in the runtime's fixed metrics.
class PangoTextMetrics : public rt::TextMetrics {
 public:
  explicit PangoTextMetrics(const std::vector<std::string>& fontDirs = PrivateFonts::installedNotoDirs());
  ~PangoTextMetrics() override;
  PangoTextMetrics(const PangoTextMetrics&) = delete;
  PangoTextMetrics& operator=(const PangoTextMetrics&) = delete;

  // Remembered by everything the layout depends on: placing a text again that was measured
  // before (a switch back into a language) lays nothing out.
  rt::TextExtent measure(const rt::TextLayoutRequest& request) const override;
  std::vector<size_t> cursorPositions(std::string_view utf8, std::string_view lang) const override;
  // One layout of the whole text, read piece by piece.
  std::vector<double> advances(const rt::TextLayoutRequest& request, const std::vector<size_t>& cursors) const override;
  std::string linkAt(const rt::TextLayoutRequest& request, rt::Point p) const override;

  // Glyphs the fonts lack in `request` as laid out (drawn as boxes).
  int unknownGlyphs(const rt::TextLayoutRequest& request) const;
  LaidOutText layOut(const rt::TextLayoutRequest& request) const;

  const PrivateFonts& fonts() const { return *fonts_; }

 private:
  std::unique_ptr<PrivateFonts> fonts_;
  _PangoFontMap* fontMap_ = nullptr;
  // Alignment in a field is physical (left means left), so each base direction gets its own
  // context instead of pango's automatic per-paragraph direction, which would mirror it.
  _PangoContext* ltr_ = nullptr;
  _PangoContext* rtl_ = nullptr;
  // Extents measured so far; emptied when it holds kMeasuredEntries.
  static constexpr size_t kMeasuredEntries = 8192;
  mutable std::unordered_map<std::string, rt::TextExtent> measured_;
};

}  // namespace backend

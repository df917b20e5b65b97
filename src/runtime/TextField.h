#pragma once

#include <string>

#include "runtime/DisplayObject.h"
#include "runtime/HtmlText.h"
#include "runtime/TextFormat.h"
#include "runtime/TextMetrics.h"

namespace rt {

// A text box: plain text or simple HTML with a style sheet, one format for the whole text.
// The laid-out size (textWidth/textHeight) comes from the process-wide text metrics.
class TextField : public DisplayObject {
 public:
  // The gutter the platform keeps around laid-out text inside the box.
  static constexpr double kGutter = 2;

  TextField();

  const std::string& text() const { return text_; }
  void setText(std::string text);
  const std::string& htmlText() const { return html_ ? source_ : text_; }
  void setHtmlText(std::string html);
  bool isHtml() const { return html_; }
  // The string handed to the text engine: markup when HTML, else the plain text.
  const std::string& layoutSource() const { return html_ ? source_ : text_; }
  const std::string& styleSheet() const { return styleSheet_; }
  void setStyleSheet(std::string css) { styleSheet_ = std::move(css); changed(); }

  const TextFormat& defaultTextFormat() const { return format_; }
  void setDefaultTextFormat(const TextFormat& f) { setTextFormat(f); }
  TextFormat getTextFormat() const { return format_; }
  void setTextFormat(const TextFormat& f);

  // Box sides beyond this (or not finite) are held at it (or at 0).
  static constexpr double kMaxBox = 1e6;
  // The box; unlike other objects, width and height of a text field do not scale it.
  double width() const override { return boxWidth_; }
  double height() const override { return boxHeight_; }
  void setWidth(double w) override;
  void setHeight(double h) override;

  bool wordWrap() const { return wordWrap_; }
  void setWordWrap(bool v) { wordWrap_ = v; changed(); }
  bool multiline() const { return multiline_; }
  void setMultiline(bool v) { multiline_ = v; changed(); }
  const std::string& lang() const { return lang_; }
  void setLang(std::string lang);

  double textWidth() const { return extent().width; }
  double textHeight() const { return extent().height; }
  int numLines() const { return extent().lines; }
  // The address of the link under `local` (the field's own coordinates), empty when none.
  std::string linkAt(Point local) const;

  // What the field asks of the text metrics; it refers to the field's own strings.
  TextLayoutRequest layoutRequest() const;

  // Changes whenever something that alters the rendering of the text changes.
  uint64_t contentVersion() const { return version_; }

  Rect contentBounds() const override { return {0, 0, boxWidth_, boxHeight_}; }

  static void setMetrics(const TextMetrics* metrics);
  static const TextMetrics& metrics();
  // What setMetrics installed, or null for the built-in fixed metrics.
  static const TextMetrics* installedMetrics();
  // Applied to fields whose own language is empty (the current content language).
  static void setDefaultLang(std::string lang);
  static const std::string& defaultLang();

 protected:
  bool hitsContent(Point local) const override { return contentBounds().contains(local); }

 private:
  const TextExtent& extent() const;
  void changed();

  std::string text_;    // plain text
  std::string source_;  // HTML source when html_
  bool html_ = false;
  std::string styleSheet_;
  TextFormat format_;
  double boxWidth_ = 100, boxHeight_ = 100;
  bool wordWrap_ = false, multiline_ = false;
  std::string lang_;
  uint64_t version_ = 0;
  mutable bool measured_ = false;
  mutable TextExtent extent_;
};


// Installs text metrics for a scope and puts the previous ones back.
class ScopedTextMetrics {
 public:
  explicit ScopedTextMetrics(const TextMetrics* metrics) : previous_(TextField::installedMetrics()) {
    TextField::setMetrics(metrics);
  }
  ~ScopedTextMetrics() { TextField::setMetrics(previous_); }
  ScopedTextMetrics(const ScopedTextMetrics&) = delete;
  ScopedTextMetrics& operator=(const ScopedTextMetrics&) = delete;

 private:
  const TextMetrics* previous_;
};

}  // namespace rt

#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace dialogs {

// Limits of the policy page reader; a page beyond them is refused, not cut.
struct PolicyHtmlLimits {
  static constexpr size_t kMaxPageBytes = 512 * 1024;
  // Elements open at once, counted before the page reaches the HTML parser (whose cost grows
  // with the square of the nesting).
  static constexpr size_t kMaxNesting = 256;
  // Parse errors kept by the parser; a broken page is still read, its errors are only counted.
  static constexpr int kMaxParseErrors = 100;
  // Inline tags (bold, italic, underline, font, link) kept open at once; deeper ones give
  // their text only. Each block reopens them, and the text field's markup parser slows with
  // their number.
  static constexpr size_t kMaxInlineNesting = 16;
  // The simple HTML made of a page: each block reopens the inline tags around it, so a small
  // page of many blocks inside many such tags would otherwise make gigabytes.
  static constexpr size_t kMaxHtmlBytes = kMaxPageBytes;
  // Characters the text view lays out: a longer policy is refused, as one over the byte limit
  // is, so its one layout stays within a frame (sudsy_bench_text_budget: about 14 ms at the
  // limit); and so is one with more combining marks on a letter than a text field takes.
  static constexpr size_t kMaxClusters = 40'000;
};

struct PolicyHtml {
  std::string html;   // in the text view's simple HTML; empty when refused
  std::string error;  // why the page was refused; empty on success
};

// Reads a whole web page (or simple HTML it made before) into the simple HTML of the text
// view: paragraphs, line breaks, bold, italic, underline, lists, https links, font colour and
// size. Scripts, styles and the head are dropped; every other element is reduced to its text.
// Converting the result again gives the same result.
PolicyHtml policyToSimpleHtml(std::string_view page);

}  // namespace dialogs

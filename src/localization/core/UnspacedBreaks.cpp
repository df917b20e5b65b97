/*
 * Two cheap checks, for a blank and for a character of a listed script, come before the ICU
 * iterator is built. Its UTF-16 boundaries are then mapped back to byte offsets in ascending
 * order, the order LineBreaker's constructor needs.
 */
#include "localization/core/UnspacedBreaks.h"

#include <memory>
#include <string>

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/uscript.h>
#include <unicode/utf8.h>

namespace localization::core {
namespace {

bool writtenWithoutSpaces(UChar32 c) {
  UErrorCode status = U_ZERO_ERROR;
  switch (uscript_getScript(c, &status)) {
    case USCRIPT_THAI:
    case USCRIPT_LAO:
    case USCRIPT_KHMER:
    case USCRIPT_MYANMAR:
    case USCRIPT_HAN:
    case USCRIPT_HIRAGANA:
    case USCRIPT_KATAKANA:
      return U_SUCCESS(status);
    default:
      return false;
  }
}

}  // namespace

std::vector<size_t> unspacedBreaks(std::string_view text, std::string_view lang) {
  if (text.find(' ') != std::string_view::npos) return {};
  bool unspaced = false;
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  for (int32_t i = 0; i < length && !unspaced;) {
    UChar32 c;
    U8_NEXT(bytes, i, length, c);
    // Malformed bytes decode to a negative value and are skipped; one matching character is enough
    // to end the scan.
    unspaced = c >= 0 && writtenWithoutSpaces(c);
  }
  // So "well-known" yields nothing, although ICU would offer a break after its hyphen.
  if (!unspaced) return {};

  UErrorCode status = U_ZERO_ERROR;
  const icu::Locale locale = icu::Locale::forLanguageTag(std::string(lang), status);
  // ICU calls do nothing when handed a failed status, so a tag error is cleared and the iterator
  // still tried.
  status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> lines(icu::BreakIterator::createLineInstance(locale, status));
  if (U_FAILURE(status) || !lines) return {};
  const icu::UnicodeString utf16 = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), length));
  lines->setText(utf16);

  // The iterator counts UTF-16 units; walk the UTF-8 alongside to turn them into byte offsets.
  std::vector<size_t> out;
  // Both counters carry over between boundaries, so the text is walked once: in "日本", boundary 1
  // stops at byte 3.
  int32_t unit = 0, byte = 0;
  for (int32_t at = lines->next(); at != icu::BreakIterator::DONE && at < utf16.length(); at = lines->next()) {
    while (unit < at && byte < length) {
      UChar32 c;
      U8_NEXT(bytes, byte, length, c);
      unit += c > 0xFFFF ? 2 : 1;  // a malformed byte became one U+FFFD unit
    }
    if (byte > 0 && byte < length) out.push_back(static_cast<size_t>(byte));
  }
  return out;
}

}  // namespace localization::core

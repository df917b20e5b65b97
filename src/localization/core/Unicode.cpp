/*
 * Repairs, measures and case-maps UTF-8 text. Repair checks each sequence strictly, while the
 * counting and cutting helpers find boundaries from continuation bytes alone and do not validate
 * again. Case mapping converts to ICU's UTF-16 strings and back, under the locale the caller hands
 * in.
 */
#include "localization/core/Unicode.h"

#include <cstdint>

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/unistr.h>

namespace localization::core {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Length of a well-formed sequence at `pos`, or 0 when the bytes there are malformed.
size_t validSequence(std::string_view s, size_t pos) {
  const auto b = [&](size_t i) { return static_cast<unsigned char>(s[pos + i]); };
  const unsigned char c = b(0);
  size_t len;
  uint32_t min;
  if (c < 0x80) return 1;
  // C0, C1 and F5 to FF end in 0, because no well-formed sequence starts with them. `min` is the
  // smallest value that needs this length.
  if (c >= 0xC2 && c <= 0xDF) len = 2, min = 0x80;
  else if (c >= 0xE0 && c <= 0xEF) len = 3, min = 0x800;
  else if (c >= 0xF0 && c <= 0xF4) len = 4, min = 0x10000;
  else return 0;
  if (pos + len > s.size()) return 0;
  // Keeps the payload bits of the lead byte: the mask is 0x1F for two bytes, 0x0F for three and
  // 0x07 for four.
  uint32_t cp = c & (0x3F >> (len - 1));
  for (size_t i = 1; i < len; ++i) {
    if (!isContinuation(b(i))) return 0;
    cp = (cp << 6) | (b(i) & 0x3F);
  }
  // Refuses overlong forms (E0 80 80 decodes to 0, below 0x800), values past the Unicode range and
  // UTF-16 surrogates.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

// Never the process's default locale: the player's language decides, not the machine's.
icu::Locale caseLocale(const char* locale) {
  return locale && *locale ? icu::Locale(locale) : icu::Locale::getRoot();
}

}  // namespace

std::string repairUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size();) {
    size_t len = validSequence(bytes, i);
    if (len == 0) {
      out += kReplacement;
      // Steps a single byte, so valid text right after a broken sequence survives: E2 82 41
      // becomes two replacement characters and "A".
      ++i;
    } else {
      out.append(bytes.substr(i, len));
      i += len;
    }
  }
  return out;
}

std::string decodeLanguageFile(std::string_view bytes) {
  if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark) bytes.remove_prefix(kByteOrderMark.size());
  return repairUtf8(bytes);
}

size_t codePointLength(std::string_view s, size_t pos) {
  // Reads on over continuation bytes whatever length the lead byte announces, and stops at the end
  // of the string.
  size_t end = pos + 1;
  while (end < s.size() && isContinuation(static_cast<unsigned char>(s[end]))) ++end;
  return end - pos;
}

size_t codePointCount(std::string_view s, size_t limit) {
  size_t n = 0;
  for (size_t i = 0; i < s.size() && n < limit; i += codePointLength(s, i)) ++n;
  return n;
}

size_t lastCodePointStart(std::string_view s) {
  if (s.empty()) return 0;
  size_t i = s.size() - 1;
  while (i > 0 && isContinuation(static_cast<unsigned char>(s[i]))) --i;
  return i;
}

std::string toUpperCase(std::string_view s, const char* locale) {
  std::string out;
  icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())))
      .toUpper(caseLocale(locale))
      .toUTF8String(out);
  return out;
}

std::string toLowerCase(std::string_view s, const char* locale) {
  std::string out;
  icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())))
      .toLower(caseLocale(locale))
      .toUTF8String(out);
  return out;
}

std::string capitalizeFirstLetters(std::string_view s, bool onlyFirst, const char* locale) {
  const icu::UnicodeString in = icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
  const icu::Locale rules = caseLocale(locale);
  icu::UnicodeString out;
  // With onlyFirst, "¿qué tal" passes "¿" with wordStart still set, turns "q" into "Q" and sets
  // done, so "tal" is copied unchanged; without onlyFirst it becomes "Tal".
  bool wordStart = true;  // the start of the text counts as following white space
  bool done = false;
  for (int32_t i = 0; i < in.length();) {
    const UChar32 c = in.char32At(i);
    const int32_t next = in.moveIndex32(i, 1);
    if (u_isUWhiteSpace(c)) {
      wordStart = true;
    } else if (wordStart && !done && u_ispunct(c)) {
      // Opening punctuation is looked past: the word's first letter is still to come.
    } else if (wordStart && !done) {
      wordStart = false;
      if (u_isULowercase(c)) {
        // Title case can change the length ("ß" gives "Ss"), so the result goes to `out` while `i`
        // keeps counting in `in`.
        icu::UnicodeString letter(in, i, next - i);
        // The whole-string mode maps the one letter and needs no word-break iterator.
        letter.toTitle(nullptr, rules, U_TITLECASE_WHOLE_STRING | U_TITLECASE_NO_LOWERCASE | U_TITLECASE_NO_BREAK_ADJUSTMENT);
        out += letter;
        done = onlyFirst;
        i = next;
        continue;
      }
      // A capital, digit or caseless letter also uses up the single change: "3 films" keeps its
      // small "f" with onlyFirst.
      done = onlyFirst;
    } else {
      wordStart = false;
    }
    out.append(in, i, next - i);
    i = next;
  }
  std::string utf8;
  out.toUTF8String(utf8);
  return utf8;
}

}  // namespace localization::core

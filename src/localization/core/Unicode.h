#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// UTF-8 helpers for the translation files and the case modes. Everything here counts and cuts
// code points, never bytes, so no multi-byte sequence is ever split.
namespace localization::core {

// Valid UTF-8 where every malformed or truncated sequence became U+FFFD.
std::string repairUtf8(std::string_view bytes);
// An embedded language file as text: leading byte-order mark dropped, malformed bytes repaired.
std::string decodeLanguageFile(std::string_view bytes);

// Byte length of the code point that starts at `pos` (1 for a stray continuation byte).
size_t codePointLength(std::string_view s, size_t pos);
// Number of code points, counting at most up to `limit`.
size_t codePointCount(std::string_view s, size_t limit = std::string_view::npos);
// Byte offset where the last code point starts (0 for the empty text).
size_t lastCodePointStart(std::string_view s);

// Full Unicode case mapping (ß → SS, final sigma); `locale` empty for the language-neutral rules,
// "tr" for Turkish dotted and dotless i.
std::string toUpperCase(std::string_view s, const char* locale = "");
std::string toLowerCase(std::string_view s, const char* locale = "");

// Sentence or word capitals: the first letter of the text (onlyFirst) or of every word that
// follows white space gets its title case, looking past leading punctuation ("¿", "«", "(").
// A word that already begins with a capital, a digit or a caseless letter stays as it is.
std::string capitalizeFirstLetters(std::string_view s, bool onlyFirst, const char* locale = "");

}  // namespace localization::core

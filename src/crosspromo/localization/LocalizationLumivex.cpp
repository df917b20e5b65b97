/*
 * Fits the shared localization engine to the library. The overrides supply the library's own
 * language and dictionary types, route capitalisation through upFirstCase() and pass a language
 * change on to one optional callback.
 */
#include "crosspromo/localization/LocalizationLumivex.h"

#include "localization/core/Unicode.h"

namespace crosspromo {

using localization::core::codePointLength;

LocalizationLumivex::LocalizationLumivex(rt::Runtime& runtime, int, std::string_view)
    : localization::core::EngineCore(runtime, "[LocalizationLumivex v1.73]") {}

// "hello big world" gives "Hello big world" with onlyFirst and "Hello Big World" without it.
std::string LocalizationLumivex::upFirstCase(std::string text, bool onlyFirst) const {
  std::string out;
  out.reserve(text.size());
  bool afterBlank = true;  // the blank put in front of the text
  bool done = false;
  for (size_t i = 0; i < text.size();) {
    // Steps by whole code points, so a multi-byte character is never split. Only the plain space
    // counts as a blank, not a tab or line break.
    const size_t length = codePointLength(text, i);
    const std::string_view ch(text.data() + i, length);
    const bool blank = ch == " ";
    if (afterBlank && !blank && !done) {
      out += localization::core::toUpperCase(ch, caseLocale());
      // A character without an upper case uses up the turn too: with onlyFirst, "1 day" stays "1
      // day".
      done = onlyFirst;
    } else {
      out += ch;
    }
    afterBlank = blank;
    i += length;
  }
  return out;
}

std::unique_ptr<localization::core::Language> LocalizationLumivex::newLanguage(std::string strFile,
                                                                              std::string iconLabel,
                                                                              std::string shortCode,
                                                                              std::string longName) const {
  return std::make_unique<LocLanguage>(std::move(strFile), std::move(iconLabel), std::move(shortCode),
                                       std::move(longName));
}

std::unique_ptr<localization::core::DictionaryCore> LocalizationLumivex::newReserveDictionary() const {
  return std::make_unique<LocalizationDictionary>();
}

void LocalizationLumivex::languageChanged(const localization::core::Language&) {
  // Calling an empty std::function would throw, so the callback may stay unset.
  if (changeLangEvent) changeLangEvent();
}

}  // namespace crosspromo

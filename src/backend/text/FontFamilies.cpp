/*
 * Turns a text's language tag into the font list and the language tag pango gets: the tag is
 * normalised, exchanged for a shipped language of the same script where one is listed, then looked
 * up in the shipped table.
 */
#include "backend/text/FontFamilies.h"

#include <cctype>

#include "languages/LanguageTable.h"

namespace backend {
namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // An underscore counts as a hyphen, so "zh_TW" gives "zh-tw".
  for (auto& c : out)
    if (c == '_') c = '-';
  return out;
}

}  // namespace

std::string pangoLanguageTag(std::string_view lang) {
  std::string tag = lower(lang);
  return tag.empty() ? "en" : tag;
}

std::string fontFamiliesFor(std::string_view lang) {
  const languages::LanguageTable table = languages::shipped();
  std::string tag = pangoLanguageTag(lang);
  // Languages the game does not offer are shaped like a shipped one of the same script.
  static constexpr std::pair<std::string_view, std::string_view> kSameScript[] = {
      {"ara", "ar"}, {"fa", "ar"}, {"ur", "ar"}, {"mr", "hi"}, {"ne", "hi"}};
  const std::string primary = languages::primaryLanguage(tag);
  // The whole tag gives way, any region with it.
  for (auto [other, like] : kSameScript)
    if (primary == other) tag = like;
  const languages::LanguageRow* row = languages::forTag(table, tag);
  return row ? std::string(row->fonts) : "Noto Sans";
}

}  // namespace backend

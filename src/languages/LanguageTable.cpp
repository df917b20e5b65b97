#include "languages/LanguageTable.h"

namespace languages {
namespace {

constexpr std::string_view kLatin = "Noto Sans";
constexpr std::string_view kArabic = "Noto Sans Arabic UI, Noto Sans Arabic, Noto Naskh Arabic UI, Noto Sans";
constexpr std::string_view kThai = "Noto Sans Thai UI, Noto Sans Thai, Noto Sans";
constexpr std::string_view kDevanagari = "Noto Sans Devanagari UI, Noto Sans Devanagari, Noto Sans";

// American English and Argentine Spanish store "EN-US" and "ES-AR": "EN" and "AR" already belong
// to British English and Arabic, and a stored "EN" or "AR" keeps meaning those. The UI faces fit
// their scripts into the line height of Latin text; the others reserve room for stacked marks,
// which would draw every fitted label of the script a third smaller.
constexpr LanguageRow kShipped[] = {
    // code, game file, library file, flag, name, content tag, device tags, size step, case, fonts, rtl
    {"EN-US", "TranslateClass_EN", "LocLUMIVEX_EN", "en_us", "English (US)", "en-US", "", 0, "", kLatin},
    {"DA", "TranslateClass_DA", "LocLUMIVEX_DA", "da", "Dansk", "da", "", 0, "", kLatin},
    {"DE", "TranslateClass_DE", "LocLUMIVEX_DE", "de", "Deutsch", "de", "", 0, "", kLatin},
    {"EN", "TranslateClass_UK", "LocLUMIVEX_UK", "en_uk", "English (UK)", "en-GB", "", 0, "", kLatin},
    {"ES", "TranslateClass_ES", "LocLUMIVEX_ES", "es", "Español (España)", "es", "", 0, "", kLatin},
    // Uruguay and Paraguay say "vos" as Argentina does.
    {"ES-AR", "TranslateClass_AR", "LocLUMIVEX_AR", "es_ar", "Español (Argentina)", "es-AR", "es-UY es-PY", 0, "", kLatin},
    // Mexican Spanish is the neutral choice for the rest of the Americas.
    {"MX", "TranslateClass_MX", "LocLUMIVEX_MX", "es_mx", "Español (México)", "es-MX",
     "es-419 es-US es-CO es-CL es-PE es-VE es-EC es-GT es-CU es-BO es-DO es-HN es-SV es-NI es-CR es-PA es-PR", 0, "",
     kLatin},
    {"FR", "TranslateClass_FR", "LocLUMIVEX_FR", "fr", "Français", "fr", "", -1, "", kLatin},
    {"IT", "TranslateClass_IT", "LocLUMIVEX_IT", "it", "Italiano", "it", "", 0, "", kLatin},
    {"PL", "TranslateClass_PL", "LocLUMIVEX_PL", "pl", "Polski", "pl", "", -1, "", kLatin},
    {"HU", "TranslateClass_HU", "LocLUMIVEX_HU", "hu", "Magyar", "hu", "", 0, "", kLatin},
    {"NL", "TranslateClass_NL", "LocLUMIVEX_NL", "nl", "Nederlands", "nl", "", 0, "", kLatin},
    // Bokmål is what "no" devices mean and what Nynorsk readers read too.
    {"NB", "TranslateClass_NB", "LocLUMIVEX_NB", "nb", "Norsk bokmål", "nb", "no nn", 0, "", kLatin},
    {"BR", "TranslateClass_BR", "LocLUMIVEX_BR", "br", "Português (Brasil)", "pt-BR", "", 0, "", kLatin},
    {"PT", "TranslateClass_PT", "LocLUMIVEX_PT", "pt", "Português (Portugal)", "pt", "", 0, "", kLatin},
    {"RU", "TranslateClass_RU", "LocLUMIVEX_RU", "ru", "Русский", "ru", "", 0, "", kLatin},
    {"SV", "TranslateClass_SV", "LocLUMIVEX_SV", "sv", "Svenska", "sv", "", -2, "", kLatin},
    {"FI", "TranslateClass_FI", "LocLUMIVEX_FI", "fi", "Suomi", "fi", "", 0, "", kLatin},
    {"TR", "TranslateClass_TR", "LocLUMIVEX_TR", "tr", "Türkçe", "tr", "", 0, "tr", kLatin},
    {"MS", "TranslateClass_MS", "LocLUMIVEX_MS", "ms", "Bahasa Melayu", "ms", "", 0, "", kLatin},
    {"ZH", "TranslateClass_ZH", "LocLUMIVEX_ZH", "zh", "简体中文", "zh-CN", "zh-Hans zh-SG", 0, "", "Noto Sans CJK SC, Noto Sans"},
    {"JA", "TranslateClass_JA", "LocLUMIVEX_JA", "ja", "日本語", "ja", "", 0, "", "Noto Sans CJK JP, Noto Sans"},
    {"KO", "TranslateClass_KO", "LocLUMIVEX_KO", "ko", "한국어", "ko", "", 0, "", "Noto Sans CJK KR, Noto Sans"},
    {"AR", "TranslateClass_ARA", "LocLUMIVEX_ARA", "ar", "العربية", "ar", "", 0, "", kArabic, true},
    {"TH", "TranslateClass_TH", "LocLUMIVEX_TH", "th", "ไทย", "th", "", 0, "", kThai},
    {"HI", "TranslateClass_HI", "LocLUMIVEX_HI", "hi", "हिन्दी", "hi", "", 0, "", kDevanagari},
    // Taiwan's vocabulary; Hong Kong and Macao read the same characters.
    {"ZH-TW", "TranslateClass_TW", "LocLUMIVEX_TW", "zh_tw", "繁體中文", "zh-TW", "zh-HK zh-MO zh-Hant", 0, "",
     "Noto Sans CJK TC, Noto Sans"},
    {"CS", "", "LocLUMIVEX_CS", "cs", "Čeština", "cs", "", 0, "", kLatin},
};

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
bool letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool digit(char c) { return c >= '0' && c <= '9'; }

bool all(std::string_view s, bool (*test)(char)) {
  for (char c : s)
    if (!test(c)) return false;
  return !s.empty();
}

bool sameTag(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (lower(a[i] == '_' ? '-' : a[i]) != lower(b[i] == '_' ? '-' : b[i])) return false;
  return true;
}

bool hasTag(const LanguageRow& row, std::string_view tag) {
  if (sameTag(row.contentTag, tag)) return true;
  for (size_t start = 0; start < row.deviceTags.size();) {
    size_t end = row.deviceTags.find(' ', start);
    if (end == std::string_view::npos) end = row.deviceTags.size();
    if (sameTag(row.deviceTags.substr(start, end - start), tag)) return true;
    start = end + 1;
  }
  return false;
}

template <class Matches>
const LanguageRow* lastWhere(LanguageTable table, Matches matches) {
  // Backward, as the engines search: of two rows that match, the later one wins.
  for (auto it = table.rbegin(); it != table.rend(); ++it)
    if (matches(*it)) return &*it;
  return nullptr;
}

struct Subtags {
  std::string language, script, region;  // "zh", "Hant", "TW"; empty where absent
};

// A tag split into its first subtags; a POSIX locale ("pt_BR.UTF-8@euro") ends at the encoding
// or modifier. A language that is not two or three letters makes the whole tag unusable.
Subtags split(std::string_view tag) {
  tag = tag.substr(0, tag.find_first_of(".@"));
  Subtags out;
  int part = 0;
  for (size_t start = 0; start <= tag.size() && part < 3;) {
    size_t end = tag.find_first_of("-_", start);
    if (end == std::string_view::npos) end = tag.size();
    const std::string_view s = tag.substr(start, end - start);
    start = end + 1;
    if (part == 0) {
      if (s.size() < 2 || s.size() > 3 || !all(s, letter)) return {};
      for (char c : s) out.language += lower(c);
      part = 1;
    } else if (part == 1 && s.size() == 4 && all(s, letter)) {
      out.script = {upper(s[0]), lower(s[1]), lower(s[2]), lower(s[3])};
      part = 2;
    } else if ((s.size() == 2 && all(s, letter)) || (s.size() == 3 && all(s, digit))) {
      for (char c : s) out.region += upper(c);
      part = 3;
    } else {
      part = 3;  // a variant or extension: nothing further is read
    }
  }
  return out;
}

}  // namespace

LanguageTable shipped() { return kShipped; }

size_t gameLanguageCount(LanguageTable table) {
  size_t n = 0;
  for (const LanguageRow& row : table) n += !row.gameFile.empty();
  return n;
}

size_t libraryLanguageCount(LanguageTable table) {
  size_t n = 0;
  for (const LanguageRow& row : table) n += !row.libraryFile.empty();
  return n;
}

std::string gamePath(const LanguageRow& row) { return "lang/game/" + std::string(row.gameFile) + ".txt"; }
std::string libraryPath(const LanguageRow& row) { return "lang/library/" + std::string(row.libraryFile) + ".txt"; }

const LanguageRow* byCode(LanguageTable table, std::string_view code) {
  return lastWhere(table, [&](const LanguageRow& row) { return sameTag(row.code, code); });
}

const LanguageRow* byFlag(LanguageTable table, std::string_view flag) {
  return lastWhere(table, [&](const LanguageRow& row) { return row.flag == flag; });
}

const LanguageRow* forTag(LanguageTable table, std::string_view tag) {
  const Subtags t = split(tag);
  if (t.language.empty()) return nullptr;
  std::string candidates[3];
  if (!t.script.empty()) candidates[0] = t.language + "-" + t.script;
  if (!t.region.empty()) candidates[1] = t.language + "-" + t.region;
  candidates[2] = t.language;
  for (const std::string& candidate : candidates)
    if (!candidate.empty())
      if (const LanguageRow* row = lastWhere(table, [&](const LanguageRow& r) { return hasTag(r, candidate); }))
        return row;
  return t.language.size() == 2 ? byCode(table, t.language) : nullptr;
}

std::string primaryLanguage(std::string_view tag) { return split(tag).language; }

}  // namespace languages

/*
 * Registers the library's languages, lets the engine choose one, then hands it the English texts
 * as reserve. The constructor does all this, and INS() runs it on first access, so a different
 * runtime passed to a later call has no effect until release() has ended the instance.
 */
#include "crosspromo/localization/LocLUMIVEX.h"

#include "runtime/Runtime.h"

namespace crosspromo {
namespace {

// file is a bare name that path() completes; the other three go to addLanguage() in this order.
struct Row {
  std::string_view file, iconLabel, shortCode, longName;
};

// The same codes as the game's table, which writes the choice both engines read.
constexpr Row kLanguages[] = {
    {"LocLUMIVEX_EN", "en_us", "EN-US", "english"},
    {"LocLUMIVEX_UK", "en_uk", "EN", "english"},
    {"LocLUMIVEX_RU", "ru", "RU", "русский"},
    {"LocLUMIVEX_FR", "fr", "FR", "français"},
    {"LocLUMIVEX_AR", "es_ar", "ES-AR", "español"},
    {"LocLUMIVEX_MX", "es_mx", "MX", "español"},
    {"LocLUMIVEX_BR", "br", "BR", "português"},
    {"LocLUMIVEX_PT", "pt", "PT", "português"},
    {"LocLUMIVEX_NL", "nl", "NL", "nederlands"},
    {"LocLUMIVEX_ZH", "zh", "ZH", "中文"},
    {"LocLUMIVEX_DE", "de", "DE", "deutsch"},
    {"LocLUMIVEX_ES", "es", "ES", "español"},
    {"LocLUMIVEX_IT", "it", "IT", "italiano"},
    {"LocLUMIVEX_JA", "ja", "JA", "日本語"},
    {"LocLUMIVEX_PL", "pl", "PL", "polski"},
    {"LocLUMIVEX_SV", "sv", "SV", "svenska"},
    {"LocLUMIVEX_TR", "tr", "TR", "türkçe"},
    {"LocLUMIVEX_KO", "ko", "KO", "한국어"},
    {"LocLUMIVEX_ARA", "ar", "AR", "العربية"},
    {"LocLUMIVEX_MS", "ms", "MS", "bahasa Melayu"},
    {"LocLUMIVEX_TH", "th", "TH", "ไทย"},
    {"LocLUMIVEX_DA", "da", "DA", "dansk"},
    {"LocLUMIVEX_FI", "fi", "FI", "suomi"},
    {"LocLUMIVEX_HU", "hu", "HU", "magyar"},
    {"LocLUMIVEX_NB", "nb", "NB", "norsk bokmål"},
    {"LocLUMIVEX_HI", "hi", "HI", "हिन्दी"},
    {"LocLUMIVEX_CS", "cs", "CS", "čeština"},
};

// "LocLUMIVEX_EN" becomes "lang/library/LocLUMIVEX_EN.txt".
std::string path(std::string_view file) { return "lang/library/" + std::string(file) + ".txt"; }

}  // namespace

const std::vector<std::string_view>& LocLUMIVEX::keys() {
// Expands the header's key list into the list's elements, so a key added there appears here
// without a change.
#define SUDSY_KEY_ENTRY(key) key,
  static const std::vector<std::string_view> list{SUDSY_LIBRARY_KEYS(SUDSY_KEY_ENTRY)};
#undef SUDSY_KEY_ENTRY
  return list;
}

LocLUMIVEX::LocLUMIVEX(rt::Runtime& runtime) : LocalizationLumivex(runtime, 3, MENU_ALIGNMENT_CENTER) {
  // Row 0 is read again below as the reserve dictionary, so the English row has to stay first in
  // the table.
  for (const Row& row : kLanguages)
    addLanguage(path(row.file), std::string(row.iconLabel), std::string(row.shortCode), std::string(row.longName));
  loadCookiesOrUseOSlangOrSetDefault();
  // The fall-back arrives only after the first choice; no text has been placed by then.
  reserveDictionary(runtime.embedded().read(path(kLanguages[0].file)).value_or(""));
}

LocLUMIVEX& LocLUMIVEX::INS(rt::Runtime& runtime) {
  if (!instance_) instance_ = new LocLUMIVEX(runtime);
  return *instance_;
}

void LocLUMIVEX::release() {
  // References obtained from INS() dangle after this. Clearing the pointer lets the next INS()
  // build a new instance and makes a second release() harmless.
  delete instance_;
  instance_ = nullptr;
}

}  // namespace crosspromo

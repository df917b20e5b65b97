/*
 * Registers the game's languages from a fixed table, picks the starting one and keeps a pointer to
 * the first engine constructed. The constructor does this in order: it claims the pointer, adds
 * each table row to the engine, then lets the engine choose among them. The destructor gives the
 * pointer up again.
 */
#include "localization/TranslateClass.h"

namespace localization {
namespace {

// The file field has neither folder nor extension: "TranslateClass_DA" is read from
// "lang/game/TranslateClass_DA.txt". The order of the rows counts, since the first one registered
// is used when neither a stored code nor the device language matches.
struct Row {
  std::string_view file, iconLabel, shortCode, longName;
};

// American English and Argentine Spanish store "EN-US" and "ES-AR": "EN" and "AR" already belong
// to British English and Arabic, and a stored "EN" or "AR" keeps meaning those.
constexpr Row kLanguages[] = {
    {"TranslateClass_EN", "en_us", "EN-US", "English (US)"},
    {"TranslateClass_DA", "da", "DA", "Dansk"},
    {"TranslateClass_DE", "de", "DE", "Deutsch"},
    {"TranslateClass_UK", "en_uk", "EN", "English (UK)"},
    {"TranslateClass_ES", "es", "ES", "Español (España)"},
    {"TranslateClass_AR", "es_ar", "ES-AR", "Español (Argentina)"},
    {"TranslateClass_MX", "es_mx", "MX", "Español (México)"},
    {"TranslateClass_FR", "fr", "FR", "Français"},
    {"TranslateClass_IT", "it", "IT", "Italiano"},
    {"TranslateClass_PL", "pl", "PL", "Polski"},
    {"TranslateClass_HU", "hu", "HU", "Magyar"},
    {"TranslateClass_NL", "nl", "NL", "Nederlands"},
    {"TranslateClass_NB", "nb", "NB", "Norsk bokmål"},
    {"TranslateClass_BR", "br", "BR", "Português (Brasil)"},
    {"TranslateClass_PT", "pt", "PT", "Português (Portugal)"},
    {"TranslateClass_RU", "ru", "RU", "Русский"},
    {"TranslateClass_SV", "sv", "SV", "Svenska"},
    {"TranslateClass_FI", "fi", "FI", "Suomi"},
    {"TranslateClass_TR", "tr", "TR", "Türkçe"},
    {"TranslateClass_MS", "ms", "MS", "Bahasa Melayu"},
    {"TranslateClass_ZH", "zh", "ZH", "中文"},
    {"TranslateClass_JA", "ja", "JA", "日本語"},
    {"TranslateClass_KO", "ko", "KO", "한국어"},
    {"TranslateClass_ARA", "ar", "AR", "العربية"},
    {"TranslateClass_TH", "th", "TH", "ไทย"},
    {"TranslateClass_HI", "hi", "HI", "हिन्दी"},
};

}  // namespace

const std::vector<std::string_view>& TranslateClass::keys() {
#define SUDSY_KEY_ENTRY(key) key,
  // Built once, on the first call; expanding the same macro that declares the constants keeps this
  // list in step with them.
  static const std::vector<std::string_view> list{SUDSY_GAME_KEYS(SUDSY_KEY_ENTRY)};
#undef SUDSY_KEY_ENTRY
  return list;
}

TranslateClass::TranslateClass(rt::Runtime& runtime, PickerFactory picker)
    : Localization(runtime, 3, MENU_ALIGNMENT_CENTER, std::move(picker)) {
  if (!instance_) instance_ = this;
  try {
    // The Localization base is complete by now, so addLanguage reaches its newLanguage and
    // languageAdded overrides.
    for (const Row& row : kLanguages)
      addLanguage("lang/game/" + std::string(row.file) + ".txt", std::string(row.iconLabel),
                  std::string(row.shortCode), std::string(row.longName));
    // Must follow the loop, because the choice searches the registered languages and changeLang
    // ignores one that is not among them.
    loadCookiesOrUseOSlangOrSetDefault();
  } catch (...) {
    // A half-built engine must not stay reachable: no destructor runs for it.
    if (instance_ == this) instance_ = nullptr;
    throw;
  }
}

TranslateClass::~TranslateClass() {
  // A later engine never took the pointer, so its end must not clear it for the first.
  if (instance_ == this) instance_ = nullptr;
}

std::unique_ptr<TranslateClass> TranslateClass::create(rt::Runtime& runtime, PickerFactory picker) {
  return std::make_unique<TranslateClass>(runtime, std::move(picker));
}

}  // namespace localization

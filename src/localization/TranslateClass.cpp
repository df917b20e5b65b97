#include "localization/TranslateClass.h"

namespace localization {
namespace {

struct Row {
  std::string_view file, iconLabel, shortCode, longName;
};

constexpr Row kLanguages[] = {
    {"TranslateClass_EN", "en_us", "EN", "English"},
    {"TranslateClass_DA", "da", "DA", "Dansk"},
    {"TranslateClass_DE", "de", "DE", "Deutsch"},
    {"TranslateClass_UK", "en_uk", "EN", "English"},
    {"TranslateClass_ES", "es", "ES", "Español"},
    {"TranslateClass_AR", "es_ar", "AR", "Español"},
    {"TranslateClass_MX", "es_mx", "MX", "Español"},
    {"TranslateClass_FR", "fr", "FR", "Français"},
    {"TranslateClass_IT", "it", "IT", "Italiano"},
    {"TranslateClass_PL", "pl", "PL", "Język polsk"},
    {"TranslateClass_HU", "hu", "HU", "Magyar"},
    {"TranslateClass_NL", "nl", "NL", "Nederlands"},
    {"TranslateClass_NB", "nb", "NB", "Norsk bokmål"},
    {"TranslateClass_BR", "br", "BR", "Português"},
    {"TranslateClass_PT", "pt", "PT", "Português"},
    {"TranslateClass_RU", "ru", "RU", "Pусский"},
    {"TranslateClass_SV", "sv", "SV", "Senska"},
    {"TranslateClass_FI", "fi", "FI", "Suomi"},
    {"TranslateClass_TR", "tr", "TR", "Türkçe"},
    {"TranslateClass_MS", "ms", "MS", "Bahasa Melayu"},
    {"TranslateClass_ZH", "zh", "ZH", "中文"},
    {"TranslateClass_JA", "ja", "JA", "日本語"},
    {"TranslateClass_KO", "ko", "KO", "한국어"},
    {"TranslateClass_ARA", "ar", "AR", "العربية"},
    {"TranslateClass_TH", "th", "TH", "ไทย"},
    {"TranslateClass_HI", "hi", "HI", "हिन्दी, हिंदी"},
};

}  // namespace

const std::vector<std::string_view>& TranslateClass::keys() {
#define SUDSY_KEY_ENTRY(key) key,
  static const std::vector<std::string_view> list{SUDSY_GAME_KEYS(SUDSY_KEY_ENTRY)};
#undef SUDSY_KEY_ENTRY
  return list;
}

TranslateClass::TranslateClass(rt::Runtime& runtime, PickerFactory picker)
    : Localization(runtime, 3, MENU_ALIGNMENT_CENTER, std::move(picker)) {
  if (!instance_) instance_ = this;
  try {
    for (const Row& row : kLanguages)
      addLanguage("lang/game/" + std::string(row.file) + ".txt", std::string(row.iconLabel),
                  std::string(row.shortCode), std::string(row.longName));
    loadCookiesOrUseOSlangOrSetDefault();
  } catch (...) {
    // A half-built engine must not stay reachable: no destructor runs for it.
    if (instance_ == this) instance_ = nullptr;
    throw;
  }
}

TranslateClass::~TranslateClass() {
  if (instance_ == this) instance_ = nullptr;
}

std::unique_ptr<TranslateClass> TranslateClass::create(rt::Runtime& runtime, PickerFactory picker) {
  return std::make_unique<TranslateClass>(runtime, std::move(picker));
}

}  // namespace localization

#include "localization/TranslateClass.h"

namespace localization {

const std::vector<std::string_view>& TranslateClass::keys() {
#define SUDSY_KEY_ENTRY(key) key,
  static const std::vector<std::string_view> list{SUDSY_GAME_KEYS(SUDSY_KEY_ENTRY)};
#undef SUDSY_KEY_ENTRY
  return list;
}

TranslateClass::TranslateClass(rt::Runtime& runtime, PickerFactory picker, languages::LanguageTable table)
    : Localization(runtime, 3, MENU_ALIGNMENT_CENTER, std::move(picker)) {
  if (!instance_) instance_ = this;
  try {
    registerLanguages(table, Files::Game);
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

std::unique_ptr<TranslateClass> TranslateClass::create(rt::Runtime& runtime, PickerFactory picker,
                                                       languages::LanguageTable table) {
  return std::make_unique<TranslateClass>(runtime, std::move(picker), table);
}

}  // namespace localization

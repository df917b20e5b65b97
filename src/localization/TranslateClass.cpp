#include "localization/TranslateClass.h"

#include "runtime/Context.h"
#include "runtime/Runtime.h"

namespace localization {

struct TranslateClass::Instance {
  TranslateClass* engine = nullptr;
};

const std::vector<std::string_view>& TranslateClass::keys() {
#define SUDSY_KEY_ENTRY(key) key,
  static const std::vector<std::string_view> list{SUDSY_GAME_KEYS(SUDSY_KEY_ENTRY)};
#undef SUDSY_KEY_ENTRY
  return list;
}

TranslateClass::TranslateClass(rt::Runtime& runtime, PickerFactory picker, languages::LanguageTable table)
    : Localization(runtime, 3, MENU_ALIGNMENT_CENTER, std::move(picker)) {
  run_ = runtime.context().shared<Instance>();
  if (!run_->engine) run_->engine = this;
  try {
    registerLanguages(table, Files::Game);
    loadCookiesOrUseOSlangOrSetDefault();
  } catch (...) {
    // A half-built engine must not stay reachable: no destructor runs for it.
    if (run_->engine == this) run_->engine = nullptr;
    throw;
  }
}

TranslateClass::~TranslateClass() {
  if (run_->engine == this) run_->engine = nullptr;
}

TranslateClass* TranslateClass::instance() {
  const Instance* run = rt::Context::current().find<Instance>();
  return run ? run->engine : nullptr;
}

std::unique_ptr<TranslateClass> TranslateClass::create(rt::Runtime& runtime, PickerFactory picker,
                                                       languages::LanguageTable table) {
  return std::make_unique<TranslateClass>(runtime, std::move(picker), table);
}

}  // namespace localization

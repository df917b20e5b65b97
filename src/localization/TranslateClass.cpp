/*
 * Sets up the game's engine: it claims the run's shared record unless another engine holds it,
 * registers the languages that have a game file, then applies the stored, device or default one.
 * The record also carries the hook through which clips ask for fitted texts, so the hook and
 * instance() lead to the same engine. Destruction gives the claim back.
 */
#include "localization/TranslateClass.h"

#include "runtime/Context.h"
#include "runtime/Runtime.h"
#include "services/Localization.h"

namespace localization {

struct TranslateClass::Instance {
  TranslateClass* engine = nullptr;
  // What the shell's clips reach it by.
  std::shared_ptr<services::LocalizationSingleton> singleton;

  void take(TranslateClass* e) {
    engine = e;
    singleton->locText = [e](rt::TextField& tf, std::string_view key, int maxLine, bool setY,
                             std::string_view toCase, bool toCenter) {
      e->locText(tf, key, maxLine, setY, toCase, toCenter);
    };
  }
  // An engine that found the place taken changes nothing here. Once the holder lets go, only an
  // engine constructed afterwards can take the place.
  void letGo(const TranslateClass* e) {
    if (engine != e) return;
    engine = nullptr;
    singleton->locText = nullptr;
  }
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
  if (!run_->singleton) run_->singleton = runtime.context().shared<services::LocalizationSingleton>();
  // Claimed before the languages are registered, so instance() already answers while the first
  // choice is applied.
  if (!run_->engine) run_->take(this);
  try {
    registerLanguages(table, Files::Game);
    loadCookiesOrUseOSlangOrSetDefault();
  } catch (...) {
    // A half-built engine must not stay reachable: no destructor runs for it.
    run_->letGo(this);
    throw;
  }
}

TranslateClass::~TranslateClass() { run_->letGo(this); }

TranslateClass* TranslateClass::instance() {
  const Instance* run = rt::Context::current().find<Instance>();
  return run ? run->engine : nullptr;
}

std::unique_ptr<TranslateClass> TranslateClass::create(rt::Runtime& runtime, PickerFactory picker,
                                                       languages::LanguageTable table) {
  return std::make_unique<TranslateClass>(runtime, std::move(picker), table);
}

}  // namespace localization

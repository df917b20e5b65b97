/*
 * Builds the default table of service factories and the text writer used when localization cannot
 * start. Filling the table creates no service; each one is made when its entry is called with a
 * runtime.
 */
#include <string>

#include "game/Settings.h"
#include "game/leave/LeaveUi.h"
#include "game/services/AdBackends.h"
#include "game/services/Dialogs.h"
#include "game/services/GameLocalization.h"
#include "game/services/Services.h"
#include "localization/picker/McComboBox.h"
#include "runtime/Runtime.h"
#include "runtime/Trace.h"

namespace game::services {

// The key \"play\" appears as \"!!!play!!!\". Line limit, case and centring are ignored.
void LocalizationAbsent::locText(rt::TextField& tf, std::string_view dicKey, int, bool, std::string_view, bool) {
  tf.setText("!!!" + std::string(dicKey) + "!!!");
}

ServiceFactories ServiceFactories::defaults() {
  ServiceFactories f;
  f.localization = [](rt::Runtime& runtime) -> std::shared_ptr<Localization> {
    // Without the picker's art the factory gives no picker and the engine runs without one.
    try {
      return std::make_shared<GameLocalization>(
          localization::TranslateClass::create(runtime, localization::McComboBox::factory(runtime)));
    } catch (const std::exception& e) {
      // A failure derived from std::exception ends here with a working substitute rather than
      // null, so labels still get a visible text; the trace line keeps the cause.
      rt::trace(std::string("[GameRoot] no localization: ") + e.what());
      return std::make_shared<LocalizationAbsent>();
    }
  };
  f.crossPromotion = [](rt::Runtime&) { return std::make_shared<CrossPromotionAbsent>(); };
  f.ratePrompt = ratePromptFactory();
  f.leaveDialog = leave::makeLeaveDialog;
  f.privacyWindow = privacyWindowFactory(std::string(settings::privacyPolicyUrl));
  // A desktop has neither SDK unless told otherwise.
  useAdBackends(f, ads::Backend{}, ads::Backend{});
  return f;
}

}  // namespace game::services

/*
 * Lets a build setting through only when its text has the expected form, so callers handle a
 * single failure case, the empty string.
 */
#include "game/SettingForms.h"

#include "runtime/Trace.h"
#include "services/IdForms.h"

namespace game::settings {

std::string checked(std::string_view name, std::string_view value, Form form) {
  if (value.empty()) return {};
  // Hex24 asks for 24 digits; Hex40, the remaining form, asks for 40.
  bool sound = form == Form::AdMobUnitId ? services::isAdMobUnitId(value)
                                         : services::isHexDigits(value, form == Form::Hex24 ? 24 : 40);
  if (sound) return std::string(value);
  rt::trace("[GameRoot] build setting " + std::string(name) + " is malformed; treated as absent");
  return {};
}

}  // namespace game::settings

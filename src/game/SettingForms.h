#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace game::settings {

// The forms the settings must have (services/IdForms.h).
enum class Form { AdMobUnitId, Hex24, Hex40 };
// `value` when it has its form; otherwise "" (absent), with a trace line that names the setting
// and never shows its value (some settings are secrets). An empty setting is simply absent.
std::string checked(std::string_view name, std::string_view value, Form form);

}  // namespace game::settings

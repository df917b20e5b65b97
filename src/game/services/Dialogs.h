#pragma once

#include <functional>
#include <memory>
#include <string>

#include "game/services/PrivacyWindow.h"
#include "game/services/RatePrompt.h"

namespace rt {
class Runtime;
}

namespace game::services {

using RatePromptFactory = std::function<std::shared_ptr<RatePrompt>(rt::Runtime&, RatePromptKind)>;
using PrivacyWindowFactory = std::function<std::shared_ptr<PrivacyWindow>(rt::Runtime&)>;

// The rate prompt over the desktop rate-prompt extension, for the build's store as Market names it.
RatePromptFactory ratePromptFactory();
// The privacy window downloading the policy from `url`.
PrivacyWindowFactory privacyWindowFactory(std::string url);

// The application's version and id from its descriptor ("" when it names none).
std::string descriptorField(const std::string& descriptor, const std::string& tag);

}  // namespace game::services

#pragma once

#include <functional>
#include <memory>
#include <string>

#include "services/PrivacyWindow.h"
#include "services/RatePrompt.h"

namespace rt {
class Runtime;
}

namespace dialogs {

using RatePromptFactory = std::function<std::shared_ptr<services::RatePrompt>(rt::Runtime&, services::RatePromptKind)>;
using PrivacyWindowFactory = std::function<std::shared_ptr<services::PrivacyWindow>(rt::Runtime&)>;

// The rate prompt over the desktop rate-prompt extension, for the store that `market` names for
// the device it runs on.
RatePromptFactory ratePromptFactory(std::function<std::string(rt::Runtime&)> market);
// The privacy window downloading the policy from `url`.
PrivacyWindowFactory privacyWindowFactory(std::string url);

// The application's version and id from its descriptor ("" when it names none).
std::string descriptorField(const std::string& descriptor, const std::string& tag);

}  // namespace dialogs

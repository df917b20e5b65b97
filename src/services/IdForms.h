#pragma once

#include <cstddef>
#include <string_view>

namespace services {

// The forms of the networks' identifiers, as their SDKs check them and the build settings must
// have them.
bool isAdMobUnitId(std::string_view value);  // "ca-app-pub-", 16 digits, "/", 10 digits
bool isHexDigits(std::string_view value, size_t count);

}  // namespace services

#pragma once

#include <string>

namespace demo {

// Draws the eight game icons (256 x 256) and the two layout-1 banner backgrounds as PNG files
// into `dir`. Returns an error message, empty on success.
std::string drawIcons(const std::string& dir);

}  // namespace demo

#include "runtime/Platform.h"

#include <cmath>

namespace rt {

double DeviceInfo::screenInches() const {
  if (screenDpi <= 0) return 0;
  return std::hypot(screenWidthPx / screenDpi, screenHeightPx / screenDpi);
}

// Tablets are the devices with a diagonal of 7 inches or more.
bool DeviceInfo::isTablet() const { return screenInches() >= 7.0; }

}  // namespace rt

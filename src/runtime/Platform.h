#pragma once

#include <string>

namespace rt {

// What the device reports about itself.
struct DeviceInfo {
  std::string language = "en-US";   // user-interface language as the platform reports it
  std::string manufacturer = "Desktop";  // e.g. "Android Linux", "iOS"
  int screenWidthPx = 1280;
  int screenHeightPx = 768;
  double screenDpi = 96;
  // The application's own descriptor (id, version, name), as XML text.
  std::string appDescriptor;

  double screenInches() const;
  bool isTablet() const;
};

}  // namespace rt

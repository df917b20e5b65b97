#pragma once

#include <string>
#include <string_view>

#include "runtime/Platform.h"

namespace crosspromo {

// Which application store this build targets: "playstore", "appstore", "samsung" or "amazon".
class Market {
 public:
  // The run's one instance (rt::Context::current()), made on first use from what the device
  // reports.
  static Market& getInstance(const rt::DeviceInfo& device);
  // Ends the instance where no runtime holds it (a test without one); a runtime ends its own.
  static void release();

  const std::string& getCurrentMarket() const { return _targetMarket; }

  // iOS from the manufacturer text, else "samsung" or "amazon" (which wins) in the main content
  // file's name in any case, else "playstore".
  static std::string marketFor(std::string_view manufacturer, std::string_view contentName);
  // The main content file's name in the application's descriptor (<content>...</content>);
  // empty when it names none.
  static std::string contentName(std::string_view appDescriptor);

 private:
  explicit Market(const rt::DeviceInfo& device);

  std::string _targetMarket = "playstore";
};

}  // namespace crosspromo

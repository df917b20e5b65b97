#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "runtime/Platform.h"

namespace crosspromo {

// Which application store this build targets: "playstore", "appstore", "samsung" or "amazon".
class Market {
 public:
  // The one instance, made on first use from what the device reports.
  static Market& getInstance(const rt::DeviceInfo& device);
  static void release();  // tests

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
  static inline std::unique_ptr<Market> instance_;
};

}  // namespace crosspromo

#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "runtime/Extensions.h"
#include "runtime/storage/Storage.h"

namespace backend {

// The device-identifier extension on a desktop: the "vendor" identifier is 128 random bits from
// the system's random source, made once and kept in the application storage, so it stays the
// same across runs and differs between installations.
class DesktopDeviceId : public rt::ExtensionContext {
 public:
  static constexpr std::string_view EXTENSION_ID = "com.lumivex.Plugin";
  static constexpr std::string_view FILE = "com.lumivex.Plugin/vendor.id";
  static constexpr std::string_view VERSION = "1.0";
  static constexpr std::string_view IMPLEMENTATION = "desktop";

  explicit DesktopDeviceId(const rt::FileStorage& files) : files_(files) {}

  Value call(std::string_view function, const std::vector<Value>& args) override;

  // Provides the extension to `extensions`; `files` must outlive them.
  static void provide(rt::Extensions& extensions, const rt::FileStorage& files);
  // 32 lower-case hexadecimal digits in groups of 8-4-4-4-12.
  static bool wellFormed(std::string_view id);
  // A new identifier from the system's random source; throws when the source fails.
  static std::string generate();

 private:
  std::string vendorId();

  const rt::FileStorage& files_;
  std::string cached_;
};

}  // namespace backend

#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "runtime/EventDispatcher.h"
#include "runtime/Extensions.h"

namespace crosspromo::extension {

// The game side of the device-identifier extension: one instance per run (in its rt::Context)
// over one opened context of "com.lumivex.Plugin". An event source for others; it dispatches
// nothing itself.
class Lumivex final : public rt::EventDispatcher {
 public:
  static constexpr std::string_view EXT_CONTEXT_ID = "com.lumivex.Plugin";
  static constexpr std::string_view VERSION = "1";
  static constexpr std::string_view VERSION_DEFAULT = "0";
  static constexpr std::string_view IMPLEMENTATION_DEFAULT = "unknown";
  static constexpr std::string_view VENDOR = "vendor";
  static constexpr std::string_view ERROR_CREATION = "The native extension context could not be created";
  static constexpr std::string_view ERROR_SINGLETON =
      "The singleton has already been created. Use Lumivex.service to access the functionality";

  // Each creates the instance when there is none (opening the context in `extensions`) and
  // throws std::runtime_error(ERROR_CREATION) when the context cannot be opened.
  static Lumivex& service(const rt::Extensions& extensions);
  static void init(const rt::Extensions& extensions, std::string_view key = "");
  static bool isSupported(const rt::Extensions& extensions);

  // Only the accessors may construct; anywhere else this throws ERROR_SINGLETON.
  explicit Lumivex(const rt::Extensions& extensions);
  ~Lumivex() override;

  // "1", the implementation and the native version, joined by points; defaults where the
  // native calls fail.
  std::string version();
  std::string uniqueId(std::string_view type = VENDOR);
  // Releases the context and forgets the instance; the next accessor use opens a new one.
  // The instance is destroyed: do not use it afterwards.
  void dispose();

  // Whether the run has the instance.
  static bool exists();

 private:
  void releaseContext();

  std::unique_ptr<rt::ExtensionContext> _extContext;
};

}  // namespace crosspromo::extension

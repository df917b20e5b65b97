#pragma once

#include <string>
#include <vector>

struct _FcConfig;

namespace backend {

// A fontconfig configuration that knows only the fonts in the given directories, so text
// never depends on what else a machine has installed. Uses the system font caches when they
// are valid, so building one takes milliseconds.
class PrivateFonts {
 public:
  explicit PrivateFonts(const std::vector<std::string>& dirs = installedNotoDirs());
  ~PrivateFonts();
  PrivateFonts(const PrivateFonts&) = delete;
  PrivateFonts& operator=(const PrivateFonts&) = delete;

  _FcConfig* config() const { return config_; }
  int fontCount() const;
  // The families of the configuration's fonts (diagnostics and tests).
  std::vector<std::string> families() const;

  // The directories of the Noto packages the project installs that exist on this machine.
  static std::vector<std::string> installedNotoDirs();

 private:
  _FcConfig* config_ = nullptr;
};

}  // namespace backend

#pragma once

#include <string>
#include <string_view>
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

  // The families the configuration keeps of the directories' fonts: those the language table
  // names, the generic serif and monospace ones, and fallbacks for scripts and symbols that
  // downloaded or typed text may bring.
  static std::vector<std::string_view> keptFamilies();
  static inline const std::vector<std::string_view> kFamilies = keptFamilies();

  _FcConfig* config() const { return config_; }
  // Makes this configuration fontconfig's current one, unless one was made current before: the
  // first in a process stays current (fontconfig keeps it alive), so that nothing, neither
  // pango's start-up thread nor cairo, ever loads the system's configuration beside it.
  void makeCurrentOnce();
  int fontCount() const;
  // The families of the configuration's fonts (diagnostics and tests).
  std::vector<std::string> families() const;

  // The directories of the Noto packages the project installs that exist on this machine.
  static std::vector<std::string> installedNotoDirs();

  // Where configurations made from now on look for font caches, in order; a scan of a font
  // directory without a valid cache is written to the first writable one, or, when none is, to
  // a private temporary directory removed with the configuration (fontconfig would complain
  // otherwise). Empty (the default): the system's cache, then the user's.
  static void setCacheDirs(std::vector<std::string> dirs);
  // How many of the configuration's font directories have a valid cache in its cache dirs.
  int cachedDirCount() const;

 private:
  void removeScratch();

  _FcConfig* config_ = nullptr;
  std::vector<std::string> dirs_;
  std::string scratchCache_;
};

}  // namespace backend

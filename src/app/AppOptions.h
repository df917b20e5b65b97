#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ads/Backends.h"

namespace app {

struct AppOptions {
  bool headless = false;
  std::string script;     // QA script to run, empty for none
  std::string trace;      // "" stderr, "-" stdout, else a file
  std::string dataDir;    // application storage
  std::string documentsDir;
  std::string homeDir;
  // Older versions kept the shared copies in the documents folder and the home; they are read
  // once (LegacyPlaces.h) for the places the command line did not give.
  bool readLegacyDocuments = false;
  bool readLegacyHome = false;
  std::string userHome;           // $HOME
  std::string documentsVariable;  // $XDG_DOCUMENTS_DIR as given
  std::string configHome;         // $XDG_CONFIG_HOME or ~/.config, for user-dirs.dirs
  std::string cacheDir;   // rebuilt font caches ($XDG_CACHE_HOME/sudsy)
  std::string stateDir;  // $XDG_STATE_HOME/sudsy: where an installed game keeps its trace
  std::string lang;       // device language as the platform reports it
  std::string platform = "desktop";  // android | ios | desktop
  std::string assetsDir;
  std::string service;    // cross-promotion service base address, empty for the build's
  std::string privacyUrl;  // the privacy-policy page; empty for the build setting
  int windowWidth = 0;    // 0: full screen
  int windowHeight = 0;
  bool autoplay = false;  // a bot plays the game to the end page
  int autoplayGames = 1;  // whole games the bot plays in a row (replay from the end page)
  bool autoplayDetours = false;  // the bot also opens and closes the panels a curious player would
  double monkeySeconds = 0;      // > 0: random input for this much game time, then the bot
  std::optional<uint64_t> seed;  // the monkey's; a fresh one when not given
  // The SDKs behind the ad manager and the interstitial network: absent, or the test networks.
  ads::Backend ads;
  ads::Backend interstitialNetwork;  // follows --ads unless given
  bool help = false;
  bool version = false;
};

// The folder of the data home that the maker's games share.
inline constexpr std::string_view kMakerFolder = "lumivex";

struct ParseResult {
  AppOptions options;
  std::string error;  // empty when the command line was sound
};

// `env` looks up environment variables (for the XDG defaults and the language).
ParseResult parseOptions(const std::vector<std::string>& args,
                         const std::function<std::optional<std::string>(const char*)>& env);

std::string usage();

// The manufacturer text the platform would report for `platform`.
std::string manufacturerFor(const std::string& platform);
// "de_DE.UTF-8" -> "de-DE"; "C"/"POSIX"/empty -> "en-US".
std::string languageFromLocale(const std::string& locale);

}  // namespace app

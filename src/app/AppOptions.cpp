/*
 * Builds an AppOptions from the command line's words and from environment values looked up through
 * a callback, and reports a bad line as text, not by throwing. parseOptions() first walks the
 * words, then checks which options go together, then fills what is still empty from the
 * environment. That order matters: the checks and the defaults depend on the whole line, so
 * options may come in any order. The small parsers above it each turn one text into a value or
 * refuse it. The code here only composes paths; it neither creates nor opens them.
 */
#include "app/AppOptions.h"

#include <charconv>

namespace app {
namespace {

// Also keeps runMonkey()'s conversion to whole microseconds in range: 1e7 s is 1e13 µs, far below
// the int64_t limit of about 9.2e18.
constexpr double kMaxMonkeySeconds = 1e7;  // about 116 days of game time

// An unset and an empty HOME both give ".", so the defaults built on it become relative, such as
// "./.local/share/sudsy". legacyPlaces() in App.cpp looks for the leading '/' to tell such a home
// from a real one.
std::string homeFrom(const std::function<std::optional<std::string>(const char*)>& env) {
  auto home = env("HOME");
  return home && !home->empty() ? *home : std::string(".");
}

// An XDG base directory from the environment; relative paths are invalid and ignored.
std::optional<std::string> xdgDir(const std::function<std::optional<std::string>(const char*)>& env, const char* name) {
  auto v = env(name);
  // Empty counts as unset, and must be tested before the first character is read. The callers'
  // value_or() then supplies the default under the home.
  if (!v || v->empty() || (*v)[0] != '/') return std::nullopt;
  return v;
}

// Writes `w` and `h` while it parses, so after a false return they may hold half a size; the
// caller reports an error then.
bool parseSize(const std::string& s, int& w, int& h) {
  auto x = s.find('x');
  if (x == std::string::npos) return false;
  auto a = std::from_chars(s.data(), s.data() + x, w);
  auto b = std::from_chars(s.data() + x + 1, s.data() + s.size(), h);
  // The end pointers must meet the 'x' and the end of the text, or trailing characters would slip
  // through: "1280x768px" parses 768 but stops at 'p' and is refused.
  return a.ec == std::errc() && a.ptr == s.data() + x && b.ec == std::errc() && b.ptr == s.data() + s.size() &&
         w >= 64 && h >= 64 && w <= 16384 && h <= 16384;
}

// Parses into a local, so `into` keeps its old value when the text is no number, has something
// after it or lies outside `least` to `most`, both of which are allowed.
bool parseCount(const std::string& s, int least, int most, int& into) {
  int n = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), n);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size() || n < least || n > most) return false;
  into = n;
  return true;
}

// Far beyond any soak run: more is a typing slip.
constexpr int kMaxAutoplayGames = 100'000;

}  // namespace

std::string languageFromLocale(const std::string& locale) {
  // The cut comes before the comparison, so "C.UTF-8" becomes "C" and gives "en-US". A modifier
  // goes too: "sr_RS@latin" becomes "sr_RS", then "sr-RS".
  std::string s = locale.substr(0, locale.find_first_of(".@"));
  if (s.empty() || s == "C" || s == "POSIX") return "en-US";
  for (auto& c : s)
    if (c == '_') c = '-';
  return s;
}

// Every other text gets the desktop's answer; parseOptions() has already refused unknown platform
// names.
std::string manufacturerFor(const std::string& platform) {
  if (platform == "android") return "Android Linux";
  if (platform == "ios") return "iOS";
  return "Desktop Linux";
}

// The limits, defaults and exit statuses told here are written by hand, so a change in
// parseOptions() or in App.cpp needs one here as well.
std::string usage() {
  return "Usage: sudsy [options]\n"
         "  --headless            no window or audio device; virtual clock, as fast as it can\n"
         "  --script FILE         run a QA script, then exit (status 1 when it fails)\n"
         "  --autoplay            a bot plays from the start page to the end page, then exits\n"
         "                        (status 1 when it gets stuck)\n"
         "  --autoplay-games N    as --autoplay, for N whole games in a row (replay from the end\n"
         "                        page), each end printing the memory the game holds\n"
         "  --autoplay-detours    the bot also opens and closes the privacy window, the leave\n"
         "                        dialog and the more-games panel on the way\n"
         "  --monkey SECONDS      headless: random taps, drags, keys and focus changes for\n"
         "                        SECONDS of game time (relaunching the game when it quits),\n"
         "                        then the bot plays to the end page; status 1, with its seed\n"
         "                        and the last events, when a handler fails, the screen is\n"
         "                        unknown, the game crashes or hangs, or the bot gets stuck\n"
         "  --seed N              the monkey's random seed (default: a fresh one, printed)\n"
         "  --trace FILE          debug trace to FILE ('-' for stdout); default: stderr in the build\n"
         "                        tree, $XDG_STATE_HOME/sudsy/trace.log (kept small) when installed\n"
         "  --window WxH          a window of W x H pixels instead of full screen (headless: the\n"
        "                        game laid out for a screen of that size)\n"
         "  --data-dir DIR        application storage (default $XDG_DATA_HOME/sudsy)\n"
         "  --documents-dir DIR   the files shared with the maker's other games\n"
         "                        (default $XDG_DATA_HOME/lumivex/shared)\n"
         "  --home-dir DIR        their second copy of the installed-games list\n"
         "                        (default $XDG_DATA_HOME/lumivex)\n"
         "  --lang CODE           device language, e.g. de-DE (default from the environment)\n"
         "  --platform NAME       android, ios or desktop (default desktop)\n"
         "  --assets DIR          game data (default: next to the program)\n"
         "  --service URL         cross-promotion service base address (https, or http on the\n"
         "                        loopback; default: the build setting)\n"
         "  --ads none|test[:nofill|:offline|:slow]\n"
         "                        the ads SDK: absent (default) or a test network drawn by the game\n"
         "  --interstitial-network none|test[:nofill]\n"
         "                        the second interstitial network's SDK (default: as --ads)\n"
         "  --privacy-url URL     the privacy-policy page (https, or http to the loopback)\n"
         "  -h, --help            this text; --version: the version\n"
         "\n"
         "Keys: Escape is the back key (it opens the leave dialog: yes quits, no plays on; in the\n"
         "more-games panel it closes that first), F1 the menu key, F3 the search key. F11 leaves\n"
         "full screen for a window, and goes back; --window WxH starts in a window.\n"
         "\n"
         "Files: the game's records in $XDG_DATA_HOME/sudsy (default ~/.local/share/sudsy); the\n"
         "lists and cache shared with the maker's other games in $XDG_DATA_HOME/lumivex; font\n"
         "caches in $XDG_CACHE_HOME/sudsy. An older version's lists in the documents folder and\n"
         "the home are read once and carried over.\n"
         "\n"
         "Exit status: 0 the game ended or the script passed; 1 a script, the bot or the monkey\n"
         "failed; 2 a bad command line or a --script FILE that cannot be read; 3 the game data\n"
         "is broken.\n";
}

// The options come back filled even when `error` is set, so look at `error` before using them.
// --help and --version only set flags: the walk goes on, and a bad word after them is still an
// error.
ParseResult parseOptions(const std::vector<std::string>& args,
                         const std::function<std::optional<std::string>(const char*)>& env) {
  ParseResult r;
  AppOptions& o = r.options;
  // Moves `i` onto the value, so that the loop does not read it as an option. The next word is
  // taken whatever it looks like: "--script --headless" names a script called "--headless".
  auto valueOf = [&](size_t& i, std::string& into) {
    if (i + 1 >= args.size()) {
      r.error = args[i] + " needs a value";
      return false;
    }
    into = args[++i];
    return true;
  };
  // Tells a network that was chosen from the default value. Without a choice, the network takes
  // only the test flag from --ads and has fill, even under test:nofill.
  bool networkGiven = false;
  // Stops at the first error, so a later one cannot overwrite its message.
  for (size_t i = 0; i < args.size() && r.error.empty(); ++i) {
    const std::string& a = args[i];
    std::string size;
    if (a == "--headless") o.headless = true;
    else if (a == "--autoplay") o.autoplay = true;
    else if (a == "--autoplay-detours") o.autoplayDetours = true;
    else if (a == "--help" || a == "-h") o.help = true;
    else if (a == "--version") o.version = true;
    else if (a == "--script") valueOf(i, o.script);
    else if (a == "--trace") valueOf(i, o.trace);
    else if (a == "--data-dir") valueOf(i, o.dataDir);
    else if (a == "--documents-dir") valueOf(i, o.documentsDir);
    else if (a == "--home-dir") valueOf(i, o.homeDir);
    else if (a == "--lang") valueOf(i, o.lang);
    else if (a == "--assets") valueOf(i, o.assetsDir);
    else if (a == "--service") valueOf(i, o.service);
    else if (a == "--privacy-url") valueOf(i, o.privacyUrl);
    else if (a == "--monkey") {
      std::string v;
      double seconds = 0;
      if (!valueOf(i, v)) continue;
      auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), seconds);
      // Written as !(seconds > 0) so that "nan", which from_chars accepts, is refused too; "inf"
      // fails the upper bound.
      if (ec != std::errc() || end != v.data() + v.size() || !(seconds > 0) || seconds > kMaxMonkeySeconds)
        r.error = "--monkey needs a number of seconds of game time, more than 0 and at most 10000000";
      else
        o.monkeySeconds = seconds;
    } else if (a == "--seed") {
      std::string v;
      uint64_t seed = 0;
      if (!valueOf(i, v)) continue;
      auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), seed);
      if (v.empty() || ec != std::errc() || end != v.data() + v.size()) r.error = "--seed needs a whole number";
      else o.seed = seed;
    } else if (a == "--platform") {
      if (valueOf(i, o.platform) && o.platform != "android" && o.platform != "ios" && o.platform != "desktop")
        r.error = "--platform must be android, ios or desktop";
    } else if (a == "--ads") {
      std::string value;
      if (!valueOf(i, value)) continue;
      if (auto b = ads::parseAdsBackend(value)) o.ads = *b;
      else r.error = "--ads must be none, test, test:nofill, test:offline or test:slow";
    } else if (a == "--interstitial-network") {
      std::string value;
      if (!valueOf(i, value)) continue;
      if (auto b = ads::parseNetworkBackend(value)) {
        o.interstitialNetwork = *b;
        networkGiven = true;
      } else {
        r.error = "--interstitial-network must be none, test or test:nofill";
      }
    } else if (a == "--autoplay-games") {
      std::string value;
      if (!valueOf(i, value)) continue;
      if (!parseCount(value, 1, kMaxAutoplayGames, o.autoplayGames))
        r.error = "--autoplay-games needs a count from 1 to " + std::to_string(kMaxAutoplayGames);
      // Implies --autoplay, so "--autoplay-detours --autoplay-games 3" passes the check after the
      // loop.
      o.autoplay = true;
    } else if (a == "--window") {
      if (valueOf(i, size) && !parseSize(size, o.windowWidth, o.windowHeight))
        r.error = "--window needs a size like 1280x768";
    } else {
      r.error = "unknown option '" + a + "'";
    }
  }
  if (r.error.empty() && o.autoplayDetours && !o.autoplay) r.error = "--autoplay-detours needs --autoplay";
  // `seed` is an optional, so a given 0 counts as a seed.
  if (r.error.empty() && o.seed && o.monkeySeconds <= 0) r.error = "--seed goes with --monkey";
  if (r.error.empty() && o.monkeySeconds > 0 && (o.autoplay || !o.script.empty()))
    r.error = "--monkey goes without --script and --autoplay";
  // runGame() hands control to the monkey only in its headless branch; without this the window
  // would open and the monkey never play.
  if (o.monkeySeconds > 0) o.headless = true;
  // The test ads come with the test network unless it is chosen apart.
  if (!networkGiven) o.interstitialNetwork = ads::Backend{o.ads.test, ads::TestFill::Fill};
  const std::string home = homeFrom(env);
  const std::string dataHome = xdgDir(env, "XDG_DATA_HOME").value_or(home + "/.local/share");
  if (o.dataDir.empty()) o.dataDir = dataHome + "/sudsy";
  // The maker's games share one folder of the data home; older versions used the documents
  // folder and the home itself, which are read once to carry the list over.
  if (o.documentsDir.empty()) {
    o.documentsDir = dataHome + "/" + std::string(kMakerFolder) + "/shared";
    o.readLegacyDocuments = true;
  }
  // Decided apart from the documents folder: giving only --documents-dir still has the old list in
  // the home read.
  if (o.homeDir.empty()) {
    o.homeDir = dataHome + "/" + std::string(kMakerFolder);
    o.readLegacyHome = true;
  }
  o.userHome = home;
  // Skips xdgDir()'s test for an absolute path; the raw text goes to documentsFolder() along with
  // the config folder and the home.
  o.documentsVariable = env("XDG_DOCUMENTS_DIR").value_or(std::string());
  o.configHome = xdgDir(env, "XDG_CONFIG_HOME").value_or(home + "/.config");
  // The suffix is added after value_or(), so a folder from the environment gets it as well:
  // "/tmp/c" gives "/tmp/c/sudsy".
  o.cacheDir = xdgDir(env, "XDG_CACHE_HOME").value_or(home + "/.cache") + "/sudsy";
  o.stateDir = xdgDir(env, "XDG_STATE_HOME").value_or(home + "/.local/state") + "/sudsy";
  if (o.lang.empty()) {
    std::string locale;
    // The first variable with text wins, in the locale system's own precedence: an empty LC_ALL
    // with LANG=fr_FR.UTF-8 gives "fr-FR". With none set, the empty locale becomes "en-US". A
    // --lang value skips all this and is kept as typed.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
      if (auto v = env(var); v && !v->empty()) {
        locale = *v;
        break;
      }
    o.lang = languageFromLocale(locale);
  }
  return r;
}

}  // namespace app

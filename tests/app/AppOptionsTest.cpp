/*
 * Pins down how a command line and an environment become a set of options, which asset and icon
 * folders follow from the program's own folder, and how the process figures move as memory is
 * taken and given back. Tests that need a parsed command line go through one helper that puts a
 * map in place of the real environment, so the machine running them has no say in the result. A
 * good parse leaves the error empty, and a refusal is recognised by a fragment of its message. The
 * process test measures against its first snapshot, so its steps must keep their order.
 */
#include "app/AppOptions.h"
#include "app/InstallLayout.h"
#include "app/ProcessUse.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <tuple>
#include <vector>

namespace app {
namespace {

// A test that passes its own map replaces the default one entirely, so it has to name HOME again
// if it needs a home.
ParseResult parse(std::vector<std::string> args, std::map<std::string, std::string> env = {{"HOME", "/home/kim"}}) {
  // The lookup holds its own copy of the map. It reports an unset variable as nullopt but one set
  // to "" as an empty string, so the parser sees the two as different inputs.
  return parseOptions(args, [env](const char* name) -> std::optional<std::string> {
    auto it = env.find(name);
    return it == env.end() ? std::nullopt : std::optional<std::string>(it->second);
  });
}

TEST(AppOptions, ReadsEveryOption) {
  // The lone "-" after --trace starts like an option but has to be taken as that option's value.
  auto r = parse({"--headless", "--autoplay", "--script", "qa/a.qa", "--trace", "-", "--data-dir", "/d", "--documents-dir", "/docs",
                  "--home-dir", "/h", "--lang", "de-DE", "--platform", "android", "--assets", "/a", "--window",
                  "800x480", "--service", "https://promo.example/"});
  // An ASSERT, because after a failed parse the field checks below would only add misleading
  // failures.
  ASSERT_EQ(r.error, "");
  const AppOptions& o = r.options;
  EXPECT_TRUE(o.headless);
  EXPECT_TRUE(o.autoplay);
  EXPECT_EQ(o.script, "qa/a.qa");
  EXPECT_EQ(o.trace, "-");
  EXPECT_EQ(o.dataDir, "/d");
  EXPECT_EQ(o.documentsDir, "/docs");
  EXPECT_EQ(o.homeDir, "/h");
  EXPECT_EQ(o.lang, "de-DE");
  EXPECT_EQ(o.platform, "android");
  EXPECT_EQ(o.assetsDir, "/a");
  // "800x480" is split at the x: 800 becomes the width and 480 the height.
  EXPECT_EQ(o.windowWidth, 800);
  EXPECT_EQ(o.windowHeight, 480);
  EXPECT_EQ(o.service, "https://promo.example/");
}

// The monkey plays headless; without a seed it is given a fresh one later.
TEST(AppOptions, ReadsTheMonkeysTimeAndSeed) {
  // The seed is 2^64 - 1, the largest unsigned 64-bit number, so it survives only if it is never
  // held in a signed or floating type on the way. One more, 18446744073709551616, is among the
  // refused values in RejectsBadCommandLines.
  auto r = parse({"--monkey", "36000", "--seed", "18446744073709551615"});
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.options.monkeySeconds, 36000);
  EXPECT_EQ(r.options.seed, 18446744073709551615ull);
  EXPECT_TRUE(r.options.headless);
  auto unseeded = parse({"--monkey", "2.5"});
  ASSERT_EQ(unseeded.error, "");
  EXPECT_EQ(unseeded.options.monkeySeconds, 2.5);
  EXPECT_FALSE(unseeded.options.seed);
  // Zero is what remains when the option is absent. An explicit --monkey 0 is refused, so the two
  // cannot be confused.
  EXPECT_EQ(parse({}).options.monkeySeconds, 0);
}

TEST(AppOptions, DefaultsFollowTheEnvironment) {
  // From pt_BR.UTF-8 the encoding after the dot is dropped and the underscore becomes a hyphen,
  // which gives pt-BR.
  auto plain = parse({}, {{"HOME", "/home/kim"}, {"LANG", "pt_BR.UTF-8"}});
  EXPECT_EQ(plain.options.dataDir, "/home/kim/.local/share/sudsy");
  EXPECT_EQ(plain.options.lang, "pt-BR");
  EXPECT_EQ(plain.options.windowWidth, 0);  // full screen

  // XDG_DATA_HOME takes the place of /h/.local/share only; the program's own folder is still
  // appended, hence /x/sudsy.
  auto xdg = parse({}, {{"HOME", "/h"}, {"XDG_DATA_HOME", "/x"}, {"LC_ALL", "ja_JP"}, {"LANG", "de_DE"}});
  EXPECT_EQ(xdg.options.dataDir, "/x/sudsy");
  EXPECT_EQ(xdg.options.lang, "ja-JP");  // LC_ALL wins over LANG
}

// Everything the game writes lies below the XDG base directories: its own data, the maker's
// shared folder (both of its copies) and the cache. Relative or empty variables are invalid and
// fall back to the places below the home; the documents folder is never a default any more.
TEST(AppOptions, StoragePlacesFollowTheXdgBaseDirectories) {
  // The expected places stand in the order in which the loop compares them. The first four end in
  // a folder of the program or the maker, while config is the bare base directory.
  struct Case {
    std::map<std::string, std::string> env;
    const char *data, *documents, *home, *cache, *config;
  };
  // In the second row XDG_DOCUMENTS_DIR is /o, yet the shared folder is expected at
  // /d/lumivex/shared: it follows the data home and not that variable. The third row tries three
  // spellings of a relative path, rel/d, f and ./c, and each must give the same result as an unset
  // variable.
  const Case cases[] = {
      {{{"HOME", "/h"}}, "/h/.local/share/sudsy", "/h/.local/share/lumivex/shared", "/h/.local/share/lumivex",
       "/h/.cache/sudsy", "/h/.config"},
      {{{"HOME", "/h"}, {"XDG_DATA_HOME", "/d"}, {"XDG_DOCUMENTS_DIR", "/o"}, {"XDG_CACHE_HOME", "/c"},
        {"XDG_CONFIG_HOME", "/f"}},
       "/d/sudsy", "/d/lumivex/shared", "/d/lumivex", "/c/sudsy", "/f"},
      {{{"HOME", "/h"}, {"XDG_DATA_HOME", "rel/d"}, {"XDG_CONFIG_HOME", "f"}, {"XDG_CACHE_HOME", "./c"}},
       "/h/.local/share/sudsy", "/h/.local/share/lumivex/shared", "/h/.local/share/lumivex", "/h/.cache/sudsy",
       "/h/.config"},
      {{{"HOME", "/h"}, {"XDG_DATA_HOME", ""}, {"XDG_CACHE_HOME", ""}}, "/h/.local/share/sudsy",
       "/h/.local/share/lumivex/shared", "/h/.local/share/lumivex", "/h/.cache/sudsy", "/h/.config"},
  };
  for (const auto& c : cases) {
    auto r = parse({}, c.env);
    EXPECT_EQ(r.options.dataDir, c.data);
    EXPECT_EQ(r.options.documentsDir, c.documents);
    EXPECT_EQ(r.options.homeDir, c.home);
    EXPECT_EQ(r.options.cacheDir, c.cache);
    EXPECT_EQ(r.options.configHome, c.config);
    // Environment variables leave both flags on, even when they move the new places; only a place
    // given as an option turns one off.
    EXPECT_TRUE(r.options.readLegacyDocuments && r.options.readLegacyHome);
  }
  // The documents variable is kept as it was given, next to the user's home. Together with
  // configHome these match the three inputs that documentsFolder takes in LegacyPlacesTest.cpp.
  auto o = parse({}, {{"HOME", "/h"}, {"XDG_DOCUMENTS_DIR", "/h/Dokumente"}}).options;
  EXPECT_EQ(o.userHome, "/h");
  EXPECT_EQ(o.documentsVariable, "/h/Dokumente");
}

// A place given on the command line is the place: no older copy is looked for beside it.
TEST(AppOptions, PlacesGivenAreNotMigrated) {
  // The two flags are independent: giving one place stops the search for older copies of that
  // place and leaves the other search on.
  auto docs = parse({"--documents-dir", "/docs"}).options;
  EXPECT_FALSE(docs.readLegacyDocuments);
  EXPECT_TRUE(docs.readLegacyHome);
  auto home = parse({"--home-dir", "/hd"}).options;
  EXPECT_TRUE(home.readLegacyDocuments);
  EXPECT_FALSE(home.readLegacyHome);
}

// The program finds its data from where it lies: the build tree, the installed package, and the
// package unpacked below any root.
TEST(InstallLayout, FindsTheDataFromTheProgramsPlace) {
  namespace fs = std::filesystem;
  // The process id keeps two runs at the same time from sharing a tree, which the first to finish
  // would delete under the other.
  fs::path root = fs::temp_directory_path() / ("sudsy-layout-" + std::to_string(::getpid()));
  // The share and icon folders expected below this root are not created, so layoutFor has to name
  // them without finding them on disk.
  fs::create_directories(root / "build" / "assets");
  fs::create_directories(root / "usr" / "games");
  // Each row holds the program's folder, then the expected assets, then the icons. For
  // root/usr/games the share folder is found one level up, in root/usr; the third row is the same
  // rule at the real root.
  const std::tuple<fs::path, fs::path, fs::path> cases[] = {
      {root / "build", root / "build" / "assets", root / "build" / "packaging" / "icons"},
      {root / "usr" / "games", root / "usr" / "share" / "games" / "sudsy", root / "usr" / "share" / "icons" / "hicolor"},
      {"/usr/games", "/usr/share/games/sudsy", "/usr/share/icons/hicolor"},
  };
  for (const auto& [program, assets, icons] : cases) {
    InstallLayout l = layoutFor(program);
    EXPECT_EQ(l.assets, assets) << program;
    EXPECT_EQ(l.icons, icons) << program;
  }
  // Reached even after a mismatch, since EXPECT does not leave the function. An ASSERT in the loop
  // would skip this and leave the tree behind.
  fs::remove_all(root);
}

TEST(AppOptions, RejectsBadCommandLines) {
  // Several rows sit just past a limit: 100001 games where 100000 is the most, and a seed of 2^64.
  // Usual number parsers accept nan and inf, so those need a refusal of their own. The monkey's
  // conflicts are tried with --monkey first and with it last, so the check must not depend on the
  // order.
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"--script"}, "--script needs a value"},
      {{"--window", "big"}, "--window needs a size"},
      {{"--window", "10x10"}, "--window needs a size"},
      {{"--window", "800x480x2"}, "--window needs a size"},
      {{"--platform", "windows"}, "--platform must be"},
      {{"--fast"}, "unknown option '--fast'"},
      {{"--ads"}, "--ads needs a value"},
      {{"--ads", "live"}, "--ads must be"},
      {{"--ads", "test:"}, "--ads must be"},
      {{"--ads", "test:nofillx"}, "--ads must be"},
      {{"--interstitial-network", "test:offline"}, "--interstitial-network must be"},
      {{"--interstitial-network", "test:slow"}, "--interstitial-network must be"},
      {{"--autoplay-games"}, "--autoplay-games needs a value"},
      {{"--autoplay-games", "0"}, "--autoplay-games needs a count from 1 to 100000"},
      {{"--autoplay-games", "-3"}, "--autoplay-games needs a count"},
      {{"--autoplay-games", "100001"}, "--autoplay-games needs a count"},
      {{"--autoplay-games", "12x"}, "--autoplay-games needs a count"},
      {{"--autoplay-games", "99999999999"}, "--autoplay-games needs a count"},
      {{"--autoplay-detours"}, "--autoplay-detours needs --autoplay"},
      {{"--monkey"}, "--monkey needs a value"},
      {{"--monkey", "0"}, "--monkey needs a number of seconds"},
      {{"--monkey", "-5"}, "--monkey needs a number of seconds"},
      {{"--monkey", "nan"}, "--monkey needs a number of seconds"},
      {{"--monkey", "inf"}, "--monkey needs a number of seconds"},
      {{"--monkey", "1e8"}, "--monkey needs a number of seconds"},
      {{"--monkey", "60s"}, "--monkey needs a number of seconds"},
      {{"--monkey", "60", "--seed", "-1"}, "--seed needs a whole number"},
      {{"--monkey", "60", "--seed", "1.5"}, "--seed needs a whole number"},
      {{"--monkey", "60", "--seed", "18446744073709551616"}, "--seed needs a whole number"},
      {{"--seed", "4"}, "--seed goes with --monkey"},
      {{"--monkey", "60", "--autoplay"}, "--monkey goes without --script and --autoplay"},
      {{"--script", "a.qa", "--monkey", "60"}, "--monkey goes without --script and --autoplay"},
  };
  for (const auto& [args, fragment] : cases) {
    auto r = parse(args);
    // A bad line that was wrongly accepted fails here too, because its empty error contains none
    // of the fragments.
    EXPECT_NE(r.error.find(fragment), std::string::npos) << r.error;
  }
}

TEST(AppOptions, ChoosesTheAdBackends) {
  using ads::Backend;
  using ads::TestFill;
  struct Case {
    std::vector<std::string> args;
    Backend ads;
    Backend network;
  };
  // {} is the default Backend, the same that "none" gives. The --ads test forms also turn the
  // interstitial network on, but with a plain Fill: test:slow gives Slow for the ads and Fill for
  // the network. An explicit --interstitial-network wins even when it comes before --ads, so a
  // later --ads must not overwrite it.
  const Case cases[] = {
      {{}, {}, {}},
      {{"--ads", "none"}, {}, {}},
      {{"--ads", "test"}, {true, TestFill::Fill}, {true, TestFill::Fill}},
      {{"--ads", "test:nofill"}, {true, TestFill::NoFill}, {true, TestFill::Fill}},
      {{"--ads", "test:offline"}, {true, TestFill::Offline}, {true, TestFill::Fill}},
      {{"--ads", "test:slow"}, {true, TestFill::Slow}, {true, TestFill::Fill}},
      {{"--ads", "test", "--interstitial-network", "none"}, {true, TestFill::Fill}, {}},
      {{"--interstitial-network", "test:nofill", "--ads", "test"}, {true, TestFill::Fill}, {true, TestFill::NoFill}},
      {{"--interstitial-network", "test"}, {}, {true, TestFill::Fill}},
  };
  for (const auto& c : cases) {
    std::string line;
    for (const auto& a : c.args) line += a + " ";
    SCOPED_TRACE(line);
    auto r = parse(c.args);
    ASSERT_EQ(r.error, "");
    // EXPECT_TRUE on a comparison prints neither value, so the traced command line is what
    // identifies the failing case.
    EXPECT_TRUE(r.options.ads == c.ads);
    EXPECT_TRUE(r.options.interstitialNetwork == c.network);
  }
}

TEST(AppOptions, AutoplayGamesPlaysThatManyGames) {
  EXPECT_EQ(parse({"--autoplay"}).options.autoplayGames, 1);
  EXPECT_FALSE(parse({"--autoplay"}).options.autoplayDetours);
  // --autoplay itself is missing: the count of games implies it, and that also satisfies
  // --autoplay-detours, which is refused when alone. As the detours come first here, their need
  // can be judged only after the later options have been read.
  auto r = parse({"--headless", "--autoplay-detours", "--autoplay-games", "100"});
  ASSERT_EQ(r.error, "");
  EXPECT_TRUE(r.options.autoplay);
  EXPECT_TRUE(r.options.autoplayDetours);
  EXPECT_EQ(r.options.autoplayGames, 100);
}

// The soak run reads these figures: they must follow what the process really holds and does.
TEST(ProcessUse, FollowsWhatTheProcessHoldsAndDoes) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  constexpr bool kHeapTold = false;  // a sanitizer's allocator tells nothing: zeros
#else
  constexpr bool kHeapTold = true;
#endif
  // The test program already holds memory of its own, so the later figures are judged by their
  // difference from this snapshot.
  const ProcessUse before = processUse();
  EXPECT_GT(before.residentKb, 0);
  EXPECT_EQ(before.heapKb > 0, kHeapTold);
  // 64 << 20 is 67,108,864 bytes, or 65,536 KiB. The bounds below sit a little under that, 65,000
  // for the heap and 60,000 for the resident size, to leave room for other changes in the process.
  constexpr size_t kBytes = 64u << 20;
  std::vector<char> block(kBytes, 1);  // written, so its pages are resident
  const ProcessUse holding = processUse();
  EXPECT_GE(holding.residentKb - before.residentKb, 60'000);
  if (kHeapTold) {
    EXPECT_GE(holding.heapKb - before.heapKb, 65'000);
  }
  EXPECT_GT(holding.cpuSeconds, before.cpuSeconds);  // writing 64 MiB takes a few milliseconds
  // Assigning {} empties the vector but may keep its capacity. Without shrink_to_fit the buffer
  // could stay allocated and the heap figure would not fall.
  block = {};
  block.shrink_to_fit();
  // Needs no kHeapTold guard: with a sanitizer's zeros the difference is 0, which is below the
  // bound as well.
  EXPECT_LT(processUse().heapKb - before.heapKb, 1'000);
}

TEST(AppOptions, LanguageFromLocale) {
  // Whatever follows a dot or an @ is dropped. C, POSIX and an empty locale name no language and
  // fall back to en-US, while a bare language such as th stays without a region.
  const std::pair<const char*, const char*> cases[] = {
      {"de_DE.UTF-8", "de-DE"}, {"fr_FR@euro", "fr-FR"}, {"C", "en-US"}, {"POSIX", "en-US"}, {"", "en-US"}, {"th", "th"}};
  for (auto [locale, lang] : cases) EXPECT_EQ(languageFromLocale(locale), lang) << locale;
}

TEST(AppOptions, ManufacturerTellsThePlatform) {
  EXPECT_NE(manufacturerFor("ios").find("iOS"), std::string::npos);
  EXPECT_NE(manufacturerFor("android").find("Android"), std::string::npos);
  // The desktop text is only required not to mention iOS; its wording is otherwise left open.
  EXPECT_EQ(manufacturerFor("desktop").find("iOS"), std::string::npos);
}

}  // namespace
}  // namespace app

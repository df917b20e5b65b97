// Every file and record the game reads, damaged in every common way: the real game starts on it,
// falls back as it should, reaches a level, and nothing outside its storage is touched.
//
// `ctest -R DamagedStorage` runs every kind of damage on every file, with two of its wrong types
// and one or two cuts of its sample; with SUDSY_CORRUPT_FULL=1 in the environment it runs the full
// table: every wrong type, the damages inside a sound length prefix, every cut of every sample.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../support/TempDir.h"
#include "runtime/storage/Storage.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using testsupport::writeFile;

// The bytes of a regular file; nothing for a directory, a FIFO or a missing file.
std::string readFile(const fs::path& file) {
  std::error_code ec;
  return fs::is_regular_file(fs::symlink_status(file, ec)) ? testsupport::readFile(file) : std::string();
}

const std::string kGameKey = SUDSY_CROSSPROMO_GAME_KEY;
const std::string kOtherKey = "0123456789abcdef0123456789abcdef";
const std::string kSampleId = "3f2c9a7e-1b4d-4c8e-9a6f-2d7b5e1c0a93";
const std::string kCachedGame = "21_101";
const std::string kCacheDir = "docs/lumivexmoreApps/";
const std::string kIconPath = kCacheDir + "21/101/ico.ibm";
const std::string kInfoPath = kCacheDir + "21/101/info.jsn";
const std::string kListPath = kCacheDir + "list_" + kGameKey + ".jsn";
const std::string kPolicyWords = "We keep nothing about the child who plays. ";

std::string utf(const std::string& text) {
  rt::RecordWriter w;
  w.writeUTF(text);
  return w.bytes();
}

std::string policyText() {
  std::string text = "<p>";
  while (text.size() < 3400) text += kPolicyWords;
  return text + "</p>";
}

std::string cachedInfo(nlohmann::json changes = nlohmann::json::object()) {
  nlohmann::json info = {{"icon_loaded", true},
                         {"campaign_id", 21},
                         {"id_game", 101},
                         {"title", "Bubble Barber"},
                         {"icon_url", "http://127.0.0.1:9/icon.png"},
                         {"icon_last_update", "1"},
                         {"market_url", "https://example.com/bubble-barber"},
                         {"featured", 0},
                         {"priority", 1}};
  info.update(changes);
  return utf(info.dump());
}

const std::string kIcon(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00\x00\x01\x08\x06\x00"
    "\x00\x00\x1f\x15\xc4\x89\x00\x00\x00\x0d\x49\x44\x41\x54\x78\xda\x63\xfc\xcf\xc0\xf0\x1f\x00\x05\x05\x02\x00"
    "\x5f\xc8\xf1\xd2\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
    70);

// How a copy was damaged: its bytes (the game can read it and must refuse it), some of its
// entries (the game uses the others), something that cannot be read in its place, or a link that
// leads out of the game's storage.
enum class Harm { Intact, Missing, Bytes, Entries, Unreadable, LinkOut };

// The sample should be in use: whole, or without its bad entries.
bool sampleUsed(Harm harm) { return harm == Harm::Intact || harm == Harm::Entries; }

// What one start left behind.
struct Played {
  fs::path dir;
  std::string damage, out, trace;
  Harm harm;
  std::optional<size_t> cut;  // the length a sample was cut to
  bool used() const { return sampleUsed(harm); }
  // The copy can be written again where it lies.
  bool replaceable() const { return harm == Harm::Missing || harm == Harm::Bytes || harm == Harm::Entries; }
  nlohmann::json record(const std::string& name) const {
    return nlohmann::json::parse(readFile(dir / "data/records" / (name + ".json")), nullptr, false);
  }
};

using Check = std::function<std::string(const Played&)>;

// One file or record of the game: where it lies in a run's folder, a sound sample, damaged
// copies of the right form but the wrong content, files that must lie beside it, lines the QA
// script runs on the start page (knowing whether the sample should be in use), extra options,
// and what must hold afterwards.
struct StoredFile {
  std::string name, path, sample;
  std::vector<std::string> wrongTypes;
  std::vector<std::pair<std::string, std::string>> beside;
  std::function<std::string(bool used)> probe;
  std::vector<std::string> options;
  Check check;
  // Damaged copies whose fallback the check tells apart by their name.
  struct Row {
    std::string what, bytes;
    Harm harm;
  };
  std::vector<Row> namedRows = {};
  // Lines the QA script runs on the level selection before it enters level 1.
  std::function<std::string(bool used)> onSelection = {};
};

std::string problemIf(bool bad, const std::string& what) { return bad ? what + "; " : ""; }

// An identifier as the trace shows it: its first characters and its length.
std::string traceForm(const std::string& id) {
  return id.substr(0, std::min<size_t>(4, id.size() / 2)) + "\u2026(" + std::to_string(id.size()) + ")";
}

// The udid of the cross-promotion client's first request, in the trace's short form.
std::string tracedUdid(const Played& p) {
  auto at = p.trace.find("&udid=");
  if (at == std::string::npos) return "";
  at += 6;
  return p.trace.substr(at, p.trace.find(')', at) + 1 - at);
}

std::string installedListCheck(const Played& p) {
  auto at = p.trace.find("installed_games=");
  std::string sent = at == std::string::npos ? "" : p.trace.substr(at, p.trace.find('\n', at) - at);
  std::string own =
      rt::RecordReader(readFile(p.dir / "data/lumivexinstalledList/installedGames.str")).readUTF().value_or("");
  return problemIf(sent.find(kGameKey) == std::string::npos, "the game's key was not sent") +
         problemIf((sent.find(kOtherKey) != std::string::npos) != p.used(),
                   p.used() ? "the stored key was not read" : "a key of a damaged copy was sent") +
         problemIf(p.replaceable() && own.find(kGameKey) == std::string::npos, "the own copy does not hold the key") +
         problemIf(p.harm == Harm::Entries && p.trace.find("installed list: skipping an item") == std::string::npos,
                   "the bad key was not traced") +
         problemIf(
             p.replaceable() && p.record("lumivexinstalledList").value("list", "").find(kGameKey) == std::string::npos,
             "the record does not hold the key");
}

std::string noProbe(bool) { return ""; }

std::string panelProbe(bool rowShown) {
  return rowShown ? "click moregamesbtn\nframes 30\nexpect-visible stage.moreGamesApp true\n"
                    "expect-text stage.moreGamesApp.rows.cont.btn0.txtTitle Bubble Barber\n"
                    "click stage.moreGamesApp.mcHead.btnClose\nexpect-visible stage.moreGamesApp false\n"
                  : "click moregamesbtn\nframes 30\nexpect-visible stage.moreGamesApp false\n";
}

std::string cacheSkipped(const Played& p) {
  return problemIf(p.harm != Harm::Intact && p.harm != Harm::Missing && p.damage != "empty" &&
                       p.trace.find("more-games cache: ") == std::string::npos,
                   "the refused cache file was not traced");
}

std::vector<StoredFile> storedFiles() {
  const std::string installedRecord = nlohmann::json{{"list", kOtherKey}}.dump();
  std::vector<StoredFile> files = {
      {"LanguageChoice",
       "data/records/localization.json",
       R"({"loc":"FR"})",
       {"[\"FR\"]", "42", "\"FR\"", R"({"loc":42})", R"({"loc":["FR"]})"},
       {},
       [](bool) { return "print textmc11.langBox.mcComboBox.txt\n"; },
       {},
       [](const Played& p) {
         // A stored code of no language selects the first language; no stored code, the device's.
         const bool unknown = p.damage == "a code of no language";
         const std::string shown = p.used() ? "FRANÇAIS" : unknown ? "ENGLISH (US)" : "DEUTSCH";
         const std::string stored = p.used() ? "FR" : unknown ? "EN-US" : "DE";
         return problemIf(p.out.find("text=\"" + shown + "\"") == std::string::npos,
                          "the picker does not show " + shown) +
                problemIf(p.replaceable() && p.record("localization").value("loc", "") != stored,
                          "the record was not rewritten with " + stored);
       }},
      {"InstalledListDocuments",
       "docs/lumivexinstalledList/installedGames.str",
       utf(kOtherKey),
       {utf("[\"" + kOtherKey + "\"]"), utf("../../" + kOtherKey), "\"" + kOtherKey + "\""},
       {},
       noProbe,
       {},
       installedListCheck},
      {"InstalledListHome",
       "home/lumivexinstalledList/installedGames.str",
       utf(kOtherKey + "," + kGameKey),
       {utf("{\"list\":\"" + kOtherKey + "\"}"), utf(kOtherKey + "/x"), kOtherKey},
       {},
       noProbe,
       {},
       installedListCheck},
      {"InstalledListOwn",
       "data/lumivexinstalledList/installedGames.str",
       utf(kOtherKey),
       {utf("42"), utf(kOtherKey + "?a=b"), kOtherKey},
       {},
       noProbe,
       {},
       installedListCheck},
      {"InstalledRecord",
       "data/records/lumivexinstalledList.json",
       installedRecord,
       {"[\"" + kOtherKey + "\"]", R"({"list":42})", R"({"list":["x"]})", "\"" + kOtherKey + "\""},
       {},
       noProbe,
       {},
       installedListCheck},
      {"LocalDataRecord",
       "data/records/LumiVex_data.json",
       nlohmann::json{{"UDID", kSampleId}}.dump(),
       {R"({"UDID":42})", R"({"UDID":{"a":1}})", "[\"" + kSampleId + "\"]", "\"" + kSampleId + "\""},
       {},
       noProbe,
       {},
       [](const Played& p) {
         const std::string udid = tracedUdid(p);
         return problemIf((udid == traceForm(kSampleId)) != p.used(),
                          p.used() ? "the stored udid was not used" : "a damaged udid was used") +
                problemIf(p.replaceable() && traceForm(p.record("LumiVex_data").value("UDID", "")) != udid,
                          "the record was not rewritten with the udid in use");
       }},
      {"DeviceId",
       "data/com.lumivex.Plugin/vendor.id",
       kSampleId,
       {"[\"" + kSampleId + "\"]", "\"" + kSampleId + "\"", kSampleId + "\n", "3F2C9A7E-1B4D-4C8E-9A6F-2D7B5E1C0A93",
        "3f2c9a7e/1b4d/4c8e/9a6f/2d7b5e1c0a93"},
       {},
       noProbe,
       {},
       [](const Played& p) {
         const std::string udid = tracedUdid(p);
         return problemIf((udid == traceForm(kSampleId)) != p.used(),
                          p.used() ? "the stored id was not used" : "a damaged id was used") +
                problemIf(p.replaceable() && traceForm(readFile(p.dir / "data/com.lumivex.Plugin/vendor.id")) != udid,
                          "the file was not rewritten with the id in use");
       }},
      {"MoreGamesList",
       kListPath,
       utf(kCachedGame),
       {utf("[\"21_101\"]"), utf("../21_101"), utf("21_101/../.."), "21_101"},
       {{kInfoPath, cachedInfo()}, {kIconPath, kIcon}},
       panelProbe,
       {},
       cacheSkipped},
      {"MoreGamesInfo",
       kInfoPath,
       cachedInfo(),
       {cachedInfo({{"id_game", "101"}}), cachedInfo({{"id_game", 102}}), cachedInfo({{"title", 42}}),
        cachedInfo({{"campaign_id", -1}}), utf("[21,101]"), utf("42"),
        nlohmann::json::parse(cachedInfo().substr(2)).dump()},
       {{kListPath, utf(kCachedGame)}, {kIconPath, kIcon}},
       panelProbe,
       {},
       cacheSkipped},
      {"MoreGamesIcon",
       kIconPath,
       kIcon,
       {"GIF89a", std::string(kIcon).replace(16, 8, std::string("\x7f\xff\xff\xff\x7f\xff\xff\xff", 8)), utf(kIcon)},
       {{kListPath, utf(kCachedGame)}, {kInfoPath, cachedInfo()}},
       [](bool) { return panelProbe(true); },
       {},
       [](const Played& p) {
         // A cut after the picture's last data chunk still holds the whole picture and may be used.
         constexpr size_t kPictureEnds = 58;
         const bool refused =
             p.trace.find("cached icon of " + kCachedGame + " not used") != std::string::npos ||
             p.trace.find("more-games cache: " + kIconPath.substr(5) + " skipped") != std::string::npos;
         return problemIf(
                    p.harm != Harm::Intact && p.harm != Harm::Missing && p.cut.value_or(0) < kPictureEnds && !refused,
                    "the refused icon was not traced") +
                problemIf(p.used() && p.trace.find("cached icon of") != std::string::npos, "the good icon was refused");
       }},
      {"PrivacyPolicy",
       "data/qorn/privacy.ptx",
       utf(policyText()),
       {utf("<p>too short</p>"), utf(policyText()) + "x", utf(policyText().replace(10, 1, "\xff")), policyText()},
       {},
       [](bool) {
         return "click textmc11.privacyBtn\nframes 1\nexpect-visible stage.privacyPolicy true\n"
                "print stage.privacyPolicy.txt\nclick stage.privacyPolicy.btnClose\n"
                "expect-visible stage.privacyPolicy false\n";
       },
       {},
       [](const Played& p) {
         const bool shown = p.out.find(kPolicyWords) != std::string::npos;
         const bool asked = p.out.find("Bitte verbinde dich mit dem Internet") != std::string::npos;
         // Brackets are text like any other: a whole record of them is a policy to show.
         if (p.damage == "nested 60,000 deep in a record")
           return problemIf(p.out.find("text=\"[[[[") == std::string::npos, "the record's text was not shown");
         return problemIf(shown != p.used(),
                          p.used() ? "the cached policy was not shown" : "a damaged policy was shown") +
                problemIf(asked == p.used(), "the window does not ask to connect");
       }},
      {"RatePromptRecord",
       "data/records/ratePrompt.json",
       nlohmann::json{{"launches", 1},
                      {"events", 1},
                      {"trackedVersion", SUDSY_VERSION},
                      {"ratedVersion", ""},
                      {"never", true},
                      {"firstUseDay", 20000}}
           .dump(),
       {R"({"launches":"1","never":"yes","trackedVersion":42,"firstUseDay":-5})", R"({"launches":1e300,"never":1})",
        R"({"launches":-1,"events":9223372036854775807,"firstUseDay":99999999999})", "[1,1]", "true"},
       {},
       noProbe,
       {"--ads", "test:nofill"},
       [](const Played& p) {
         nlohmann::json r = p.record("ratePrompt");
         if (!p.replaceable() && !p.used()) return std::string();
         if (!r.is_object()) return std::string("the record is not an object afterwards; ");
         return problemIf(r.value("never", false) != p.used(),
                          p.used() ? "the never answer was lost" : "a damaged never answer was kept") +
                problemIf(r.value("launches", -1) != (p.used() ? 2 : 1), "the launches were not counted afresh") +
                problemIf(r.value("trackedVersion", "") != SUDSY_VERSION, "the version is not tracked");
       }},
  };
  // The levels finished so far: two of them kept open level 3; damaged, level 1 alone is open.
  files.push_back({"ProgressRecord",
                   "data/records/progress.json",
                   R"({"finished":2})",
                   {R"({"finished":"2"})", R"({"finished":-1})", R"({"finished":2.5})", R"({"finished":1e300})",
                    R"({"finished":true})", R"({"finished":[2]})", "[2]", "2"},
                   {},
                   noProbe,
                   {},
                   [](const Played& p) {
                     nlohmann::json r = p.record("progress");
                     if (p.used())
                       return problemIf(!r.is_object() || r.value("finished", -1) != 2, "the kept progress was lost");
                     if (!p.replaceable()) return std::string();
                     return problemIf(r.is_object() && r.value("finished", 0) != 0, "damaged progress was kept");
                   }});
  files.back().onSelection = [](bool used) {
    return std::string("wait 100\nexpect-frame level2Mc ") + (used ? "3" : "1") + "\nexpect-frame level3Mc " +
           (used ? "2" : "1") + "\n";
  };
  auto file = [&](std::string_view name) -> StoredFile& {
    return *std::find_if(files.begin(), files.end(), [&](const StoredFile& f) { return f.name == name; });
  };
  file("LanguageChoice").namedRows = {{"a code of no language", R"({"loc":"../../FR"})", Harm::Bytes}};
  for (const char* name : {"InstalledListDocuments", "InstalledListHome", "InstalledListOwn"})
    file(name).namedRows = {
        {"a bad key beside a good one", utf("../../etc," + kOtherKey + ",a b c d e f g h"), Harm::Entries}};
  file("InstalledRecord").namedRows = {
      {"a bad key beside a good one", R"({"list":"x?y=1,)" + kOtherKey + "\"}", Harm::Entries}};
  file("MoreGamesList").namedRows = {
      {"a bad key beside a good one", utf("../x,21_101,21_1010000000000"), Harm::Entries}};
  file("RatePromptRecord").namedRows = {{"fields of the wrong type beside good ones",
                                         nlohmann::json{{"launches", 1},
                                                        {"events", "1"},
                                                        {"trackedVersion", SUDSY_VERSION},
                                                        {"ratedVersion", 42},
                                                        {"never", true},
                                                        {"firstUseDay", 20000}}
                                             .dump(),
                                         Harm::Entries}};
  return files;
}

struct Damage {
  std::string what;
  Harm harm;
  std::function<void(const fs::path& file, const fs::path& outside)> apply;
  std::optional<size_t> cut = std::nullopt;
};

bool lengthPrefixed(const std::string& bytes) {
  rt::RecordReader reader(bytes);
  return reader.readUTF() && reader.remaining() == 0;
}

bool fullTable() {
  const char* full = std::getenv("SUDSY_CORRUPT_FULL");
  return full && std::string(full) == "1";
}

std::vector<size_t> cutsOf(const std::string& sample) {
  const size_t size = sample.size();
  std::vector<size_t> cuts;
  if (fullTable()) {
    // Every length of a small sample; of the long policy, the first and last 64 and every 61st.
    for (size_t n = 1; n < size; ++n)
      if (size <= 256 || n <= 64 || n + 64 >= size || n % 61 == 0) cuts.push_back(n);
  } else {
    // Half the sample; of a length-prefixed one, half its prefix too.
    if (lengthPrefixed(sample)) cuts.push_back(1);
    if (size / 2 > 1) cuts.push_back(size / 2);
  }
  return cuts;
}

std::vector<Damage> damagesOf(const StoredFile& file) {
  auto bytes = [](std::string b) { return [b](const fs::path& f, const fs::path&) { writeFile(f, b); }; };
  std::vector<Damage> out = {
      {"intact", Harm::Intact, bytes(file.sample)},
      {"missing", Harm::Missing, [](const fs::path&, const fs::path&) {}},
      {"empty", Harm::Bytes, bytes("")},
      {"nested 100,000 deep", Harm::Bytes, bytes(std::string(100000, '['))},
      {"20 MB", Harm::Bytes,
       [sample = file.sample](const fs::path& f, const fs::path&) {
         // The sample, then zeros: a sparse file costs no writing.
         writeFile(f, sample);
         fs::resize_file(f, size_t{20} << 20);
       }},
      {"a directory in its place", Harm::Unreadable,
       [](const fs::path& f, const fs::path&) { fs::create_directories(f / "inside"); }},
      {"a FIFO in its place", Harm::Unreadable,
       [](const fs::path& f, const fs::path&) {
         fs::create_directories(f.parent_path());
         ::mkfifo(f.c_str(), 0600);
       }},
      {"a link out of its root to a good copy", Harm::LinkOut,
       [](const fs::path& f, const fs::path& outside) {
         fs::create_directories(f.parent_path());
         fs::create_symlink(outside, f);
       }},
  };
  std::mt19937 random(7);
  std::string garbage(512, '\0');
  for (char& c : garbage) c = static_cast<char>(random());
  out.push_back({"binary garbage", Harm::Bytes, bytes(garbage)});
  if (fullTable() && lengthPrefixed(file.sample)) {
    // Length-prefixed files: the damage inside a sound prefix too.
    out.push_back({"garbage in a record", Harm::Bytes, bytes(utf(garbage))});
    out.push_back({"nested 60,000 deep in a record", Harm::Bytes, bytes(utf(std::string(60000, '[')))});
  }
  for (const auto& row : file.namedRows) out.push_back({row.what, row.harm, bytes(row.bytes)});
  for (size_t i = 0; i < file.wrongTypes.size() && (i < 2 || fullTable()); ++i)
    out.push_back({"of the wrong type: " + nlohmann::json(file.wrongTypes[i].substr(0, 60))
                                               .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
                   Harm::Bytes, bytes(file.wrongTypes[i])});
  for (size_t n : cutsOf(file.sample))
    out.push_back({"cut to " + std::to_string(n) + " bytes", Harm::Bytes, bytes(file.sample.substr(0, n)), n});
  return out;
}

Damage noPermission(const StoredFile& file) {
  return {"no permission", Harm::Unreadable, [sample = file.sample](const fs::path& f, const fs::path&) {
            writeFile(f, sample);
            fs::permissions(f, fs::perms::none);
          }};
}

struct Run {
  std::string name;
  fs::path dir, outside;
  Harm harm;
  std::optional<size_t> cut;
  pid_t pid = -1;
};

// A game that hangs is ended, so that the case fails instead of the whole test hanging.
constexpr int kHungAfterSeconds = 60;
constexpr int kTimedOut = 124;

// Who plays: this process's user, or, for a test run by root (whom no permission stops), root
// without the capabilities that pass over file permissions. Root keeps its own identity, so it
// still reaches the build wherever it lies (a folder only root may enter, say); the damaged file is
// root's and mode 000, which then stops it as it would stop the owner on a device.
struct Player {
  std::vector<std::string> prefix;
};

Player rootBoundByPermissions() {
  const std::string caps = "-dac_override,-dac_read_search";
  return {{"setpriv", "--bounding-set=" + caps, "--inh-caps=" + caps}};
}

pid_t spawn(std::vector<std::string> args, const fs::path& log) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

int runToEnd(std::vector<std::string> args) {
  const pid_t pid = spawn(std::move(args), "/dev/null");
  int status = 0;
  if (pid <= 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// Whether the player can run the game at all, and is stopped by a file it may not read (else the
// rows would prove nothing).
bool canPlayWithoutPermission(const Player& player) {
  std::vector<std::string> game = player.prefix;
  game.insert(game.end(), {SUDSY_BINARY, "--version"});
  testsupport::TempDir dir;
  const fs::path locked = dir.path / "locked";
  writeFile(locked, "x");
  fs::permissions(locked, fs::perms::none);
  std::vector<std::string> read = player.prefix;
  read.insert(read.end(), {"test", "-r", locked.string()});
  return runToEnd(game) == 0 && runToEnd(read) == 1;
}

pid_t launch(const Run& run, const Player& player, const std::vector<std::string>& options) {
  std::vector<std::string> args = player.prefix;
  const std::string dir = run.dir.string();
  args.insert(args.end(), {"timeout", "--kill-after=5", std::to_string(kHungAfterSeconds), SUDSY_BINARY,
                           "--headless", "--data-dir", dir + "/data", "--documents-dir", dir + "/docs", "--home-dir",
                           dir + "/home", "--lang", "de-DE", "--service", "http://127.0.0.1:9/", "--privacy-url",
                           "http://127.0.0.1:9/privacy-policy.html", "--trace", dir + "/trace.log", "--script",
                           dir + "/play.qa"});
  args.insert(args.end(), options.begin(), options.end());
  return spawn(args, run.dir / "out.log");
}

// The start page, the file's own lines, then a level through the level selection (which the test
// ads' loading overlay holds back by 3.5 s).
std::string scriptFor(const StoredFile& file, bool used) {
  const bool ads = std::find(file.options.begin(), file.options.end(), "--ads") != file.options.end();
  return "wait 6500\nexpect-label startpage\n" + file.probe(used) + "click playscreen.playBut\nwait " +
         (ads ? "6000" : "2500") + "\nexpect-label selectionpage\n" +
         (file.onSelection ? file.onSelection(used) : "") + "click level1Mc\nwait 100\nexpect-label level1\n";
}

// Starts the game on every damage, a few at once, and reports each that failed.
void playAll(const StoredFile& file, const std::vector<Damage>& damages, const Player& player = {}) {
  testsupport::TempDir base;
  std::vector<Run> runs;
  for (const Damage& damage : damages) {
    Run run{damage.what, base.path / std::to_string(runs.size()),
            base.path / ("outside-" + std::to_string(runs.size())), damage.harm, damage.cut};
    for (const char* place : {"data", "docs", "home"}) fs::create_directories(run.dir / place);
    for (const auto& [path, bytes] : file.beside) writeFile(run.dir / path, bytes);
    writeFile(run.outside, file.sample);
    fs::last_write_time(run.outside, fs::file_time_type::clock::now() - std::chrono::hours(1));
    writeFile(run.dir / "play.qa", scriptFor(file, sampleUsed(damage.harm)));
    damage.apply(run.dir / file.path, run.outside);
    runs.push_back(std::move(run));
  }

  constexpr size_t kAtOnce = 3;
  size_t next = 0;
  std::vector<Run*> going;
  auto finishOne = [&] {
    int status = 0;
    const pid_t done = ::wait(&status);
    auto it = std::find_if(going.begin(), going.end(), [done](Run* r) { return r->pid == done; });
    if (it == going.end()) return;
    const Run& run = **it;
    going.erase(it);
    Played played{run.dir, run.name, readFile(run.dir / "out.log"), readFile(run.dir / "trace.log"), run.harm, run.cut};
    std::string problem;
    if (WIFEXITED(status) && WEXITSTATUS(status) >= kTimedOut)
      problem = "the game hung or died (status " + std::to_string(WEXITSTATUS(status)) + "): " + played.out + "; ";
    else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
      problem = "the game did not play (status " + std::to_string(status) + "): " + played.out + "; ";
    else
      problem = file.check(played);
    std::error_code ec;
    if (readFile(run.outside) != file.sample ||
        fs::last_write_time(run.outside, ec) > fs::file_time_type::clock::now() - std::chrono::minutes(30))
      problem += "the file outside the game's storage was touched; ";
    if (!problem.empty())
      ADD_FAILURE() << file.name << ", " << run.name << ": " << problem
                    << "\n  (trace: " << played.trace.substr(0, 4000) << ")";
  };
  while (next < runs.size() || !going.empty()) {
    if (next < runs.size() && going.size() < kAtOnce) {
      Run& run = runs[next++];
      run.pid = launch(run, player, file.options);
      if (run.pid > 0)
        going.push_back(&run);
      else
        ADD_FAILURE() << file.name << ", " << run.name << ": cannot start " << SUDSY_BINARY;
    } else {
      finishOne();
    }
  }
  std::cout << file.name << ": " << runs.size() << " starts\n";
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(base.path, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
}

// Test names and messages show the file's name, not its bytes.
void PrintTo(const StoredFile& file, std::ostream* out) { *out << file.name; }

class DamagedStorage : public testing::TestWithParam<StoredFile> {};

TEST_P(DamagedStorage, EachDamagedCopyFallsBackAndTheGamePlays) { playAll(GetParam(), damagesOf(GetParam())); }

TEST_P(DamagedStorage, ACopyWithoutPermissionFallsBackAndTheGamePlays) {
  Player player;
  if (::geteuid() == 0) {
    player = rootBoundByPermissions();
    static const bool bound = canPlayWithoutPermission(player);
    if (!bound)
      GTEST_SKIP() << "running as root, whom no permission stops, and root without the capabilities "
                      "that pass over permissions cannot be had here (setpriv)";
  }
  playAll(GetParam(), {noPermission(GetParam())}, player);
}

INSTANTIATE_TEST_SUITE_P(StoredFiles, DamagedStorage, testing::ValuesIn(storedFiles()),
                         [](const testing::TestParamInfo<StoredFile>& info) { return info.param.name; });

}  // namespace

/*
 * Checks how a user's old documents folder is found and how lists left in older places are carried
 * into the new ones. userDirFrom reads one setting out of the text of user-dirs.dirs, and
 * documentsFolder chooses between the variable, that file and a default. readLegacyPlacesOnce then
 * copies what the new places lack, returns how many lists it copied and leaves a marker in the
 * data folder that stops later runs. The tests that touch the disk work below a temporary
 * directory.
 */
#include "app/LegacyPlaces.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "../support/TempDir.h"

namespace app {
namespace {

namespace fs = std::filesystem;
using testsupport::readFile;
using testsupport::writeFile;

TEST(UserDirs, ReadsTheDocumentsLineAsTheShellWould) {
  struct Case {
    const char* text;
    std::optional<std::string> dir;
  };
  // A value counts only in double quotes and when it starts with a slash or with $HOME as a whole
  // name. For "$HOMEWORK/x" a plain prefix replacement would give /home/kimWORK/x, so the
  // character after $HOME has to be looked at.
  const Case cases[] = {
      {"XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n", "/home/kim/Dokumente"},
      {"# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n",
       "/home/kim/Docs"},
      {"XDG_DOCUMENTS_DIR=\"/srv/papers\"", "/srv/papers"},  // absolute, no final newline
      {"  XDG_DOCUMENTS_DIR=\"$HOME/My \\\"Files\\\"\"  # quoted\n", "/home/kim/My \"Files\""},
      {"XDG_DOCUMENTS_DIR=\"$HOME/\"\n", "/home/kim"},  // the home itself
      {"XDG_DOCUMENTS_DIR=\"$HOME/a\"\nXDG_DOCUMENTS_DIR=\"$HOME/b\"\n", "/home/kim/b"},  // the later wins
      {"XDG_DOCUMENTS_DIR=\"$HOME/a\"\nXDG_DOCUMENTS_DIR=relative\n", "/home/kim/a"},  // a bad line is skipped
      {"#XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n", std::nullopt},
      {"XDG_DOCUMENTS_DIRX=\"$HOME/x\"\nXDG_DOCUMENTS_DIR =\"$HOME/y\"\n", std::nullopt},
      {"XDG_DOCUMENTS_DIR=$HOME/Dokumente\n", std::nullopt},           // unquoted
      {"XDG_DOCUMENTS_DIR=\"Dokumente\"\n", std::nullopt},             // relative
      {"XDG_DOCUMENTS_DIR=\"$HOMEWORK/x\"\n", std::nullopt},           // not $HOME
      {"XDG_DOCUMENTS_DIR=\"$HOME/x\n", std::nullopt},                 // unterminated
      {"XDG_DOCUMENTS_DIR=\"$HOME/x\" rm -rf\n", std::nullopt},        // something after the value
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(userDirFrom(c.text, "XDG_DOCUMENTS_DIR", "/home/kim"), c.dir) << c.text;
}

TEST(UserDirs, DocumentsFolderPrefersTheVariableThenTheFile) {
  testsupport::TempDir t;
  const std::string config = (t.path / "config").string();
  // Has to run before the file is written: with neither a variable nor a file, the default below
  // the home is the answer.
  EXPECT_EQ(documentsFolder("", config, "/home/kim"), "/home/kim/Documents");
  writeFile(t.path / "config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
  EXPECT_EQ(documentsFolder("", config, "/home/kim"), "/home/kim/Dokumente");
  EXPECT_EQ(documentsFolder("/papers", config, "/home/kim"), "/papers");
  EXPECT_EQ(documentsFolder("papers", config, "/home/kim"), "/home/kim/Dokumente");  // relative: ignored
}

// The new places under the data home, and the home with its old documents folder.
struct Places {
  // Must stay the first member. The paths below are built from it in order of declaration, and it
  // is destroyed last, after the storage that uses its folder.
  testsupport::TempDir t;
  fs::path home = t.path / "home";
  fs::path data = home / ".local/share/sudsy";
  fs::path shared = home / ".local/share/lumivex/shared";
  fs::path maker = home / ".local/share/lumivex";
  fs::path documents = home / "Dokumente";
  rt::FileStorage files{data, shared, maker};
  // The old documents folder feeds the shared place and the old home feeds the maker's, each under
  // the same relative path kList.
  LegacyPlaces legacy{documents.string(), home.string()};
  static constexpr const char* kList = "lumivexinstalledList/installedGames.str";
};

TEST(LegacyPlaces, CarriesTheListsOverOnceAndNeverWritesTheOldPlaces) {
  Places p;
  // The length 9 is needed because the text starts with a zero byte, where a plain C string would
  // end. The different letters show which old copy landed in which new place.
  writeFile(p.documents / Places::kList, std::string("\0\x07gameAAA", 9));
  writeFile(p.home / Places::kList, std::string("\0\x07gameBBB", 9));
  EXPECT_EQ(readLegacyPlacesOnce(p.files, p.legacy), 2);
  EXPECT_EQ(readFile(p.shared / Places::kList), std::string("\0\x07gameAAA", 9));
  EXPECT_EQ(readFile(p.maker / Places::kList), std::string("\0\x07gameBBB", 9));
  EXPECT_TRUE(fs::exists(p.data / kLegacyMarker));

  // Once done, older copies are not read again, even where the new place lost its list.
  fs::remove(p.shared / Places::kList);
  // With the new list gone and a fresh old one present, a second round of copying would show up as
  // a recreated file.
  writeFile(p.documents / Places::kList, std::string("\0\x07gameCCC", 9));
  EXPECT_EQ(readLegacyPlacesOnce(p.files, p.legacy), 0);
  EXPECT_FALSE(fs::exists(p.shared / Places::kList));
  // The old places hold what they held: nothing was written or added there.
  EXPECT_EQ(readFile(p.documents / Places::kList), std::string("\0\x07gameCCC", 9));
  // Counts the entries directly inside the folder: the one expected is the list's own subfolder.
  EXPECT_EQ(std::distance(fs::directory_iterator(p.documents), {}), 1);
}

TEST(LegacyPlaces, KeepsANewerListAndCreatesNoFolderOfTheUser) {
  Places p;
  fs::create_directories(p.home);
  writeFile(p.shared / Places::kList, std::string("\0\x07gameNEW", 9));
  writeFile(p.home / Places::kList, std::string("\0\x07gameOLD", 9));
  EXPECT_EQ(readLegacyPlacesOnce(p.files, p.legacy), 1);  // only the home copy had no successor
  EXPECT_EQ(readFile(p.shared / Places::kList), std::string("\0\x07gameNEW", 9));
  EXPECT_EQ(readFile(p.maker / Places::kList), std::string("\0\x07gameOLD", 9));
  EXPECT_FALSE(fs::exists(p.documents));  // a missing documents folder stays missing
}

TEST(LegacyPlaces, ReadsNoLinkOutOfTheOldPlaceAndNoOversizedFile) {
  Places p;
  writeFile(p.t.path / "secret", std::string("\0\x07gameSEC", 9));
  fs::create_directories(p.documents / "lumivexinstalledList");
  fs::create_symlink(p.t.path / "secret", p.documents / Places::kList);
  // 1 << 20 bytes is 1 MiB, far more than the 9 bytes of the other lists. The link above leads to
  // a list of the usual form, so its content gives no reason to refuse it.
  writeFile(p.home / Places::kList, std::string(1 << 20, 'x'));
  EXPECT_EQ(readLegacyPlacesOnce(p.files, p.legacy), 0);
  EXPECT_FALSE(fs::exists(p.shared / Places::kList));
  EXPECT_FALSE(fs::exists(p.maker / Places::kList));
}

TEST(LegacyPlaces, PlacesGivenOnTheCommandLineAreLeftAlone) {
  Places p;
  writeFile(p.home / Places::kList, std::string("\0\x07gameBBB", 9));
  // An empty LegacyPlaces names no old place. No marker may be written then, as it would keep a
  // later run with real old places from copying.
  EXPECT_EQ(readLegacyPlacesOnce(p.files, LegacyPlaces{}), 0);
  EXPECT_FALSE(fs::exists(p.data / kLegacyMarker));
  EXPECT_FALSE(fs::exists(p.maker));
}

}  // namespace
}  // namespace app

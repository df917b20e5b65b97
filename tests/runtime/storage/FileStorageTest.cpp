/*
 * Checks how FileStorage turns a place and a relative path into a file below one of three roots,
 * and how EmbeddedData does the same for reading below one directory. Two kinds of trouble are
 * kept apart: a path that is malformed or leads out of its root throws std::invalid_argument,
 * while a file that is absent or cannot be written gives nullopt or false. The tests look at the
 * real file tree afterwards to see where bytes landed and that rejected calls left no trace.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

#include "runtime/Trace.h"
#include "runtime/storage/Storage.h"
#include "TempDir.h"

namespace {

using rt::StoragePlace;
using storage_test::listing;
using storage_test::slurp;
using storage_test::spit;

// Lets a test apply the same path rules to each of the three roots.
constexpr StoragePlace kPlaces[] = {StoragePlace::Application, StoragePlace::Documents, StoragePlace::Home};

class FileStorageTest : public ::testing::Test {
 protected:
  // Must stay above files, whose initialiser uses it. The fixture creates none of the three roots,
  // so tests start from an empty directory.
  storage_test::TempDir tmp;
  rt::FileStorage files{tmp / "app", tmp / "docs", tmp / "home"};
};

TEST_F(FileStorageTest, BadPathsAreRejectedByEveryOperationAndWriteNothing) {
  // The last entry needs its explicit length of 11 to carry the NUL and what follows; as a plain
  // literal it would end at "ok", an ordinary path.
  const std::string bad[] = {
      "/etc/passwd",
      "//etc/passwd",
      "..",
      "../",
      "../docs/x",  // a sibling root is still outside
      "../../x",
      "a/../../x",
      "a/./../../x",
      "./../x",
      "a/..",
      "a/../b",  // inside on paper, but not through a linked folder "a"
      "a/b/../../..",
      "",
      ".",
      "./",
      std::string("ok\0/../../x", 11),
  };
  for (const auto& path : bad) {
    for (auto place : kPlaces) {
      EXPECT_THROW(files.resolve(place, path), std::invalid_argument) << '"' << path << '"';
      EXPECT_THROW(files.writeBytes(place, path, "x"), std::invalid_argument) << '"' << path << '"';
      EXPECT_THROW(files.readBytes(place, path), std::invalid_argument) << '"' << path << '"';
      // exists and remove must throw as well. A plain false would make a bad path look like a file
      // that is not there.
      EXPECT_THROW(files.exists(place, path), std::invalid_argument) << '"' << path << '"';
      EXPECT_THROW(files.remove(place, path), std::invalid_argument) << '"' << path << '"';
    }
  }
  // Not even the root folders may appear, so the path has to be checked before folders are
  // created.
  EXPECT_TRUE(listing(tmp.path()).empty());
}

TEST_F(FileStorageTest, OrdinaryPathsResolveBelowTheirRoot) {
  // Empty and "." parts drop out, while names that merely contain dots, such as "..." or "..a",
  // stay as they are.
  const struct {
    const char* path;
    const char* below;
  } cases[] = {
      {"installedGames.str", "installedGames.str"},
      {"lumivexinstalledList/installedGames.str", "lumivexinstalledList/installedGames.str"},
      {"./qorn/privacy.ptx", "qorn/privacy.ptx"},
      {"a//b", "a/b"},
      {"a/./b", "a/b"},
      {"...", "..."},
      {"..a/b..", "..a/b.."},
      {"a\\..\\b", "a\\..\\b"},  // one file name here, not a climb
  };
  for (const auto& c : cases)
    EXPECT_EQ(files.resolve(StoragePlace::Documents, c.path), tmp / "docs" / c.below) << c.path;
}

TEST_F(FileStorageTest, LinksLeadingOutOfTheRootAreRejectedLinksWithinItAreNot) {
  std::filesystem::create_directories(tmp / "docs" / "real");
  std::filesystem::create_directories(tmp / "outside");
  spit(tmp / "outside" / "secret", "s");
  std::filesystem::create_directory_symlink(tmp / "outside", tmp / "docs" / "out");
  std::filesystem::create_symlink(tmp / "outside" / "secret", tmp / "docs" / "secret");
  // A relative target is read from the folder holding the link, so "alias" leads to docs/real and
  // stays within the root.
  std::filesystem::create_directory_symlink("real", tmp / "docs" / "alias");

  EXPECT_THROW(files.resolve(StoragePlace::Documents, "out/secret"), std::invalid_argument);
  // Neither "new" nor "file" exists, so the check has to follow the part of the path that does
  // exist and find that it leads outside.
  EXPECT_THROW(files.resolve(StoragePlace::Documents, "out/new/file"), std::invalid_argument);
  EXPECT_THROW(files.readBytes(StoragePlace::Documents, "secret"), std::invalid_argument);
  EXPECT_THROW(files.writeBytes(StoragePlace::Documents, "out/x", "x"), std::invalid_argument);
  // The rejected write must not have created "x" behind the link.
  EXPECT_EQ(listing(tmp / "outside"), std::set<std::string>{"secret"});

  ASSERT_TRUE(files.writeBytes(StoragePlace::Documents, "alias/f", "in"));
  EXPECT_EQ(slurp(tmp / "docs" / "real" / "f"), "in");
}

TEST_F(FileStorageTest, ARootThatIsItselfALinkWorks) {
  std::filesystem::create_directories(tmp / "sdcard" / "Documents");
  // The ban concerns links below a root; the root may be a link itself. The fixture built files
  // before this link existed, so a root's real location cannot be settled for good at
  // construction.
  std::filesystem::create_directory_symlink(tmp / "sdcard" / "Documents", tmp / "docs");
  ASSERT_TRUE(files.writeBytes(StoragePlace::Documents, "lumivexinstalledList/support.tss", ""));
  EXPECT_TRUE(std::filesystem::exists(tmp / "sdcard" / "Documents" / "lumivexinstalledList" / "support.tss"));
}

TEST_F(FileStorageTest, RootsGivenWithATrailingSlashAndNotYetCreatedWork) {
  // A trailing slash gives a std::filesystem::path an empty last element, which would upset a
  // check that compares root and target element by element.
  rt::FileStorage slashed((tmp / "app").string() + "/", (tmp / "docs").string() + "/", (tmp / "home").string() + "/");
  for (auto place : kPlaces) ASSERT_TRUE(slashed.writeBytes(place, "qorn/privacy.ptx", "p"));
  EXPECT_EQ(slurp(tmp / "home" / "qorn" / "privacy.ptx"), "p");
}

TEST_F(FileStorageTest, WriteCreatesFoldersReadsBackReplacesAndRemoves) {
  // Two control bytes and 11 characters of text make 13. The literal is split because the "c" of
  // "com" would otherwise be read as a hex digit of \x0B.
  const std::string bytes("\x00\x0B" "com.a,com.b", 13);
  ASSERT_TRUE(files.writeBytes(StoragePlace::Application, "lumivexinstalledList/installedGames.str", bytes));
  EXPECT_EQ(files.readBytes(StoragePlace::Application, "lumivexinstalledList/installedGames.str"), bytes);
  EXPECT_EQ(slurp(tmp / "app" / "lumivexinstalledList" / "installedGames.str"), bytes);
  // Each place is its own tree.
  EXPECT_FALSE(files.exists(StoragePlace::Documents, "lumivexinstalledList/installedGames.str"));
  EXPECT_EQ(files.readBytes(StoragePlace::Home, "lumivexinstalledList/installedGames.str"), std::nullopt);

  ASSERT_TRUE(files.writeBytes(StoragePlace::Application, "lumivexinstalledList/installedGames.str", "v2"));
  EXPECT_EQ(files.readBytes(StoragePlace::Application, "lumivexinstalledList/installedGames.str"), "v2");
  // The listing includes subfolders, so a temporary file left by either write would show up here.
  EXPECT_EQ(listing(tmp / "app"),
            (std::set<std::string>{"lumivexinstalledList", "lumivexinstalledList/installedGames.str"}));

  EXPECT_TRUE(files.remove(StoragePlace::Application, "lumivexinstalledList/installedGames.str"));
  EXPECT_FALSE(files.exists(StoragePlace::Application, "lumivexinstalledList/installedGames.str"));
  // The second remove finds nothing to delete and says so with false instead of throwing.
  EXPECT_FALSE(files.remove(StoragePlace::Application, "lumivexinstalledList/installedGames.str"));
}

// A folder exists but has no bytes to read, so exists and readBytes may rightly disagree about the
// same path.
TEST_F(FileStorageTest, ReadingAFolderOrAMissingFileGivesNothing) {
  std::filesystem::create_directories(tmp / "app" / "qorn");
  EXPECT_EQ(files.readBytes(StoragePlace::Application, "qorn"), std::nullopt);
  EXPECT_EQ(files.readBytes(StoragePlace::Application, "qorn/privacy.ptx"), std::nullopt);
  EXPECT_TRUE(files.exists(StoragePlace::Application, "qorn"));
}

TEST_F(FileStorageTest, ARootBelowAPlainFileIsNotWritable) {
  spit(tmp / "blocked", "not a folder");
  // The Documents root would need a folder inside the plain file "blocked", which cannot be
  // created. This is an environment problem and not a bad path, so it must come back as false with
  // a trace and not as an exception.
  rt::FileStorage blocked(tmp / "app", tmp / "blocked" / "docs", tmp / "home");
  rt::TraceCapture trace;
  EXPECT_FALSE(blocked.writable(StoragePlace::Documents));
  EXPECT_FALSE(blocked.writeBytes(StoragePlace::Documents, "lumivexinstalledList/support.tss", ""));
  EXPECT_FALSE(trace.lines().empty());
  // Missing roots that could be created count as writable, and asking does not create them.
  EXPECT_TRUE(blocked.writable(StoragePlace::Application));
  EXPECT_TRUE(blocked.writable(StoragePlace::Home));
  EXPECT_EQ(listing(tmp.path()), std::set<std::string>{"blocked"});
}

TEST_F(FileStorageTest, AReadOnlyRootIsNotWritable) {
  if (::geteuid() == 0) GTEST_SKIP() << "permission bits do not bind root";
  std::filesystem::create_directories(tmp / "docs");
  // Read and execute allow listing and entering the folder, but without write permission no entry
  // can be added.
  std::filesystem::permissions(tmp / "docs", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  EXPECT_FALSE(files.writable(StoragePlace::Documents));
  EXPECT_FALSE(files.writeBytes(StoragePlace::Documents, "lumivexinstalledList/support.tss", ""));
  // The app root does not exist yet, but its parent can be written to, and that is enough.
  EXPECT_TRUE(files.writable(StoragePlace::Application));
}

TEST(EmbeddedData, ReadsBelowTheAssetsDirectoryOnly) {
  storage_test::TempDir tmp;
  // The NUL in the middle shows that reading does not stop at a string end: 3 + 1 + 4 = 8 bytes.
  spit(tmp / "assets" / "lang" / "de.xml", std::string("<x>\0</x>", 8));
  spit(tmp / "secret", "s");
  rt::EmbeddedData data(tmp / "assets");
  EXPECT_EQ(data.read("lang/de.xml"), std::string("<x>\0</x>", 8));
  EXPECT_EQ(data.read("lang/missing.xml"), std::nullopt);
  EXPECT_EQ(data.read("lang"), std::nullopt);
  // As in FileStorage, a path that leaves the directory or is empty throws, while one that is well
  // formed but has no file gives nullopt.
  for (const char* bad : {"../secret", "lang/../../secret", "/etc/passwd", ""})
    EXPECT_THROW(data.read(bad), std::invalid_argument) << bad;
}

}  // namespace

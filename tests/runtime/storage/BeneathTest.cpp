/*
 * Checks that reads and writes given as a root and a relative path stay below that root, whatever
 * links lie on the way. The first test sets up fixed links and malformed paths and compares the
 * error texts; the second races the writer against a thread of swaps. Both keep a folder named
 * "outside" next to the root and count its files to detect an escape.
 */
#include "runtime/storage/Beneath.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "../../support/FolderSwapper.h"
#include "TempDir.h"

namespace rt {
namespace {

namespace fs = std::filesystem;
using storage_test::TempDir;

size_t filesBelow(const fs::path& dir) {
  size_t n = 0;
  // The iterator does not descend into linked folders by default, so files reached only through a
  // link are not counted.
  for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator(); ++it)
    n += it->is_regular_file();
  return n;
}

TEST(Beneath, ReadsAndWritesOnlyThroughRealFolders) {
  TempDir dir;
  const fs::path root = dir.path() / "docs";
  fs::create_directories(root);
  fs::create_directories(dir.path() / "outside");
  std::string error;
  // Only the root exists so far: the write has to make cache/5/7 itself.
  ASSERT_TRUE(writeBeneath({root, "cache/5/7/info.jsn"}, "record", error)) << error;
  EXPECT_EQ(readBeneath({root, "cache/5/7/info.jsn"}, 100, error).value_or(""), "record");

  fs::create_directory_symlink(dir.path() / "outside", root / "cache" / "6");
  { std::ofstream(dir.path() / "outside" / "info.jsn") << "theirs"; }
  struct Case {
    const char* relative;
    const char* error;
  };
  // The first two paths cross the link at cache/6, the second with a further folder that does not
  // exist and must not be created outside. The other three are refused for their form: a parent
  // step, an absolute path and a "." part.
  for (const Case& c : {Case{"cache/6/info.jsn", "not a folder"}, Case{"cache/6/new/info.jsn", "not a folder"},
                        Case{"../outside/info.jsn", "not a path below"}, Case{"/etc/passwd", "not a path below"},
                        Case{"cache/./5/7/info.jsn", "not a path below"}}) {
    EXPECT_FALSE(readBeneath({root, c.relative}, 100, error)) << c.relative;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.relative << ": " << error;
    EXPECT_FALSE(writeBeneath({root, c.relative}, "mine", error)) << c.relative;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.relative << ": " << error;
  }
  // Still only the file put there by the test, so no refused write left anything behind.
  EXPECT_EQ(filesBelow(dir.path() / "outside"), 1u);

  // A link in the file's own place is never read through, and is replaced, not followed.
  fs::create_symlink(dir.path() / "outside" / "info.jsn", root / "cache" / "5" / "7" / "ico.ibm");
  EXPECT_FALSE(readBeneath({root, "cache/5/7/ico.ibm"}, 100, error));
  EXPECT_EQ(error, "is a symbolic link");
  ASSERT_TRUE(writeBeneath({root, "cache/5/7/ico.ibm"}, "icon", error)) << error;
  EXPECT_FALSE(fs::is_symlink(root / "cache" / "5" / "7" / "ico.ibm"));
  // Replacing the link must leave the file it pointed to as it was.
  std::ifstream theirs(dir.path() / "outside" / "info.jsn");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(theirs), {}), "theirs");
  EXPECT_FALSE(readBeneath({root, "cache/5/7/none"}, 100, error));
  EXPECT_EQ(error, "missing");
}

// Another app swaps a cache folder for a link to elsewhere every 200 µs while files are written
// into it: nothing, not even a temporary file, ever lands outside.
TEST(Beneath, AFolderSwappedForALinkWhileWritingNeverLeadsOut) {
  TempDir dir;
  const fs::path root = dir.path() / "docs", outside = dir.path() / "outside";
  fs::create_directories(root / "cache" / "5" / "7");
  testsupport::FolderSwapper swapper(root / "cache" / "5", outside);
  int written = 0, refused = 0;
  // At least 600 ms and 20 swaps (a loaded machine swaps slower), at most 5 s.
  const auto begin = std::chrono::steady_clock::now();
  auto going = [&] {
    const auto spent = std::chrono::steady_clock::now() - begin;
    // At 700 ms with 12 swaps the loop goes on; with 20 it ends. The 5 s limit wins over both.
    return spent < std::chrono::seconds(5) && (spent < std::chrono::milliseconds(600) || swapper.swaps() < 20);
  };
  for (int i = 0; going(); ++i) {
    std::string error;
    // Odd rounds write one folder below the swapped one and even rounds directly in it, so the
    // swap is met at two depths.
    const std::string name = i % 2 ? "cache/5/7/ico.ibm" : "cache/5/info" + std::to_string(i % 50) + ".jsn";
    (writeBeneath({root, name}, "bytes " + std::to_string(i), error) ? written : refused)++;
    // The result does not matter, since either outcome is legitimate during a swap.
    readBeneath({root, name}, 100, error);
  }
  // The swapping must end before the folders are walked, or the tree would change under the
  // iterators.
  swapper.stop();
  EXPECT_GE(swapper.swaps(), 20);
  EXPECT_GT(written, 0);
  EXPECT_GT(refused, 0) << "the swaps were met";
  EXPECT_EQ(filesBelow(outside), 0u);
  for (const auto& entry : fs::recursive_directory_iterator(root))
    EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
}

}  // namespace
}  // namespace rt

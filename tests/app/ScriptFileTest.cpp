/*
 * Checks that readScriptFile returns the text of a regular file, also through a link, and
 * otherwise gives nullopt with the reason in its error argument. Everything is built in a scratch
 * folder that is removed at the end.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "app/ScriptFile.h"

namespace app {
namespace {

namespace fs = std::filesystem;

TEST(ScriptFile, OnlyAReadableRegularFileIsAScript) {
  const fs::path dir = fs::temp_directory_path() / ("sudsy-script-" + std::to_string(std::random_device{}()));
  fs::create_directories(dir);
  std::ofstream(dir / "ok.qa") << "frames 1\n";
  std::ofstream(dir / "big.qa") << std::string(2000, '#');
  // An ASSERT, since without the pipe its case below would report a missing file instead.
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  fs::create_symlink(dir / "ok.qa", dir / "link.qa");

  std::string error;
  EXPECT_EQ(readScriptFile((dir / "ok.qa").string(), error), "frames 1\n");
  EXPECT_EQ(readScriptFile((dir / "link.qa").string(), error), "frames 1\n") << "a link to a script is the script";

  struct Case {
    std::string path;
    std::string error;
  };
  for (const Case& c : std::vector<Case>{
           {(dir / "none.qa").string(), "No such file or directory"},
           {dir.string(), "is a folder"},
           {"/dev/zero", "is not a regular file"},     // would read until memory runs out
           {(dir / "fifo").string(), "is not a regular file"},  // would wait for a writer
           {"/proc/self/mem", "Input/output error"},  // opens, then cannot be read
           {(dir / "big.qa").string(), "is larger than 1000 bytes"},
       }) {
    // Cleared so that a message left by the previous case cannot pass for this one's.
    error.clear();
    // The limit of 1000 bytes makes the 2000 bytes of big.qa too large.
    EXPECT_EQ(readScriptFile(c.path, error, 1000), std::nullopt) << c.path;
    EXPECT_EQ(error, c.error) << c.path;
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace app

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "backend/text/PrivateFonts.h"

namespace backend {
namespace {

namespace fs = std::filesystem;

size_t cacheFiles(const fs::path& dir) {
  std::error_code ec;
  size_t n = 0;
  for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); ++it)
    n += it->path().filename().string().find(".cache-") != std::string::npos;
  return n;
}

// The caches made at build time are read first; without a valid one the fonts are scanned and
// the cache written to the first writable place, and with none writable the fonts still load,
// quietly.
TEST(PrivateFontsCache, ScansWithoutACacheAndKeepsItWhereItCan) {
  const auto dirs = PrivateFonts::installedNotoDirs();
  ASSERT_FALSE(dirs.empty());
  fs::path root = fs::temp_directory_path() / ("sudsy-fontcache-" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "built");
  fs::create_directories(root / "user");
  std::ofstream(root / "file") << "x";
  // Below a regular file nothing can be made, not even by root.
  const fs::path unwritable = root / "file" / "cache";

  struct Case {
    const char* what;
    std::vector<std::string> cacheDirs;
    fs::path writtenTo;
    int cached;
  };
  const Case cases[] = {
      {"the build's own cache, made", {(root / "built").string()}, root / "built", static_cast<int>(dirs.size())},
      {"the installed cache read", {(root / "built").string(), (root / "user").string()}, {}, static_cast<int>(dirs.size())},
      {"a missing cache rebuilt in the user's place", {unwritable.string(), (root / "user").string()}, root / "user",
       static_cast<int>(dirs.size())},
      {"nowhere to keep it", {unwritable.string()}, {}, static_cast<int>(dirs.size())},
  };
  for (const auto& c : cases) {
    PrivateFonts::setCacheDirs(c.cacheDirs);
    size_t userBefore = cacheFiles(root / "user");
    testing::internal::CaptureStderr();
    {
      PrivateFonts fonts;
      EXPECT_GT(fonts.fontCount(), 0) << c.what;
      EXPECT_EQ(fonts.cachedDirCount(), c.cached) << c.what;
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.what;
    if (!c.writtenTo.empty()) EXPECT_EQ(cacheFiles(c.writtenTo), dirs.size()) << c.what;
    else EXPECT_EQ(cacheFiles(root / "user"), userBefore) << c.what << ": nothing new is written";
  }
  PrivateFonts::setCacheDirs({});
  fs::remove_all(root);
}

}  // namespace
}  // namespace backend

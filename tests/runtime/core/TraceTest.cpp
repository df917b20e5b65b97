#include "runtime/Trace.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

// A value from outside with a line break would split a line, or forge a second one that reads as
// the game's own; the tab stays, since some of the game's lines indent with it.
TEST(Trace, ControlCharactersAreEscapedSoOneCallIsOneLine) {
  rt::TraceCapture trace;
  rt::trace("plain line");
  rt::trace("\t\t[banner Impression GAME_ID]:31_102");
  rt::trace("id=7\r\n[AdMob] forged line\x01\x7f");
  ASSERT_EQ(trace.lines().size(), 3u);
  EXPECT_EQ(trace.lines()[0], "plain line");
  EXPECT_EQ(trace.lines()[1], "\t\t[banner Impression GAME_ID]:31_102");
  EXPECT_EQ(trace.lines()[2], "id=7\\r\\n[AdMob] forged line\\x01\\x7f");
  EXPECT_EQ(rt::escapeControls("\xc3\xa9t\xc3\xa9"), "\xc3\xa9t\xc3\xa9") << "UTF-8 passes unchanged";
}

}  // namespace

namespace {

std::string slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// An installed game's trace stays small: past its limit the file moves to ".1" (one older file
// kept) and a new one starts; a later run appends.
TEST(Trace, TheRotatingFileStaysWithinItsLimit) {
  const auto dir = std::filesystem::temp_directory_path() / ("sudsy-trace-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  const std::string path = (dir / "state" / "trace.log").string();
  {
    auto sink = rt::rotatingTraceSink(path, 100);
    ASSERT_TRUE(sink) << "the folder is made";
    for (int i = 0; i < 30; ++i) sink("line " + std::to_string(i) + " of the trace");
  }
  EXPECT_LE(std::filesystem::file_size(path), 100u);
  EXPECT_LE(std::filesystem::file_size(path + ".1"), 100u);
  EXPECT_FALSE(std::filesystem::exists(path + ".2"));
  EXPECT_NE(slurp(path).find("line 29 of the trace\n"), std::string::npos);
  { rt::rotatingTraceSink(path, 100)("next run"); }
  EXPECT_NE(slurp(path).find("line 29 of the trace\n"), std::string::npos) << "appended, not replaced";
  EXPECT_EQ(rt::rotatingTraceSink((dir / "state" / "trace.log" / "x").string(), 100), nullptr);
  std::filesystem::remove_all(dir);
}

}  // namespace

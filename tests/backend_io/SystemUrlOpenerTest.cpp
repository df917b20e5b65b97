/*
 * Checks which addresses the opener accepts and how an accepted one reaches the external program.
 * The launch tests put a generated shell script in place of the system opener; it appends its
 * arguments to a record file in a temporary directory, and the tests read that file back. The
 * opener runs as a separate program, so a test calls waitForOpeners() before it looks at the
 * record file or the trace.
 */
#include "backend/net/SystemUrlOpener.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "runtime/Trace.h"

namespace fs = std::filesystem;
using backend::SystemUrlOpener;

namespace {

// Each row pairs an address with the expected verdict. The upper-case row shows that the scheme is
// compared without regard to case, "httpsx" that it is matched whole and not by its beginning, and
// the last two rows that a blank or a newline rejects an address whose scheme is fine.
TEST(SystemUrlOpener, OpensOnlyWebAndStoreAddresses) {
  const std::pair<const char*, bool> cases[] = {
      {"https://example.test/games?id=3&x=y", true},
      {"http://example.test/", true},
      {"HTTPS://EXAMPLE.TEST/", true},
      {"market://details?id=com.example.game", true},
      {"itms-apps://apps.example.test/app/id123", true},
      {"amzn://apps/android?p=com.example.game", true},
      {"samsungapps://ProductDetail/com.example.game", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"data:text/html,<b>x</b>", false},
      {"ftp://example.test/", false},
      {"httpsx://example.test/", false},
      {"intent://x#Intent;end", false},
      {"/etc/passwd", false},
      {"example.test/page", false},
      {"-https://example.test/", false},
      {"", false},
      {"https:", false},
      {"https://example.test/a b", false},
      {"https://example.test/\n--help", false},
  };
  for (const auto& [url, ok] : cases) EXPECT_EQ(SystemUrlOpener::allowed(url), ok) << '"' << url << '"';
}

class UrlOpenerLaunchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the generated name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/sudsy-url-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    // Stands in for xdg-open: records how many arguments it got and each one on its own line.
    script_ = dir_ / "opener";
    // The unnamed stream is closed at the end of this statement, so the script is complete on disk
    // before it is made executable and run.
    std::ofstream(script_) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" >> '" << (dir_ / "calls").string() << "'\n";
    fs::permissions(script_, fs::perms::owner_all);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // If no opener ran there is no record file; the read then yields an empty string, which is what
  // the refusal test compares with.
  std::string calls() const {
    std::ifstream in(dir_ / "calls");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  fs::path dir_;
  fs::path script_;
};

TEST_F(UrlOpenerLaunchTest, AddressReachesTheOpenerAsOneUntouchedArgument) {
  // Under a shell any of these would run a command or split the argument.
  const std::string pwned = (dir_ / "pwned").string();
  // ${IFS} expands to blanks in a shell, so the address holds no literal blank, which allowed()
  // would refuse, and still becomes a working touch command if a shell ever evaluates it.
  const std::string url = "https://example.test/?a=1&b=$(touch${IFS}" + pwned + ");touch${IFS}" + pwned +
                          "|`touch${IFS}" + pwned + "`'\"*";
  SystemUrlOpener opener(script_.string());
  opener.open(url);
  opener.waitForOpeners();  // the two openers would race for the record file
  opener.open("market://details?id=com.example.game");
  opener.waitForOpeners();
  // One launch adds two lines, the argument count and the argument. A split address would give a
  // count above 1.
  EXPECT_EQ(calls(), "1\n" + url + "\n1\nmarket://details?id=com.example.game\n");
  EXPECT_FALSE(fs::exists(pwned));
}

TEST_F(UrlOpenerLaunchTest, RefusedAddressIsTracedAndNothingStarts) {
  SystemUrlOpener opener(script_.string());
  rt::TraceCapture trace;
  opener.open("file:///etc/passwd");
  opener.open("javascript:alert(1)");
  opener.waitForOpeners();
  EXPECT_EQ(calls(), "");
  // Has to be an ASSERT: the next lines index into the vector.
  ASSERT_EQ(trace.lines().size(), 2u);
  EXPECT_NE(trace.lines()[0].find("file:///etc/passwd"), std::string::npos) << trace.lines()[0];
  EXPECT_NE(trace.lines()[1].find("javascript:alert(1)"), std::string::npos) << trace.lines()[1];
}

// The address itself is acceptable, so the single trace line comes from the failed start and not
// from a refusal.
TEST_F(UrlOpenerLaunchTest, MissingOpenerIsTraced) {
  SystemUrlOpener opener((dir_ / "no-such-opener").string());
  rt::TraceCapture trace;
  opener.open("https://example.test/");
  opener.waitForOpeners();
  ASSERT_EQ(trace.lines().size(), 1u);
  EXPECT_NE(trace.lines()[0].find("cannot start"), std::string::npos) << trace.lines()[0];
}

}  // namespace

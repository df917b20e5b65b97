/*
 * Checks that named JSON records survive as files in one folder, and what becomes of files that
 * are damaged, too large, links or half written. The usual path is to change a record from get(),
 * call flush(), and read it back through a second LocalRecords, because the first one still holds
 * its records in memory and would answer even if nothing had reached the disk. Other tests put
 * bytes in the folder before the first get(), then look at the data, the trace lines and the files
 * left behind. A TraceCapture has to exist before the call whose lines it is to catch.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/Trace.h"
#include "runtime/storage/Storage.h"
#include "TempDir.h"

namespace {

using storage_test::listing;
using storage_test::slurp;
using storage_test::spit;

// The fixture is built anew for each test, so no test sees another's files.
class LocalRecordsTest : public ::testing::Test {
 protected:
  // Must stay declared before dir, whose initialiser uses it: members are initialised in the order
  // of declaration.
  storage_test::TempDir tmp;
  // Only a path: the folder does not exist yet. Tests that place files in it create it first,
  // while the others rely on flush() succeeding without it.
  std::filesystem::path dir = tmp / "records";
};

// A second game over the same folder leaves the first one's write in progress alone, and takes
// away only what a writer that no longer runs left behind.
TEST_F(LocalRecordsTest, OnlyTheTemporaryFilesOfWritersThatNoLongerRunAreRemoved) {
  // The child ends at once through _exit, which skips the exit handlers and buffered output it
  // inherited from the test program.
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ASSERT_GT(gone, 0);
  // Until it is waited for, an ended child stays in the process table and its id still looks
  // alive; after this the id names no process.
  ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
  // The parent outlives this test, so its id stands for another writer at work. The name is the
  // record's file, then ".tmp-", the process id and a counter.
  const std::string running = "localization.json.tmp-" + std::to_string(::getppid()) + "-0";
  const std::string crashed = "localization.json.tmp-" + std::to_string(gone) + "-0";
  const std::string mine = "localization.json.tmp-" + std::to_string(::getpid()) + "-7";  // an earlier run's id
  std::filesystem::create_directories(dir);
  for (const auto& name : {running, crashed, mine}) spit(dir / name, "{}");
  // Construction alone does the cleaning; no record is asked for before the folder is listed.
  rt::LocalRecords records(dir);
  EXPECT_EQ(listing(dir), std::set<std::string>{running});
}

TEST_F(LocalRecordsTest, FlushedRecordsSurviveANewInstanceUnflushedOnesDoNot) {
  {
    rt::LocalRecords records(dir);
    // This reference is used again after further get() calls, so the test also relies on it
    // staying valid.
    auto& loc = records.get("localization");
    loc.set("loc", "DE");
    // The same record comes back, so a change through one handle is seen through the next.
    records.get("localization").set("extra", nlohmann::json{{"n", 3}, {"list", {1, 2}}});
    // One flush stores both "loc" and "extra", since both handles changed the same record.
    ASSERT_TRUE(loc.flush());
    // Neither flush() nor save() follows, so the value is lost when the instance goes out of
    // scope: destruction does not store plain changes.
    records.get("LumiVex_data").set("UDID", "never flushed");
  }
  rt::LocalRecords again(dir);
  EXPECT_EQ(again.get("localization").getString("loc"), "DE");
  EXPECT_EQ(again.get("localization").data()["extra"], (nlohmann::json{{"n", 3}, {"list", {1, 2}}}));
  EXPECT_EQ(again.get("LumiVex_data").data(), nlohmann::json::object());
}

TEST_F(LocalRecordsTest, ClearThenFlushEmptiesTheStoredRecord) {
  {
    rt::LocalRecords records(dir);
    records.get("LumiVex_data").set("UDID", "abc");
    // Puts "abc" on disk first; without it the final check would pass even if the flush after
    // clear() wrote nothing.
    ASSERT_TRUE(records.get("LumiVex_data").flush());
    records.get("LumiVex_data").clear();
    ASSERT_TRUE(records.get("LumiVex_data").flush());
  }
  EXPECT_EQ(rt::LocalRecords(dir).get("LumiVex_data").data(), nlohmann::json::object());
}

// getString() returns an optional: an empty text is a value, while a number, a null and an absent
// key all give nullopt with no conversion, so 7 does not become "7".
TEST_F(LocalRecordsTest, GetStringOnlyAnswersForText) {
  rt::LocalRecords records(dir);
  auto& r = records.get("r");
  r.set("text", "x");
  r.set("empty", "");
  r.set("number", 7);
  r.set("null", nullptr);
  EXPECT_EQ(r.getString("text"), "x");
  EXPECT_EQ(r.getString("empty"), "");
  EXPECT_EQ(r.getString("number"), std::nullopt);
  EXPECT_EQ(r.getString("null"), std::nullopt);
  EXPECT_EQ(r.getString("absent"), std::nullopt);
}

TEST_F(LocalRecordsTest, OddNamesGetTheirOwnFileInsideTheDirectory) {
  // Several names would share a file under a careless mapping: "%41" and "A" if '%' were kept,
  // "nul\0byte" and "nul" if the name were cut at the zero byte, and the two long names if they
  // were merely truncated. A hundred slashes would take 300 characters once percent-encoded.
  const std::vector<std::string> names = {
      "localization", "LumiVex_data", "lumivexinstalledList", "", ".", "..", "../escape",
      "../../etc/passwd", "a/b", "a\\b", "/abs", "C:", "with space", "100%", "%41", "A", "a",
      std::string("nul\0byte", 8), std::string("nul"), "caf\xC3\xA9", "\xFF\xFE",
      "tilde~", std::string(300, 'x'), std::string(300, 'x') + "y", std::string(100, '/'),
  };
  {
    rt::LocalRecords records(dir);
    for (size_t i = 0; i < names.size(); ++i) {
      auto& r = records.get(names[i]);
      EXPECT_EQ(r.file().parent_path(), dir) << i;
      // Common file systems allow 255 bytes in one file name, so the 300-character names have to
      // be shortened and still stay distinct.
      EXPECT_LE(r.file().filename().string().size(), 255u) << i;
      r.set("i", i);
      ASSERT_TRUE(r.flush()) << i;
    }
  }
  // One file per name, all directly in the directory, nothing outside it.
  EXPECT_EQ(listing(dir).size(), names.size());
  // The extra entry is the records folder itself; a file written for "../escape" would raise the
  // count.
  EXPECT_EQ(listing(tmp.path()).size(), names.size() + 1);
  rt::LocalRecords again(dir);
  // Had two names shared a file, the later index would have replaced the earlier one.
  for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(again.get(names[i]).data()["i"], i) << i;
}

TEST_F(LocalRecordsTest, SafeNamesStayReadableOthersArePercentEncoded) {
  // Letters, digits, '-' and '_' are kept and other bytes become '%' with two uppercase hex
  // digits. Encoding goes byte by byte, so a two-byte UTF-8 character gives two groups, and '%'
  // itself is encoded to keep the result unambiguous.
  const struct {
    std::string name;
    const char* file;
  } cases[] = {
      {"lumivexinstalledList", "lumivexinstalledList.json"},
      {"Lumi-Vex_data09", "Lumi-Vex_data09.json"},
      {"a b", "a%20b.json"},
      {"../x", "%2E%2E%2Fx.json"},
      {"100%", "100%25.json"},
      {"\xC3\xA9", "%C3%A9.json"},
      {std::string("\0", 1), "%00.json"},
  };
  for (const auto& c : cases) EXPECT_EQ(rt::LocalRecords::fileNameFor(c.name), c.file);
}

TEST_F(LocalRecordsTest, MissingRecordReadsEmptySilently) {
  rt::TraceCapture trace;
  rt::LocalRecords records(dir);
  EXPECT_EQ(records.get("localization").data(), nlohmann::json::object());
  // An absent file is the normal state before the first flush, unlike a damaged one, which is
  // traced.
  EXPECT_TRUE(trace.lines().empty());
}

TEST_F(LocalRecordsTest, CorruptRecordReadsEmptyTracesItsNameAndIsRepairedByFlush) {
  // Beside broken syntax, this covers valid JSON that is not an object, such as null or 42. The
  // explicit length 13 keeps the zero byte and what follows it in the last text.
  const std::string contents[] = {"", "{\"loc\":", "[\"DE\"]", "null", "42", "\"DE\"", "\xFF\xFE{}",
                                  std::string("{\"loc\":\"D\0E\"}", 13)};
  for (const auto& bad : contents) {
    // A folder per case, since the flush below repairs the file.
    storage_test::TempDir each;
    spit(each / "localization.json", bad);
    rt::TraceCapture trace;
    rt::LocalRecords records(each.path());
    auto& r = records.get("localization");
    EXPECT_EQ(r.data(), nlohmann::json::object()) << bad;
    ASSERT_EQ(trace.lines().size(), 1u) << bad;
    EXPECT_TRUE(trace.contains("\"localization\"")) << trace.lines()[0];

    r.set("loc", "FR");
    ASSERT_TRUE(r.flush());
    EXPECT_EQ(rt::LocalRecords(each.path()).get("localization").getString("loc"), "FR");
  }
}

// Any app or a damaged disk can leave such a record; reading it must neither crash (the writer
// recurses on nesting) nor leave it in place to meet every later start.
TEST_F(LocalRecordsTest, RecordBeyondTheLimitsIsDroppedTracedAndRewrittenAtOnce) {
  const size_t maxBytes = rt::LocalRecords::kMaxRecordBytes;
  const int maxDepth = rt::LocalRecords::kMaxRecordDepth;
  // The surrounding object counts as a level: arrays(2) gives {"loc":[[]]}, three levels. So
  // arrays(maxDepth) is one level too deep and arrays(maxDepth - 1) lands exactly on the limit.
  auto arrays = [](size_t depth) { return "{\"loc\":" + std::string(depth, '[') + std::string(depth, ']') + "}"; };
  const struct {
    const char* name;
    std::string bytes;
    const char* traced;
  } cases[] = {
      {"nested 100,000 deep", arrays(100000), "nests deeper than"},
      {"one level beyond", arrays(static_cast<size_t>(maxDepth)), "nests deeper than"},
      {"over the size", "{\"loc\":\"" + std::string(maxBytes, 'x') + "\"}", "bytes"},
  };
  for (const auto& c : cases) {
    storage_test::TempDir each;
    spit(each / "localization.json", c.bytes);
    rt::TraceCapture trace;
    rt::LocalRecords records(each.path());
    auto& r = records.get("localization");
    EXPECT_EQ(r.data(), nlohmann::json::object()) << c.name;
    EXPECT_TRUE(trace.contains("\"localization\"")) << c.name;
    EXPECT_TRUE(trace.contains(c.traced)) << c.name;
    // No flush() has been called yet, so reading the record is what rewrote the file.
    EXPECT_EQ(slurp(each / "localization.json"), "{}") << c.name;
    // The dropped record can be flushed again (the writer is what overflowed before).
    r.set("loc", "DE");
    ASSERT_TRUE(r.flush()) << c.name;
    EXPECT_EQ(rt::LocalRecords(each.path()).get("localization").getString("loc"), "DE") << c.name;
  }
  // Just within the limits is a sound record.
  storage_test::TempDir within;
  const std::string deepest = arrays(static_cast<size_t>(maxDepth - 1));
  spit(within / "localization.json", deepest);
  rt::TraceCapture trace;
  rt::LocalRecords records(within.path());
  EXPECT_EQ(records.get("localization").data(), nlohmann::json::parse(deepest));
  EXPECT_TRUE(trace.lines().empty());
}

TEST_F(LocalRecordsTest, ALinkInARecordsPlaceIsNotFollowedAndIsReplacedNotWrittenThrough) {
  const auto outside = tmp / "elsewhere.json";
  spit(outside, R"({"loc":"FR"})");
  std::filesystem::create_directories(dir);
  std::filesystem::create_symlink(outside, dir / "localization.json");
  rt::TraceCapture trace;
  rt::LocalRecords records(dir);
  auto& r = records.get("localization");
  // The target holds a valid record with "FR", so an empty result shows that the link was not
  // followed.
  EXPECT_EQ(r.data(), nlohmann::json::object());
  EXPECT_TRUE(trace.contains("\"localization\" is a symbolic link"));
  // The link is already gone after the read, before any flush.
  EXPECT_FALSE(std::filesystem::is_symlink(dir / "localization.json"));
  r.set("loc", "DE");
  ASSERT_TRUE(r.flush());
  EXPECT_EQ(slurp(outside), R"({"loc":"FR"})");
  EXPECT_EQ(rt::LocalRecords(dir).get("localization").getString("loc"), "DE");
}

TEST_F(LocalRecordsTest, InvalidUtf8ValueIsStoredReplacedInsteadOfFailingTheRecord) {
  {
    rt::LocalRecords records(dir);
    auto& r = records.get("r");
    r.set("good", "ok");
    // The literal is split because a hex escape takes every hex digit that follows, and 'b' is
    // one.
    r.set("bad", "a\xFF" "b");
    ASSERT_TRUE(r.flush());
  }
  rt::LocalRecords again(dir);
  EXPECT_EQ(again.get("r").getString("good"), "ok");
  // The single bad byte comes back as the three bytes of U+FFFD, the replacement character.
  EXPECT_EQ(again.get("r").getString("bad"), "a\xEF\xBF\xBD" "b");
}

TEST_F(LocalRecordsTest, FlushIntoAnUnusableDirectoryFailsAndTraces) {
  spit(tmp / "file", "x");
  // The parent is a regular file, so the folder cannot be created by any user, root included,
  // which permission bits would not ensure.
  rt::LocalRecords records(tmp / "file" / "records");
  auto& r = records.get("localization");
  r.set("loc", "DE");
  // Begins after get() and set(), so the line found below comes from flush() itself.
  rt::TraceCapture trace;
  EXPECT_FALSE(r.flush());
  EXPECT_TRUE(trace.contains("localization.json")) << (trace.lines().empty() ? "" : trace.lines()[0]);
  EXPECT_EQ(slurp(tmp / "file"), "x");
}

// A real crash: a child process dies in the middle of writing the new record.
TEST_F(LocalRecordsTest, CrashMidWriteKeepsTheOldRecordAndTheLeftoverIsIgnored) {
  // Forked at this point, so the child writes into this test's directory.
  GTEST_FLAG_SET(death_test_style, "fast");
  {
    rt::LocalRecords records(dir);
    records.get("localization").set("loc", "DE");
    ASSERT_TRUE(records.get("localization").flush());
  }
  const std::string old = slurp(dir / "localization.json");

  // The child leaves through _Exit inside the write probe, so no destructor runs and the temporary
  // file stays. Exit code 3 proves that the probe was reached; a flush that ran to its end would
  // fail the expectation.
  EXPECT_EXIT(
      {
        rt::setAtomicWriteProbe([](const std::filesystem::path&) { std::_Exit(3); });
        rt::LocalRecords records(dir);
        auto& r = records.get("localization");
        r.set("loc", "FR");
        r.set("padding", std::string(4096, 'p'));
        r.flush();
      },
      ::testing::ExitedWithCode(3), "");

  auto files = listing(dir);
  ASSERT_EQ(files.size(), 2u) << "the interrupted write should have left its temporary file";
  std::string leftover;
  for (const auto& f : files)
    if (storage_test::isTemporary(f)) leftover = f;
  ASSERT_FALSE(leftover.empty());
  EXPECT_NE(slurp(dir / leftover), "") << "the crash should come with half a record written";
  EXPECT_EQ(slurp(dir / "localization.json"), old);

  // The child has ended and been waited for, so its id no longer runs and this constructor removes
  // its file.
  rt::LocalRecords restarted(dir);
  EXPECT_EQ(restarted.get("localization").getString("loc"), "DE");
  EXPECT_EQ(restarted.get("localization").data().count("padding"), 0u);
  EXPECT_EQ(listing(dir), std::set<std::string>{"localization.json"}) << "leftover not cleaned up";
}

}  // namespace

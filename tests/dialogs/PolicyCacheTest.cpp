/*
 * Checks how the policy text is kept on disk: one length-prefixed UTF-8 record in one file under
 * the app's storage. The reader tells three results apart: a text, the empty text, and no usable
 * text at all. Writing is tested at the size limit and against a link that leads out of the
 * storage, where the file must stay untouched.
 */
#include "dialogs/PolicyCache.h"

#include <gtest/gtest.h>

#include "DialogFixture.h"

using dialogs::decodePolicyRecord;
using dialogs::PolicyCache;

namespace {

// Builds the expected bytes with the runtime's own writer: a two-byte length, then the text.
std::string record(const std::string& text) {
  rt::RecordWriter w;
  w.writeUTF(text);
  return w.bytes();
}

TEST(PolicyCache, OnlyOneWholeUtf8RecordIsAText) {
  struct Case {
    const char* name;
    std::string bytes;
    std::optional<std::string> text;
  };
  // The empty record is a valid empty text, while no bytes at all are no text. The cut record
  // announces 6 bytes but keeps only 3, as 5 of its 8 bytes remain. In the UTF-8 cases the length
  // is right and only the content is invalid: C0 AF is a two-byte form of "/", ED A0 80 encodes
  // U+D800, and E2 82 lacks its third byte.
  const Case cases[] = {
      {"a record", record("<p>h\u00e9</p>"), "<p>h\u00e9</p>"},
      {"the empty record", record(""), ""},
      {"no bytes", "", std::nullopt},
      {"half a prefix", std::string(1, '\0'), std::nullopt},
      {"cut short", record("abcdef").substr(0, 5), std::nullopt},
      {"bytes after the record", record("abc") + "x", std::nullopt},
      {"a stray continuation byte", record("a\x80z"), std::nullopt},
      {"an overlong slash", record("\xC0\xAF"), std::nullopt},
      {"a surrogate", record("\xED\xA0\x80"), std::nullopt},
      {"a sequence cut at the end", record("ab\xE2\x82"), std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(decodePolicyRecord(c.bytes), c.text) << c.name;
}

TEST(PolicyCache, WritesOneRecordAndReadsItBack) {
  dialogtest::TempDir dir;
  rt::FileStorage files(dir.path / "app", dir.path / "docs", dir.path / "home");
  PolicyCache cache(files);
  // Differs from a damaged file, which reads as nullopt.
  EXPECT_EQ(cache.read(), std::string()) << "a missing file reads as the empty text";
  ASSERT_TRUE(cache.write("<p>policy</p>"));
  EXPECT_EQ(dialogtest::readFile(dir.path / "app/qorn/privacy.ptx"), record("<p>policy</p>"));
  EXPECT_EQ(cache.read(), "<p>policy</p>");
}

TEST(PolicyCache, ATextLongerThanARecordIsNotWrittenAtAll) {
  dialogtest::TempDir dir;
  rt::FileStorage files(dir.path / "app", dir.path / "docs", dir.path / "home");
  PolicyCache cache(files);
  ASSERT_TRUE(cache.write("old"));
  // One byte more than the record's length can express. The refusal must come before the file is
  // touched, as the old text is still read back; exactly the maximum is accepted below.
  EXPECT_FALSE(cache.write(std::string(rt::RecordWriter::kMaxUTFBytes + 1, 'x')));
  EXPECT_EQ(cache.read(), "old") << "the failed write left the file as it was";
  EXPECT_TRUE(cache.write(std::string(rt::RecordWriter::kMaxUTFBytes, 'x')));
}

TEST(PolicyCache, AnOversizedOrDamagedFileReadsAsNoText) {
  dialogtest::TempDir dir;
  rt::FileStorage files(dir.path / "app", dir.path / "docs", dir.path / "home");
  PolicyCache cache(files);
  dialogtest::writeFile(dir.path / "app/qorn/privacy.ptx", std::string(PolicyCache::kMaxFileBytes + 1, 'x'));
  EXPECT_EQ(cache.read(), std::nullopt);
  // Keeps the two length bytes and one of the three letters.
  dialogtest::writeFile(dir.path / "app/qorn/privacy.ptx", record("abc").substr(0, 3));
  EXPECT_EQ(cache.read(), std::nullopt);
}

TEST(PolicyCache, ALinkOutOfTheStorageIsNeitherReadNorWrittenNorRemoved) {
  dialogtest::TempDir dir;
  rt::FileStorage files(dir.path / "app", dir.path / "docs", dir.path / "home");
  PolicyCache cache(files);
  const auto outside = dir.path / "outside.ptx";
  // The target holds a valid record, so a refusal to read it comes from the link and not from the
  // content.
  dialogtest::writeFile(outside, record(std::string(4000, 'p')));
  std::filesystem::create_directories(dir.path / "app/qorn");
  std::filesystem::create_symlink(outside, dir.path / "app/qorn/privacy.ptx");
  EXPECT_EQ(cache.read(), std::nullopt);
  EXPECT_FALSE(cache.write("<p>policy</p>"));
  EXPECT_FALSE(cache.remove());
  EXPECT_EQ(dialogtest::readFile(outside), record(std::string(4000, 'p')));
  // The link itself must survive too: neither the write nor the remove may replace or delete it.
  EXPECT_TRUE(std::filesystem::is_symlink(dir.path / "app/qorn/privacy.ptx"));
}

}  // namespace

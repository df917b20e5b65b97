/*
 * Round-trips strings through rt::RecordWriter and rt::RecordReader and pins the byte layout
 * between them: a two-byte big-endian count, then that many bytes. The parameterised suite covers
 * sizes up to the limit of 65535 bytes, the next test goes past it, and the stream tests cover
 * several records in one buffer, cut-off input and ownership of the bytes. Both ends keep the rule
 * that a failed call changes nothing: a write that throws leaves the earlier bytes, and a read
 * that gives nullopt leaves the position.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "runtime/storage/Storage.h"

namespace {

// The prefix as the platform lays it out, computed independently of the writer.
std::string bigEndian16(size_t n) { return {static_cast<char>(n / 256), static_cast<char>(n % 256)}; }

// The label becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
struct SizeCase {
  const char* label;
  std::string text;
};

class UTFRecordSizes : public ::testing::TestWithParam<SizeCase> {};

TEST_P(UTFRecordSizes, WritesBigEndianCountThenBytesAndReadsBack) {
  const std::string& text = GetParam().text;
  rt::RecordWriter w;
  w.writeUTF(text);
  // A text of 255 bytes needs the prefix 00 FF and one of 256 needs 01 00, so swapped count bytes
  // would fail here.
  EXPECT_EQ(w.bytes(), bigEndian16(text.size()) + text);

  rt::RecordReader r(w.bytes());
  EXPECT_EQ(r.readUTF(), text);
  EXPECT_EQ(r.remaining(), 0u);
}

// "€" is 3 bytes and "é" 2 in UTF-8, so these land exactly on the limit.
INSTANTIATE_TEST_SUITE_P(
    Storage, UTFRecordSizes,
    ::testing::Values(SizeCase{"empty", ""}, SizeCase{"ascii", "installedGames"},
                      SizeCase{"highByteOnly", std::string(256, 'x')},
                      SizeCase{"lowByteFull", std::string(255, 'x')},
                      SizeCase{"maxAscii", std::string(65535, 'a')},
                      SizeCase{"maxThreeByteChars", [] {
                                 // 21845 characters of 3 bytes make 65535 bytes: the limit counts
                                 // bytes, not characters.
                                 std::string s;
                                 for (int i = 0; i < 21845; ++i) s += "\xE2\x82\xAC";
                                 return s;
                               }()},
                      SizeCase{"maxEndingInTwoByteChar", std::string(65533, 'a') + "\xC3\xA9"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(UTFRecordLimit, TooLongThrowsAndLeavesEarlierRecordsIntact) {
  // The sizes are 65536, 65534 + 2 = 65536, 21846 * 3 = 65538 and 1048576. The last is a multiple
  // of 65536, so a count merely cut to 16 bits would come out as 0.
  const std::string tooLong[] = {
      std::string(65536, 'a'),
      std::string(65534, 'a') + "\xC3\xA9",  // a two-byte character straddles the limit
      [] {
        std::string s;
        for (int i = 0; i < 21846; ++i) s += "\xE2\x82\xAC";
        return s;
      }(),
      std::string(1 << 20, 'a'),
  };
  for (const auto& text : tooLong) {
    rt::RecordWriter w;
    w.writeUTF("kept");
    const std::string before = w.bytes();
    EXPECT_THROW(w.writeUTF(text), std::length_error) << text.size() << " bytes";
    EXPECT_EQ(w.bytes(), before) << "a failed record must write nothing";
  }
}

TEST(UTFRecordStream, ReadsSeveralRecordsFromOneBuffer) {
  rt::RecordWriter w;
  w.writeUTF("com.a,com.b");
  w.writeUTF("");
  // The literal is split before the "e" because a hex escape would otherwise take it as one more
  // digit.
  w.writeUTF("Gr\xC3\xBC\xC3\x9F" "e");
  w.writeBytes(std::string_view("\x00\x01Z", 3));  // raw bytes that happen to form a record
  w.writeUTF(std::string(300, 'q'));

  rt::RecordReader r(w.bytes());
  // Brackets make an empty record visible as "[]", and a text over 100 bytes is shown by its
  // length. An empty record is still a value, so only nullopt ends the loop.
  std::string seen;
  while (auto text = r.readUTF()) seen += "[" + (text->size() > 100 ? std::to_string(text->size()) : *text) + "]";
  EXPECT_EQ(seen, "[com.a,com.b][][Gr\xC3\xBC\xC3\x9F" "e][Z][300]");
  EXPECT_EQ(r.remaining(), 0u);
}

TEST(UTFRecordStream, TruncatedInputGivesNulloptAndConsumesNothing) {
  const struct {
    const char* label;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"oneBytePrefix", std::string("\x00", 1)},
      {"shortBody", std::string("\x00\x05" "abc", 5)},
      {"maxCountShortByOne", "\xFF\xFF" + std::string(65534, 'a')},
      {"highByteCount", std::string("\x01\x00", 2) + std::string(255, 'a')},
  };
  for (const auto& c : cases) {
    rt::RecordReader r(c.bytes);
    EXPECT_EQ(r.readUTF(), std::nullopt) << c.label;
    // The count has to be given back too, not just the missing body.
    EXPECT_EQ(r.remaining(), c.bytes.size()) << c.label;
  }

  // After good records, a cut-off last one fails without disturbing what was read.
  rt::RecordWriter w;
  w.writeUTF("one");
  w.writeUTF("two");
  // Each record takes 2 + 3 bytes, so 9 of the 10 remain after the cut. Reading "one" uses 5 and
  // leaves the 4 checked below.
  rt::RecordReader r(w.bytes().substr(0, w.bytes().size() - 1));
  EXPECT_EQ(r.readUTF(), "one");
  EXPECT_EQ(r.readUTF(), std::nullopt);
  EXPECT_EQ(r.remaining(), 4u);
}

TEST(UTFRecordStream, ReaderOwnsItsBytes) {
  auto make = [] {
    rt::RecordWriter w;
    w.writeUTF(std::string(1000, 'k'));
    return w.bytes();
  };
  rt::RecordReader r(make());  // the temporary is gone before the first read
  // 1002 is the size of the record made above: 2 bytes of count and 1000 of text.
  std::string scribble(1002, 'z');  // likely reuses the freed block
  EXPECT_EQ(r.readUTF(), std::string(1000, 'k'));
}

}  // namespace

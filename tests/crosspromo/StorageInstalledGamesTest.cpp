/*
 * Checks the list of installed games that several applications on one device share. Opening a
 * StorageInstalledGames reads the application's own file, the copies in documents and home, and a
 * local record, merges them without repeats, and adds the game's own key if it is not there yet. A
 * new key leads to writing the merged list back to the copies, while a key already listed leads to
 * no write. The tests prepare or damage single copies in a temporary folder, open the storage, and
 * compare both the merged list and the bytes on disk.
 */
#include "crosspromo/StorageInstalledGames.h"

#include <gtest/gtest.h>

#include "TempDir.h"

using crosspromo::StorageInstalledGames;
using storage_test::slurp;
using storage_test::spit;

namespace {

constexpr const char* kA = "aaaa1111aaaa1111aaaa1111aaaa1111";
constexpr const char* kB = "bbbb2222bbbb2222bbbb2222bbbb2222";
constexpr const char* kC = "cccc3333cccc3333cccc3333cccc3333";

// Builds the expected file content with the runtime's own writer: the text with its length in
// front. Tests use it both to prepare files and to compare them.
std::string prefixed(std::string_view text) {
  rt::RecordWriter w;
  w.writeUTF(text);
  return w.bytes();
}

class InstalledGames : public ::testing::Test {
 protected:
  std::filesystem::path file(const char* root) { return tmp / root / "lumivexinstalledList/installedGames.str"; }
  // Replacing records destroys the one given to the storage opened before, so a test should not go
  // on using an earlier result after calling this again.
  std::unique_ptr<StorageInstalledGames> open(const std::string& key) {
    records = std::make_unique<rt::LocalRecords>(tmp / "data/records");  // a new run reads the record again
    return std::make_unique<StorageInstalledGames>(files, *records, key);
  }
  std::string recordList() {
    rt::LocalRecords fresh(tmp / "data/records");
    return fresh.get("lumivexinstalledList").getString("list").value_or("<none>");
  }

  // Has to stay the first member: files builds its paths from it, and members are destroyed in
  // reverse order, so the folder goes last.
  storage_test::TempDir tmp;
  rt::FileStorage files{tmp / "data", tmp / "docs", tmp / "home"};
  std::unique_ptr<rt::LocalRecords> records;
};

TEST_F(InstalledGames, FirstGameOnTheDeviceWritesItsKeyToEveryCopy) {
  auto s = open(kA);
  EXPECT_TRUE(s->externalWrite());
  EXPECT_EQ(s->istalledGames(), kA);
  for (const char* root : {"data", "docs", "home"}) EXPECT_EQ(slurp(file(root)), prefixed(kA)) << root;
  EXPECT_EQ(recordList(), kA);
  EXPECT_TRUE(std::filesystem::exists(tmp / "docs/lumivexinstalledList/support.tss"));
}

TEST_F(InstalledGames, ASecondGameReadsTheSharedFilesAndWritesBackBothKeys) {
  open(kA);
  // The second game has its own application storage and record, and shares documents and home.
  rt::FileStorage other(tmp / "other", tmp / "docs", tmp / "home");
  rt::LocalRecords otherRecords(tmp / "other/records");
  StorageInstalledGames second(other, otherRecords, kB);
  // The shared file gives kA, and the second game's own key is then put behind it.
  EXPECT_EQ(second.istalledGames(), std::string(kA) + "," + kB);
  EXPECT_EQ(slurp(file("docs")), prefixed(std::string(kA) + "," + kB));
  EXPECT_EQ(slurp(tmp / "other/lumivexinstalledList/installedGames.str"), slurp(file("docs")));
  // The first game, started again, now finds the second one.
  EXPECT_EQ(open(kA)->istalledGames(), std::string(kA) + "," + kB);
}

TEST_F(InstalledGames, MergeOrderIsAppThenDocumentsThenHomeThenRecordEachReversed) {
  spit(file("data"), prefixed(std::string(kA) + "," + kB));
  spit(file("docs"), prefixed(std::string(kC) + "," + kA));
  spit(file("home"), prefixed("dddd"));
  {
    // The inner block ends this store before open() makes its own on the same path.
    rt::LocalRecords r(tmp / "data/records");
    r.get("lumivexinstalledList").set("list", "eeee,ff,bbbb2222bbbb2222bbbb2222bbbb2222");
    r.get("lumivexinstalledList").flush();
  }
  auto s = open("gggg");
  // Items shorter than 3 characters and repeats are dropped; the own key goes last.
  EXPECT_EQ(s->istalledGames(), std::string(kB) + "," + kA + "," + kC + ",dddd,eeee,gggg");
}

TEST_F(InstalledGames, NothingIsWrittenWhenTheKeyWasListed) {
  open(kA);
  const auto stamp = std::filesystem::last_write_time(file("docs"));
  // This text is no valid list, since its first two bytes would announce far more than it holds.
  // The key is still found in the other copies, so even this damaged one stays as it is.
  spit(file("home"), "not touched");
  // The time is moved back an hour because a rewrite right after the first one might leave a stamp
  // too close to tell apart.
  std::filesystem::last_write_time(file("docs"), stamp - std::chrono::hours(1));
  auto again = open(kA);
  EXPECT_EQ(std::filesystem::last_write_time(file("docs")), stamp - std::chrono::hours(1));
  EXPECT_EQ(slurp(file("home")), "not touched");
}

TEST_F(InstalledGames, ItemsThatCouldChangeARequestAreSkipped) {
  // protocol::authRequest puts the list into the address unescaped, so an item such as
  // "x&install=true" would add a field of its own. The item of 65 letters is dropped for its
  // length, while the keys of 32 pass.
  spit(file("docs"), prefixed(std::string(kB) + ",x&install=true,a b c,ok%26,../../etc," + std::string(65, 'k')));
  EXPECT_EQ(open(kA)->istalledGames(), std::string(kB) + "," + kA);
}

struct CorruptCase {
  const char* name;
  std::string bytes;
};

class CorruptFiles : public InstalledGames, public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(CorruptFiles, ReadAsEmptyAndTheListIsMadeAgain) {
  spit(file("docs"), GetParam().bytes);
  auto s = open(kA);
  EXPECT_EQ(s->istalledGames(), kA);
  EXPECT_EQ(slurp(file("docs")), prefixed(kA));
}

// The byte strings carry an explicit length because a zero byte would otherwise end them. The
// "short" row announces 0x40, that is 64 bytes, and holds 3.
INSTANTIATE_TEST_SUITE_P(Cases, CorruptFiles,
                         ::testing::Values(CorruptCase{"empty", ""}, CorruptCase{"half_prefix", std::string("\x00", 1)},
                                           CorruptCase{"short", std::string("\x00\x40", 2) + "abc"},
                                           CorruptCase{"binary", std::string("\xff\xff\xfe\x01\x02", 5)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InstalledGames, WithTheSharedPlaceNotWritableOnlyTheAppCopyAndTheRecordAreUsed) {
  // A file where the folder should be: nothing can be made below it, whoever runs the test.
  spit(tmp / "docs/lumivexinstalledList", "in the way");
  // A valid home copy with another game's key is prepared so that the checks can show it is
  // neither merged nor overwritten.
  spit(file("home"), prefixed(kB));
  auto s = open(kA);
  EXPECT_FALSE(s->externalWrite());
  EXPECT_EQ(s->istalledGames(), kA);  // the home copy is not read either
  EXPECT_EQ(slurp(file("data")), prefixed(kA));
  EXPECT_EQ(slurp(file("home")), prefixed(kB));
  EXPECT_EQ(recordList(), kA);
}

TEST_F(InstalledGames, AnAppCopyThatCannotBeWrittenDoesNotStopTheOthers) {
  // Blocks just the application's list folder; the record lies under data/records and can still be
  // written.
  spit(tmp / "data/lumivexinstalledList", "in the way");
  auto s = open(kA);
  EXPECT_EQ(slurp(file("docs")), prefixed(kA));
  EXPECT_EQ(slurp(file("home")), prefixed(kA));
  EXPECT_EQ(recordList(), kA);
}

TEST_F(InstalledGames, ManyKeysAreCutAtTheLimit) {
  std::string text;
  // The made-up keys have at least 4 characters ("key0"), so none is lost to the minimum length
  // and the limit alone decides the count.
  for (size_t i = 0; i < StorageInstalledGames::kMaxKeys + 50; ++i)
    text += (i ? "," : "") + ("key" + std::to_string(i));
  spit(file("docs"), prefixed(text));
  auto s = open(kA);
  // The limit holds for what is read; the own key still goes in.
  EXPECT_EQ(s->keys().size(), StorageInstalledGames::kMaxKeys + 1);
  EXPECT_EQ(s->keys().back(), kA);
}

}  // namespace

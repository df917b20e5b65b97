/*
 * Checks that a file is replaced whole or not at all, and that temporary files do not pile up. The
 * tests compare the folder's listing and the file's bytes after good writes, failed writes, a name
 * clash with a leftover, and a process that ends halfway. The last one installs a probe that the
 * writer calls in mid-write, and runs in a forked child so that only the child dies.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "runtime/Trace.h"
#include "runtime/storage/Beneath.h"
#include "runtime/storage/Storage.h"
#include "runtime/storage/StorageDetail.h"
#include "TempDir.h"

namespace {

using storage_test::listing;
using storage_test::slurp;
using storage_test::spit;

TEST(AtomicWrite, ReplacesTheFileAndLeavesNothingElseBehind) {
  storage_test::TempDir tmp;
  const auto file = tmp / "installedGames.str";
  // The explicit length keeps the leading zero byte, and the split literal stops "abc" from being
  // read as more hex digits of \x03. The empty payload and the 1 MiB one cover both ends of size.
  const std::string payloads[] = {"first", std::string("\0\x03" "abc", 5), "", std::string(1 << 20, 'z')};
  for (const auto& bytes : payloads) {
    ASSERT_TRUE(rt::writeFileAtomically(file, bytes));
    EXPECT_EQ(slurp(file), bytes);
    EXPECT_EQ(listing(tmp.path()), std::set<std::string>{"installedGames.str"});
  }
}

TEST(AtomicWrite, KeepsThePermissionsOfTheReplacedFile) {
  storage_test::TempDir tmp;
  const auto file = tmp / "shared.str";
  spit(file, "old");
  // An unusual mode, so that a new file created with default permissions would not match by
  // chance.
  ASSERT_EQ(::chmod(file.c_str(), 0604), 0);
  ASSERT_TRUE(rt::writeFileAtomically(file, "new"));
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0604u);
}

TEST(AtomicWrite, FailuresReturnFalseTraceAndCleanUp) {
  storage_test::TempDir tmp;
  std::filesystem::create_directory(tmp / "occupied");
  spit(tmp / "occupied" / "inside", "keep");
  const struct {
    const char* label;
    std::filesystem::path file;
  } cases[] = {
      {"missingDirectory", tmp / "nowhere" / "f"},
      {"targetIsADirectory", tmp / "occupied"},
  };
  for (const auto& c : cases) {
    const auto before = listing(tmp.path());
    rt::TraceCapture trace;
    EXPECT_FALSE(rt::writeFileAtomically(c.file, "bytes")) << c.label;
    EXPECT_TRUE(trace.contains(c.file.string())) << c.label;
    EXPECT_EQ(listing(tmp.path()), before) << c.label << ": a temporary file stayed behind";
  }
}

// Process ids come round again, after a restart or within seconds on a busy machine: a run that
// died mid-write may have left the very temporary name this run gives next. Neither writer may
// then fail ("File exists") for the rest of the run.
TEST(AtomicWrite, ALeftoverUnderThisProcesssIdAndNextNumberIsWrittenOver) {
  storage_test::TempDir tmp;
  const struct {
    const char* label;
    bool (*write)(const std::filesystem::path& root, const std::string& name);
  } writers[] = {
      {"writeFileAtomically",
       [](const std::filesystem::path& root, const std::string& name) {
         return rt::writeFileAtomically(root / name, "new");
       }},
      {"writeBeneath",
       [](const std::filesystem::path& root, const std::string& name) {
         std::string error;
         return rt::writeBeneath({root, name}, "new", error);
       }},
  };
  for (const auto& w : writers) {
    const std::string name = std::string(w.label) + ".bin";
    // The numbering is shared and only rises: the name after this one is the next write's.
    const std::string probe = rt::storage_detail::temporaryNameFor(name);
    const size_t dash = probe.rfind('-');
    const std::string next = probe.substr(0, dash + 1) + std::to_string(std::stoul(probe.substr(dash + 1)) + 1);
    spit(tmp / next, "a dead run's half write");
    EXPECT_TRUE(w.write(tmp.path(), name)) << w.label;
    EXPECT_EQ(slurp(tmp / name), "new") << w.label;
    // The leftover's name was taken over as the temporary file and then renamed to the target, so
    // it is gone.
    EXPECT_FALSE(std::filesystem::exists(tmp / next)) << w.label;
  }
}

TEST(AtomicWrite, CrashBeforeTheRenameLeavesTheTargetUntouched) {
  // Forked at this point, so the child writes into this test's directory.
  GTEST_FLAG_SET(death_test_style, "fast");
  storage_test::TempDir tmp;
  const auto file = tmp / "privacy.ptx";
  spit(file, "old policy");
  // _Exit skips destructors, so the child does not delete the folder that the parent still has to
  // inspect.
  EXPECT_EXIT(
      {
        rt::setAtomicWriteProbe([](const std::filesystem::path&) { std::_Exit(5); });
        rt::writeFileAtomically(file, std::string(10000, 'n'));
      },
      ::testing::ExitedWithCode(5), "");
  EXPECT_EQ(slurp(file), "old policy");
  std::string leftover;
  for (const auto& f : listing(tmp.path()))
    if (storage_test::isTemporary(f)) leftover = f;
  ASSERT_FALSE(leftover.empty());
  // The probe fires with 5000 of the 10000 bytes written, which shows that the crash really came
  // in mid-write.
  EXPECT_EQ(slurp(tmp / leftover), std::string(5000, 'n'));
}

}  // namespace

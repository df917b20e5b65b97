#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <iostream>
#include <random>
#include <string>

#include "TempDir.h"
#include "runtime/Trace.h"
#include "runtime/storage/Storage.h"

namespace {

using storage_test::listing;

// The value of write number `n`: its length varies, so a torn write cannot pass for another.
std::string valueOf(int n) { return "value-" + std::to_string(n) + "-" + std::string(static_cast<size_t>(n % 97) * 41, 'x'); }

std::optional<int> numberOf(const std::string& value) {
  if (value.rfind("value-", 0) != 0) return std::nullopt;
  size_t dash = value.find('-', 6);
  if (dash == std::string::npos) return std::nullopt;
  int n = std::stoi(value.substr(6, dash - 6));
  return value == valueOf(n) ? std::optional<int>(n) : std::nullopt;
}

// Writes both kinds of stored data in turn, for ever, telling the parent after each pair.
// A failure is told through `report` as a line of the trace, after a 0 byte.
[[noreturn]] void writeForever(const std::filesystem::path& dir, int first, int report) {
  rt::setTraceSink([report](std::string_view line) {
    if (line.find("storage:") == std::string_view::npos) return;
    std::string told = std::string(1, '\0') + std::string(line) + "\n";
    [[maybe_unused]] auto ignored = ::write(report, told.data(), told.size());
  });
  rt::LocalRecords records(dir / "records");
  rt::FileStorage files(dir / "app", dir / "docs", dir / "home");
  for (int n = first;; ++n) {
    rt::LocalRecord& record = records.get("localization");
    record.set("loc", valueOf(n));
    if (!record.flush()) std::_Exit(2);
    rt::RecordWriter out;
    out.writeUTF(valueOf(n));
    out.writeUTF("end");
    if (!files.writeBytes(rt::StoragePlace::Documents, "shared/list.bin", out.bytes())) std::_Exit(2);
    const char byte = 1;
    if (::write(report, &byte, 1) != 1) std::_Exit(2);
  }
}

// What a reader finds: the number of the record and of the shared file, or nullopt if broken.
struct Found {
  std::optional<int> record, shared;
};

Found readBack(const std::filesystem::path& dir) {
  Found found;
  rt::LocalRecords records(dir / "records");
  if (auto loc = records.get("localization").getString("loc")) found.record = numberOf(*loc);
  rt::FileStorage files(dir / "app", dir / "docs", dir / "home");
  if (auto bytes = files.readBytes(rt::StoragePlace::Documents, "shared/list.bin")) {
    rt::RecordReader in(*bytes);
    auto value = in.readUTF();
    auto end = in.readUTF();
    if (value && end == "end" && in.remaining() == 0) found.shared = numberOf(*value);
  }
  return found;
}

// Saves the record off the main thread as fast as it can, waiting for the saver every eighth
// value and telling the parent the value then known to be on disk.
[[noreturn]] void saveForever(const std::filesystem::path& dir, int first, int report) {
  rt::setTraceSink([](std::string_view) {});
  rt::LocalRecords records(dir / "records");
  for (int n = first;; ++n) {
    rt::LocalRecord& record = records.get("localization");
    record.set("loc", valueOf(n));
    record.save();
    if (n % 8 != 7) continue;
    records.saver().wait();
    if (::write(report, &n, sizeof n) != sizeof n) std::_Exit(2);
  }
}

// A child that ran `work(reportFd)` and was killed (SIGKILL) a random pause of up to `maxPauseUs`
// after its report's first `firstBytes` arrived: its status and every byte it reported.
struct KilledChild {
  bool killed = false;  // forked, killed and reaped
  int status = 0;
  std::string report;
};

KilledChild killAfterFirstReport(std::mt19937& random, int maxPauseUs, size_t firstBytes,
                                 const std::function<void(int)>& work) {
  KilledChild killed;
  int report[2];
  if (::pipe(report) != 0) return killed;
  const pid_t child = ::fork();
  if (child < 0) return killed;
  if (child == 0) {
    ::close(report[0]);
    work(report[1]);
    std::_Exit(3);
  }
  ::close(report[1]);
  char byte;
  while (killed.report.size() < firstBytes && ::read(report[0], &byte, 1) == 1) killed.report += byte;
  const timespec pause{0, static_cast<long>(std::uniform_int_distribution<int>(0, maxPauseUs)(random)) * 1000};
  ::nanosleep(&pause, nullptr);
  killed.killed = ::kill(child, SIGKILL) == 0 && ::waitpid(child, &killed.status, 0) == child;
  while (::read(report[0], &byte, 1) == 1) killed.report += byte;
  ::close(report[0]);
  return killed;
}

bool killedBySigkill(int status) { return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL; }

// A process killed at any point of a write (while the temporary file fills, is synced, renamed
// or the folder synced) leaves the old or the new value, never a broken one.
TEST(KillMidWrite, AThousandKillsLeaveEveryValueOldOrNew) {
  storage_test::TempDir tmp;
  rt::TraceCapture quiet;
  std::mt19937 random(20261225);
  int written = 0;  // pairs the children reported complete, over all kills
  int leftovers = 0;
#ifdef __SANITIZE_ADDRESS__
  // A fork of a sanitized process costs some 30 ms; there the point is the memory checks of the
  // write path, which a hundred kills exercise as well as a thousand.
  constexpr int kKills = 100;
#else
  constexpr int kKills = 1000;
#endif
  for (int kill = 0; kill < kKills; ++kill) {
    // The first kill of each child comes after it finished one pair, then anywhere in the next.
    const KilledChild killed =
        killAfterFirstReport(random, 1500, 1, [&](int report) { writeForever(tmp.path(), written, report); });
    ASSERT_FALSE(killed.report.empty()) << "the writer died on its own";
    ASSERT_TRUE(killed.killed);
    const size_t told = killed.report.find('\0');
    ASSERT_TRUE(killedBySigkill(killed.status))
        << "the writer failed: status " << killed.status << (told == std::string::npos ? "" : killed.report.substr(told));
    const int reported = static_cast<int>(told == std::string::npos ? killed.report.size() : told);
    const int lastDone = written + reported - 1;
    written += reported;

    for (const auto& name : listing(tmp / "records")) leftovers += storage_test::isTemporary(name);
    const Found found = readBack(tmp.path());
    ASSERT_TRUE(found.record) << "kill " << kill << ": the record is broken";
    ASSERT_TRUE(found.shared) << "kill " << kill << ": the shared file is broken";
    // Done, or the one under way when the kill came (renamed, not yet reported).
    EXPECT_TRUE(*found.record == lastDone || *found.record == lastDone + 1) << kill << ": " << *found.record;
    EXPECT_TRUE(*found.shared == lastDone || *found.shared == lastDone + 1) << kill << ": " << *found.shared;
    written = std::max(*found.record, *found.shared) + 1;
  }
  // Every start cleans up what an interrupted write left.
  rt::LocalRecords cleaned(tmp / "records");
  for (const auto& name : listing(tmp / "records")) EXPECT_FALSE(storage_test::isTemporary(name)) << name;
  std::cout << "kills: " << kKills << ", pairs written: " << written << ", kills that left a temporary file: "
            << leftovers << "\n";
}

// Killed while its saver writes, waits or has writes queued, a game leaves a record that is
// whole, and no older than the last value the saver had finished.
TEST(KillMidWrite, KillsDuringSavesOffTheMainThreadLeaveTheLastFinishedValueOrANewerOne) {
  storage_test::TempDir tmp;
  rt::TraceCapture quiet;
  std::mt19937 random(20270104);
  int next = 0;
#ifdef __SANITIZE_ADDRESS__
  constexpr int kKills = 50;
#else
  constexpr int kKills = 300;
#endif
  for (int kill = 0; kill < kKills; ++kill) {
    const KilledChild killed = killAfterFirstReport(random, 3000, sizeof(int),
                                                    [&](int report) { saveForever(tmp.path(), next, report); });
    ASSERT_GE(killed.report.size(), sizeof(int)) << "the saver died on its own";
    ASSERT_TRUE(killed.killed);
    ASSERT_TRUE(killedBySigkill(killed.status)) << "the saver failed: status " << killed.status;
    int finished = -1;
    for (size_t at = 0; at + sizeof finished <= killed.report.size(); at += sizeof finished)
      std::memcpy(&finished, killed.report.data() + at, sizeof finished);

    rt::LocalRecords records(tmp / "records");
    const auto value = records.get("localization").getString("loc");
    const std::optional<int> found = value ? numberOf(*value) : std::nullopt;
    ASSERT_TRUE(found) << "kill " << kill << ": the record is broken";
    EXPECT_GE(*found, finished) << "kill " << kill << ": a finished save was lost";
    next = *found + 1;
  }
  rt::LocalRecords cleaned(tmp / "records");
  for (const auto& name : listing(tmp / "records")) EXPECT_FALSE(storage_test::isTemporary(name)) << name;
}

}  // namespace

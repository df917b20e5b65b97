#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "TempDir.h"
#include "runtime/Runtime.h"
#include "runtime/Trace.h"
#include "runtime/storage/Storage.h"

namespace {

using storage_test::TempDir;

std::string storedValue(const std::filesystem::path& dir, const std::string& record) {
  rt::LocalRecords fresh(dir);
  return fresh.get(record).getString("loc").value_or("<none>");
}

// Holds the worker in its writes: each write waits, once it holds half its bytes, until the
// test lets it go (or sleeps a while), and the files written are noted in order. Writes on the
// test's own thread go through.
class SlowDisk {
 public:
  explicit SlowDisk(std::chrono::milliseconds perWrite = {}) : perWrite_(perWrite) {
    rt::setAtomicWriteProbe([this, test = std::this_thread::get_id()](const std::filesystem::path& temporary) {
      if (std::this_thread::get_id() == test) return;
      std::unique_lock lock(mutex_);
      const std::string name = temporary.filename().string();
      written_.push_back(name.substr(0, name.find(".json")));
      released_.wait(lock, [&] { return open_; });
      lock.unlock();
      std::this_thread::sleep_for(perWrite_);
    });
  }
  ~SlowDisk() {
    release();
    rt::setAtomicWriteProbe(nullptr);
  }
  void hold() {
    std::lock_guard lock(mutex_);
    open_ = false;
  }
  void release() {
    std::lock_guard lock(mutex_);
    open_ = true;
    released_.notify_all();
  }
  // Waits until `n` writes have begun.
  void awaitWrites(size_t n) {
    while (true) {
      {
        std::lock_guard lock(mutex_);
        if (written_.size() >= n) return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  std::vector<std::string> written() {
    std::lock_guard lock(mutex_);
    return written_;
  }

 private:
  std::chrono::milliseconds perWrite_;
  std::mutex mutex_;
  std::condition_variable released_;
  bool open_ = true;
  std::vector<std::string> written_;
};

void saveValue(rt::LocalRecords& records, const std::string& record, const std::string& value) {
  rt::LocalRecord& r = records.get(record);
  r.set("loc", value);
  r.save();
}

// Saves made while the disk is busy with an earlier one end with the last of each record on
// disk, each record written once more at most, in the order first asked for.
TEST(RecordSaver, QuickSavesEndWithTheLastOfEachRecordStored) {
  TempDir tmp;
  SlowDisk disk;
  disk.hold();
  rt::LocalRecords records(tmp / "records");
  saveValue(records, "localization", "DE");
  disk.awaitWrites(1);  // the worker is inside the first write
  for (const char* value : {"FR", "JA", "AR"}) saveValue(records, "localization", value);
  saveValue(records, "rate", "1");
  saveValue(records, "localization", "KO");
  saveValue(records, "rate", "2");
  EXPECT_EQ(records.saver().pending(), 3u);
  disk.release();
  records.saver().wait();
  EXPECT_EQ(records.saver().pending(), 0u);
  EXPECT_EQ(storedValue(tmp / "records", "localization"), "KO");
  EXPECT_EQ(storedValue(tmp / "records", "rate"), "2");
  EXPECT_EQ(disk.written(), (std::vector<std::string>{"localization", "localization", "rate"}));

  // A flush on the main thread comes after the saves asked for before it.
  disk.hold();
  saveValue(records, "localization", "DE");
  disk.awaitWrites(4);
  records.get("localization").set("loc", "FR");
  std::thread opener([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    disk.release();
  });
  EXPECT_TRUE(records.get("localization").flush());
  opener.join();
  records.saver().wait();
  EXPECT_EQ(storedValue(tmp / "records", "localization"), "FR");
}

// However slow the disk, at most kMaxWaiting files wait (the one being written besides); the
// saves beyond wait for room and are all written.
TEST(RecordSaver, AtMostTheBoundWaitsAndEverySaveIsWritten) {
  TempDir tmp;
  SlowDisk disk(std::chrono::milliseconds(2));
  rt::LocalRecords records(tmp / "records");
  constexpr int kRecords = 3 * static_cast<int>(rt::RecordSaver::kMaxWaiting);
  size_t most = 0;
  for (int i = 0; i < kRecords; ++i) {
    saveValue(records, "r" + std::to_string(i), std::to_string(i));
    most = std::max(most, records.saver().pending());
  }
  EXPECT_LE(most, rt::RecordSaver::kMaxWaiting + 1);
  records.saver().wait();
  for (int i = 0; i < kRecords; ++i) EXPECT_EQ(storedValue(tmp / "records", "r" + std::to_string(i)), std::to_string(i));
}

// The end of the records (and of the runtime that holds them) waits for what is still to be
// written; a save after that is written at once.
TEST(RecordSaver, EveryPendingWriteIsFinishedAtTheEnd) {
  TempDir tmp;
  SlowDisk disk(std::chrono::milliseconds(30));
  {
    rt::LocalRecords records(tmp / "records");
    saveValue(records, "localization", "DE");
    saveValue(records, "localization", "FR");
    saveValue(records, "rate", "1");
  }
  EXPECT_EQ(storedValue(tmp / "records", "localization"), "FR");
  EXPECT_EQ(storedValue(tmp / "records", "rate"), "1");

  rt::RuntimeServices services;
  services.records = std::make_unique<rt::LocalRecords>(tmp / "records");
  rt::LocalRecords* records = services.records.get();
  auto runtime = std::make_unique<rt::Runtime>(rt::RuntimeConfig{}, std::move(services));
  saveValue(*records, "localization", "JA");
  runtime.reset();
  EXPECT_EQ(storedValue(tmp / "records", "localization"), "JA");

  rt::LocalRecords finished(tmp / "records");
  finished.saver().finish();
  saveValue(finished, "localization", "KO");
  EXPECT_EQ(finished.saver().pending(), 0u);
  EXPECT_EQ(storedValue(tmp / "records", "localization"), "KO");
}

// A save that cannot be written is traced with the line flush() traces, once, on the main
// thread: handed to the runtime's next advance, or, with no runtime to take it, by wait() or at
// the end.
TEST(RecordSaver, AFailureIsTracedOnceOnTheMainThread) {
  TempDir tmp;
  storage_test::spit(tmp / "records", "a file where the folder should be");
  std::vector<std::string> lines;
  std::vector<std::thread::id> threads;
  rt::TraceTap tap([&](std::string_view line) {
    if (line.find("storage:") == std::string_view::npos) return;
    lines.emplace_back(line);
    threads.push_back(std::this_thread::get_id());
  });
  std::string expected;
  {
    rt::LocalRecords records(tmp / "records");
    ASSERT_FALSE(records.get("localization").flush());
    ASSERT_EQ(lines.size(), 1u);
    expected = lines[0];
    lines.clear();
    threads.clear();
  }
  auto onlyExpected = [&](const char* how) {
    EXPECT_EQ(lines, std::vector<std::string>{expected}) << how;
    for (auto id : threads) EXPECT_EQ(id, std::this_thread::get_id()) << how;
    lines.clear();
    threads.clear();
  };

  rt::RuntimeServices services;
  services.records = std::make_unique<rt::LocalRecords>(tmp / "records");
  rt::LocalRecords* records = services.records.get();
  auto runtime = std::make_unique<rt::Runtime>(rt::RuntimeConfig{}, std::move(services));
  saveValue(*records, "localization", "DE");
  while (records->saver().pending() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  while (!runtime->hasPosted()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(lines.empty()) << "traced on the worker";
  runtime->advance(rt::Micros{0});
  onlyExpected("through the runtime");
  records->saver().wait();
  runtime.reset();
  EXPECT_TRUE(lines.empty()) << "traced twice";

  rt::LocalRecords alone(tmp / "records");
  saveValue(alone, "localization", "DE");
  alone.saver().wait();
  onlyExpected("by wait()");
  {
    rt::LocalRecords ending(tmp / "records");
    saveValue(ending, "localization", "DE");
  }
  onlyExpected("at the end");
}

}  // namespace

#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace rt {

// Writes records on a thread of its own, so that the main thread never waits on a disk's sync.
// Each write is the atomic one of LocalRecord::flush (temporary file, sync, rename), so a kill
// at any moment leaves the old or the new record. Writes go in the order they were asked for; a
// newer one for a file that still waits takes the older one's place, so two quick saves end with
// the last one stored. The worker starts at the first save. Every member but the worker's own
// loop is called on the main thread.
class RecordSaver {
 public:
  // Files waiting at most; a save beyond them waits until the worker has begun one.
  static constexpr size_t kMaxWaiting = 16;
  // Hands work to the main thread (Runtime::poster()); false when refused.
  using Poster = std::function<bool(std::function<void()>)>;

  RecordSaver() = default;
  // finish().
  ~RecordSaver();
  RecordSaver(const RecordSaver&) = delete;
  RecordSaver& operator=(const RecordSaver&) = delete;

  // Failures are traced on the main thread: through `poster` when one is set and takes them,
  // else by the next wait() or finish().
  void setPoster(Poster poster);
  // Replaces `file` with `bytes` (its folder made when missing). After finish() the write is
  // made at once, on the caller.
  void save(std::filesystem::path file, std::string bytes);
  // Returns once every write asked for so far is done.
  void wait();
  // Makes every waiting write, then stops and joins the worker.
  void finish();
  // Writes asked for and not done yet.
  size_t pending() const;

 private:
  struct Write {
    std::filesystem::path file;
    std::string bytes;
  };
  void run();
  void traceUnreported();

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Write> waiting_;
  bool writing_ = false;
  bool stopping_ = false;
  bool finished_ = false;
  Poster poster_;
  std::vector<std::string> unreported_;
  std::thread worker_;
};

// Replaces the record file `file` with `bytes` atomically, making its folder when missing. On
// failure false, with the reason (the trace's line) in `error`. Safe on any thread.
bool writeRecordFile(const std::filesystem::path& file, std::string_view bytes, std::string& error);

}  // namespace rt

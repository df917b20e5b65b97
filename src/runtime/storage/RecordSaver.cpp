/*
 * Queues record writes and carries them out on one worker thread. The mutex guards the queue, the
 * flags, the poster and the unreported failures, but is released during disk work and tracing. One
 * condition variable serves the idle worker, a save waiting for room, and wait().
 */
#include "runtime/storage/RecordSaver.h"

#include <algorithm>
#include <system_error>

#include "runtime/Trace.h"
#include "runtime/storage/Storage.h"

namespace rt {

RecordSaver::~RecordSaver() { finish(); }

void RecordSaver::setPoster(Poster poster) {
  std::lock_guard lock(mutex_);
  poster_ = std::move(poster);
}

void RecordSaver::save(std::filesystem::path file, std::string bytes) {
  std::unique_lock lock(mutex_);
  if (finished_) {
    lock.unlock();
    std::string error;
    if (!writeRecordFile(file, bytes, error)) trace(error);
    return;
  }
  // A replaced write keeps its place: with a and b waiting, a new save of a still goes before b. A
  // write already begun has left the queue, so a save of that file is queued again.
  auto same = std::find_if(waiting_.begin(), waiting_.end(), [&](const Write& w) { return w.file == file; });
  if (same != waiting_.end()) {
    same->bytes = std::move(bytes);
    return;
  }
  changed_.wait(lock, [&] { return waiting_.size() < kMaxWaiting; });
  waiting_.push_back({std::move(file), std::move(bytes)});
  if (!worker_.joinable()) worker_ = std::thread([this] { run(); });
  changed_.notify_all();
}

void RecordSaver::run() {
  std::unique_lock lock(mutex_);
  while (true) {
    changed_.wait(lock, [&] { return stopping_ || !waiting_.empty(); });
    if (waiting_.empty()) return;  // stopping, with nothing left to write
    Write write = std::move(waiting_.front());
    waiting_.pop_front();
    // Set under the same lock as the pop, so wait() cannot see an empty queue while a write is in
    // hand.
    writing_ = true;
    changed_.notify_all();  // room for a save that waits
    lock.unlock();
    std::string error;
    const bool written = writeRecordFile(write.file, write.bytes, error);
    lock.lock();
    // The trace is the main thread's: the failure is handed over as text, never traced here.
    if (!written) {
      Poster poster = poster_;
      lock.unlock();
      // The error is captured by copy, so it can still be stored when the poster refuses it.
      // writing_ stays true until then, so a wait() that follows finds the failure listed.
      const bool posted = poster && poster([error] { trace(error); });
      lock.lock();
      if (!posted) unreported_.push_back(std::move(error));
    }
    writing_ = false;
    changed_.notify_all();
  }
}

void RecordSaver::wait() {
  {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return waiting_.empty() && !writing_; });
  }
  traceUnreported();
}

void RecordSaver::finish() {
  {
    std::lock_guard lock(mutex_);
    if (finished_) return;
    finished_ = stopping_ = true;
  }
  // Joined without the lock, which the worker needs to drain the queue. A repeated call returns
  // early above.
  changed_.notify_all();
  if (worker_.joinable()) worker_.join();
  traceUnreported();
}

size_t RecordSaver::pending() const {
  std::lock_guard lock(mutex_);
  return waiting_.size() + (writing_ ? 1 : 0);
}

void RecordSaver::traceUnreported() {
  std::vector<std::string> lines;
  {
    std::lock_guard lock(mutex_);
    // Taken out under the lock and traced after it is released.
    lines.swap(unreported_);
  }
  for (const std::string& line : lines) trace(line);
}

bool writeRecordFile(const std::filesystem::path& file, std::string_view bytes, std::string& error) {
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  if (ec) {
    error = "storage: cannot write " + file.string() + " (directory: " + ec.message() + ")";
    return false;
  }
  return writeFileAtomically(file, bytes, error);
}

}  // namespace rt

/*
 * Runs picture decodes and file writes one at a time, in the order they were queued, on a single
 * worker thread. Each request goes through Core::enqueue, which numbers the job, marks it live and
 * keeps its handler back. The worker in run() takes the job, does the slow part without the lock,
 * and passes a closure with the result to deliverLocked. That closure calls complete(), which runs
 * the handler if the number is still live. Results finished before a poster is set wait in
 * `undelivered`.
 */
#include "backend/images/SdlImageCodec.h"

#include <SDL.h>
#include <SDL_image.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <unordered_map>
#include <thread>
#include <variant>

#include "runtime/Runtime.h"
#include "runtime/storage/Storage.h"

namespace backend {
namespace {

struct Decode {
  std::string bytes;
  rt::FileBeneath file;
  // Applies only with `fromFile`; bytes given in memory are not measured against it.
  size_t maxBytes = 0;
  bool fromFile = false;
  int fitSide = rt::ImageCodec::kMaxSide;
};
struct Write {
  rt::BitmapDataPtr bitmap;  // encoded as PNG, unless `raw`
  rt::FileBeneath file;
  bool raw = false;  // `bytes` written as they are
  std::string bytes;
  size_t maxBytes = 0;  // of the PNG
};
struct Job {
  rt::ImageJobId id = 0;
  std::variant<Decode, Write> work;
};
using Handler = std::variant<rt::DecodeHandler, rt::WriteHandler>;
using Result = std::variant<rt::DecodedImage, std::string>;

}  // namespace

struct SdlImageCodec::Core {
  // Main thread only. The handlers stay here, never on the worker, so that whatever they hold
  // is let go on the main thread, and a result the worker hands over carries only data.
  std::unordered_map<rt::ImageJobId, Handler> handlers;

  // Shared with the worker, under `mutex`.
  mutable std::mutex mutex;
  std::condition_variable wake;
  std::deque<Job> queue;
  std::set<rt::ImageJobId> live;  // started, handler not run, not cancelled
  std::vector<std::function<void()>> undelivered;
  Poster poster;
  rt::ImageJobId nextId = 1;
  bool stopping = false;

  // The caller holds `mutex`. The poster must queue the closure, not run it in place: complete()
  // locks the same mutex, which is not recursive.
  void deliverLocked(std::function<void()> fn) {
    if (poster) poster(std::move(fn));
    else undelivered.push_back(std::move(fn));
  }

  // Main thread: the handler runs only if the job is still wanted.
  void complete(rt::ImageJobId id, const Result& result) {
    {
      std::lock_guard lock(mutex);
      // The erase is also the test: a cancelled job is no longer in `live`, so it gives 0. The
      // lock ends with this block, so a handler may start or cancel jobs itself.
      if (live.erase(id) == 0) return;
    }
    auto it = handlers.find(id);
    if (it == handlers.end()) return;
    // Moved out before the call, since a handler that starts a job inserts into `handlers` and may
    // invalidate `it`.
    Handler handler = std::move(it->second);
    handlers.erase(it);
    if (auto* decoded = std::get_if<rt::DecodedImage>(&result)) {
      if (auto& done = std::get<rt::DecodeHandler>(handler)) done(*decoded);
    } else if (auto& done = std::get<rt::WriteHandler>(handler)) {
      done(std::get<std::string>(result));
    }
  }

  void run(const std::weak_ptr<Core>& self) {
    // SDL keeps an error text per thread; a thread it did not start frees it only this way.
    struct SdlThreadData {
      ~SdlThreadData() { SDL_TLSCleanup(); }
    } sdlThreadData;
    for (;;) {
      Job job;
      {
        std::unique_lock lock(mutex);
        wake.wait(lock, [&] { return stopping || !queue.empty(); });
        // Stopping wins over a filled queue: jobs not yet begun are dropped.
        if (stopping) return;
        job = std::move(queue.front());
        queue.pop_front();
        // Cancelled while queued, so the work is skipped. A cancel that comes later is caught in
        // complete().
        if (!live.count(job.id)) continue;
      }
      Result result;
      if (auto* d = std::get_if<Decode>(&job.work)) {
        rt::DecodedImage image;
        std::optional<std::string> bytes = std::move(d->bytes);
        if (d->fromFile) bytes = rt::readBeneath(d->file, d->maxBytes, image.error);
        // When the read gave nothing, `image` goes out as it is, with the error from readBeneath.
        if (bytes) image = decodePicture(*bytes, d->fitSide);
        result = std::move(image);
      } else {
        auto& w = std::get<Write>(job.work);
        std::string error = w.raw || w.bitmap ? "" : "no picture";
        std::string bytes = w.raw ? std::move(w.bytes) : w.bitmap ? encodePng(*w.bitmap, error) : "";
        // Raw writes leave `maxBytes` at 0, so without the `raw` test any non-empty one would be
        // refused. A PNG of exactly `maxBytes` passes.
        if (error.empty() && !w.raw && bytes.size() > w.maxBytes)
          error = "a PNG of " + std::to_string(bytes.size()) + " bytes, over the " + std::to_string(w.maxBytes) +
                  " its reader takes";
        // The folders are checked here, as the file is written, not earlier on another thread.
        if (error.empty() && !rt::writeBeneath(w.file, bytes, error)) error = "cannot write " + error;
        // An empty string tells the handler that the write succeeded.
        result = std::move(error);
      }
      std::lock_guard lock(mutex);
      if (stopping) return;
      deliverLocked([self, id = job.id, result = std::move(result)] {
        if (auto core = self.lock()) core->complete(id, result);
      });
    }
  }

  // Main thread.
  rt::ImageJobId enqueue(std::variant<Decode, Write> work, Handler done) {
    // One lock covers both `live` and `queue`: a worker that saw the job before its number was
    // live would take it for cancelled.
    std::lock_guard lock(mutex);
    rt::ImageJobId id = nextId++;
    live.insert(id);
    handlers.emplace(id, std::move(done));
    queue.push_back(Job{id, std::move(work)});
    wake.notify_one();
    return id;
  }

  std::thread worker;
};

SdlImageCodec::SdlImageCodec() : core_(std::make_shared<Core>()) {
  // The thread uses a plain pointer to the core, which stays valid because the destructor joins
  // before `core_` is released.
  core_->worker = std::thread([core = core_.get(), weak = std::weak_ptr<Core>(core_)] { core->run(weak); });
}

SdlImageCodec::~SdlImageCodec() {
  {
    std::lock_guard lock(core_->mutex);
    core_->stopping = true;
    core_->live.clear();
    core_->wake.notify_all();
  }
  core_->worker.join();
  core_->handlers.clear();
}

void SdlImageCodec::attach(rt::Runtime& runtime) { setPoster(runtime.poster()); }

void SdlImageCodec::setPoster(Poster poster) {
  // Held across the whole handover, so the backlog is posted ahead of any newer result.
  std::lock_guard lock(core_->mutex);
  core_->poster = std::move(poster);
  if (!core_->poster) return;
  for (auto& fn : core_->undelivered) core_->poster(std::move(fn));
  core_->undelivered.clear();
}

rt::ImageJobId SdlImageCodec::decode(std::string bytes, int fitSide, rt::DecodeHandler done) {
  return core_->enqueue(Decode{std::move(bytes), {}, 0, false, fitSide}, std::move(done));
}

rt::ImageJobId SdlImageCodec::decodeFile(rt::FileBeneath file, size_t maxBytes, int fitSide, rt::DecodeHandler done) {
  return core_->enqueue(Decode{{}, std::move(file), maxBytes, true, fitSide}, std::move(done));
}

rt::ImageJobId SdlImageCodec::writePng(rt::BitmapDataPtr bitmap, rt::FileBeneath file, size_t maxBytes,
                                       rt::WriteHandler done) {
  return core_->enqueue(Write{std::move(bitmap), std::move(file), false, {}, maxBytes}, std::move(done));
}

rt::ImageJobId SdlImageCodec::writeFile(rt::FileBeneath file, std::string bytes, rt::WriteHandler done) {
  return core_->enqueue(Write{nullptr, std::move(file), true, std::move(bytes)}, std::move(done));
}

// The job itself stays in the queue until the worker reaches it and skips it. A finished or
// unknown number changes nothing.
void SdlImageCodec::cancel(rt::ImageJobId id) {
  {
    std::lock_guard lock(core_->mutex);
    core_->live.erase(id);
  }
  core_->handlers.erase(id);
}

// Counts jobs queued, in work, or finished with their handler not yet run.
size_t SdlImageCodec::pending() const {
  std::lock_guard lock(core_->mutex);
  return core_->live.size();
}

}  // namespace backend

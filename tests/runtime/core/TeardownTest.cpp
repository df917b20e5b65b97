/*
 * Exercises the shutdown of posted work, first on a bare queue and then through a whole runtime.
 * Closures capture a shared_ptr, so its use count shows how many of them are still alive. The
 * codec receives a poster from the runtime, its worker posts through it until the codec's
 * destructor stops the thread, and the destructor then posts once more and records whether that
 * post was taken.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "runtime/PostQueue.h"
#include "runtime/Runtime.h"

namespace rt {
namespace {

TEST(PostQueue, RefusesOnceClosedAndHandsBackWhatWaited) {
  PostQueue q;
  auto held = std::make_shared<int>(0);
  std::string log;
  EXPECT_TRUE(q.post([&log, held] { log += "a"; }));
  EXPECT_TRUE(q.post([&log] { log += "b"; }));
  for (auto& fn : q.take()) fn();
  EXPECT_EQ(log, "ab");
  EXPECT_TRUE(q.empty());

  EXPECT_TRUE(q.post([&log, held] { log += "waited"; }));
  std::vector<std::function<void()>> left = q.close();
  EXPECT_EQ(left.size(), 1u);
  EXPECT_FALSE(q.post([&log, held] { log += "late"; }));
  // One count is `held` itself, the other the closure in `left`. The closure run earlier gave up
  // its copy when the vector from take() went away.
  EXPECT_EQ(held.use_count(), 2) << "a refused closure is let go at once, the waiting one is the caller's";
  left.clear();
  EXPECT_EQ(held.use_count(), 1);
  EXPECT_TRUE(q.take().empty());
  EXPECT_EQ(log, "ab") << "nothing posted after the close runs";
}

// A picture codec whose worker posts as fast as it can until it is stopped, and posts once more
// while it is being stopped: the runtime's end must meet it mid-post.
class PostingCodec : public ImageCodec {
 public:
  explicit PostingCodec(std::shared_ptr<int> held) : held_(std::move(held)) {}
  ~PostingCodec() override {
    stop_ = true;
    // The worker must be joined first: it calls poster_ too, and the last post and the reset below
    // need the codec to themselves.
    if (worker_.joinable()) worker_.join();
    if (poster_) lastPostTaken_ = poster_([held = held_] {});
    poster_ = nullptr;
  }
  void start(Runtime::Poster poster) {
    // Set before the thread exists, because the worker calls poster_ without a lock.
    poster_ = std::move(poster);
    worker_ = std::thread([this] {
      while (!stop_) {
        if (poster_([held = held_] {})) ++posted_;
        std::this_thread::yield();
      }
    });
  }
  ImageJobId decode(std::string, int, DecodeHandler) override { return 0; }
  ImageJobId decodeFile(FileBeneath, size_t, int, DecodeHandler) override { return 0; }
  ImageJobId writePng(BitmapDataPtr, FileBeneath, size_t, WriteHandler) override { return 0; }
  ImageJobId writeFile(FileBeneath, std::string, WriteHandler) override { return 0; }
  void cancel(ImageJobId) override {}
  size_t pending() const override { return 0; }

  std::atomic<int> posted_{0};
  // Static because the destructor writes it and the test reads it after the codec is gone.
  static inline bool lastPostTaken_ = true;

 private:
  std::shared_ptr<int> held_;
  Runtime::Poster poster_;
  std::atomic<bool> stop_{false};
  std::thread worker_;
};

TEST(RuntimeTeardown, AWorkerPostingWhileTheRuntimeEndsPostsIntoNothing) {
  for (int round = 0; round < 20; ++round) {
    auto held = std::make_shared<int>(0);
    RuntimeServices services;
    auto codec = std::make_unique<PostingCodec>(held);
    PostingCodec* worker = codec.get();
    services.images = std::move(codec);
    auto runtime = std::make_unique<Runtime>(RuntimeConfig{}, std::move(services));
    worker->start(runtime->poster());
    while (worker->posted_ < 50) std::this_thread::yield();
    runtime->advance(Micros(0));
    Runtime::Poster late = runtime->poster();
    // A false left by the round before would satisfy the check below, so the flag starts each
    // round as true.
    PostingCodec::lastPostTaken_ = true;
    runtime.reset();
    EXPECT_FALSE(PostingCodec::lastPostTaken_) << "a post made while the runtime stops its workers is refused";
    EXPECT_EQ(held.use_count(), 1) << "every completion was dropped with the runtime, none kept";
    bool ran = false;
    EXPECT_FALSE(late([&ran] { ran = true; }));
    EXPECT_FALSE(ran);
  }
}

}  // namespace
}  // namespace rt

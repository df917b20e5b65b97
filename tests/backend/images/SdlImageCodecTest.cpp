/*
 * Checks that pictures survive encoding and decoding, that malformed or oversized bytes are
 * refused with a telling error, and that the codec's background jobs report back in the right way.
 * The first two tests call the codec functions directly. The other two go through a codec object:
 * its work happens on another thread, finished jobs reach the poster as closures, and a handler
 * runs when the test calls such a closure. Those tests therefore share state between threads
 * behind a mutex, and they must keep that state alive longer than the codec.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <condition_variable>
#include <mutex>
#include <random>
#include <thread>

#include "backend/images/SdlImageCodec.h"

namespace backend {
namespace {

namespace fs = std::filesystem;

// Cells are 4 pixels wide and high: (0,0) gives 0 and is half-transparent green, (4,0) gives 1 and
// is red, (4,4) gives 2 and is green again. Mixing opaque and translucent cells makes a wrong
// alpha conversion show.
rt::BitmapDataPtr checker(int w, int h) {
  std::vector<uint32_t> px(size_t(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) px[size_t(y) * w + x] = ((x / 4 + y / 4) % 2) ? 0xFFFF0000u : 0x80004000u;  // red; half-alpha green, premultiplied
  return std::make_shared<rt::BitmapData>(w, h, std::move(px));
}

// The random suffix keeps runs going on at the same time out of each other's files. The destructor
// removes the whole tree, so a test that stops at a failed ASSERT leaves nothing behind either.
struct Dir {
  fs::path path = fs::temp_directory_path() / ("sudsy-codec-" + std::to_string(std::random_device{}()));
  Dir() { fs::create_directories(path); }
  ~Dir() { fs::remove_all(path); }
};

// The temporary stream closes at the end of the statement, so the file is complete before a job is
// queued that reads it. The directory must exist already.
void write(const fs::path& f, const std::string& bytes) { std::ofstream(f, std::ios::binary) << bytes; }

TEST(SdlImageCodec, PngRoundTripKeepsPixelsAndAlpha) {
  std::string error;
  auto original = checker(12, 8);
  std::string png = encodePng(*original, error);
  ASSERT_TRUE(error.empty()) << error;
  int w = 0, h = 0;
  ASSERT_TRUE(pictureSize(png, w, h));
  EXPECT_EQ(w, 12);
  EXPECT_EQ(h, 8);
  rt::DecodedImage back = decodePicture(png);
  ASSERT_TRUE(back.bitmap) << back.error;
  // PNG stores straight alpha, so the premultiplied pixels are converted both ways. Green 0x40 at
  // alpha 0x80 becomes 127 or 128 and must round back to exactly 0x40.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 12; ++x) EXPECT_EQ(back.bitmap->pixel(x, y), original->pixel(x, y)) << x << "," << y;
}

TEST(SdlImageCodec, RefusesWhatIsNotASmallPngOrJpeg) {
  std::string error;
  std::string png = encodePng(*checker(4, 4), error);
  // A header that announces 5000 x 5000 pixels is refused before anything is decoded.
  std::string huge = png;
  // Width and height are big-endian numbers at bytes 16 and 20, after the 8-byte signature and the
  // chunk's length and type. 0x1388 is 5000. The chunk's checksum is left as it was, yet the error
  // expected is the one about size.
  huge[16] = 0, huge[17] = 0, huge[18] = 0x13, huge[19] = static_cast<char>(0x88);
  huge[20] = 0, huge[21] = 0, huge[22] = 0x13, huge[23] = static_cast<char>(0x88);
  struct Case {
    const char* what;
    std::string bytes;
    const char* error;
  };
  // The first 33 bytes of a PNG are its signature and the whole header chunk (8 + 25), and the
  // last 12 are the end chunk. The overlong chunk announces 0xd60d = 54797 bytes but only 4
  // follow; its explicit length of 12 keeps the zero bytes. Plain literals end at their first
  // zero, so the last case is just FF D8 FF E0.
  const Case cases[] = {
      {"empty", "", "not a PNG or JPEG"},
      {"text", "<html>404</html>", "not a PNG or JPEG"},
      {"a GIF", "GIF89a\x01\x00\x01\x00", "not a PNG or JPEG"},
      {"huge announced size", huge, "beyond 4096"},
      {"cut after the header", png.substr(0, 40), "does not decode"},
      // The PNG reader would read on past the end of the bytes for ever.
      {"a chunk longer than the bytes left", png.substr(0, 33) + std::string("\x00\x00\xd6\x0dIHDR!!!!", 12),
       "cut short"},
      {"no end chunk", png.substr(0, png.size() - 12), "cut short"},
      // SDL_image would read this as the picture it draws.
      {"a JPEG frame header and then a drawing",
       "\xFF\xD8\xFF\xC0\x01\x11\x08\x01\x04\x01\x04\x03<svg xmlns='http://www.w3.org/2000/svg' width='260' "
       "height='260'><rect width='260' height='260'/></svg>",
       "does not decode"},
      {"a JPEG marker with nothing after it", "\xFF\xD8\xFF\xE0\x00\x10JFIF", "not a PNG or JPEG"},
  };
  for (const auto& c : cases) {
    rt::DecodedImage r = decodePicture(c.bytes);
    EXPECT_FALSE(r.bitmap) << c.what;
    EXPECT_NE(r.error.find(c.error), std::string::npos) << c.what << ": " << r.error;
  }
}

TEST(SdlImageCodec, WorksOffTheMainThreadAndDeliversThroughTheRuntime) {
  Dir dir;
  // Deliveries are collected here and run on this thread, as the runtime would run them.
  std::mutex mutex;
  std::condition_variable arrived;
  std::vector<std::function<void()>> delivered;
  SdlImageCodec codec;
  codec.setPoster([&](std::function<void()> fn) {
    std::lock_guard lock(mutex);
    delivered.push_back(std::move(fn));
    arrived.notify_all();
  });
  std::string error;
  std::string png = encodePng(*checker(6, 6), error);
  write(dir.path / "ok.png", png);
  // A valid picture with 2000 bytes behind it, against a limit of 100 bytes over the picture's
  // size: only the limit can be the reason to refuse it.
  write(dir.path / "big.png", png + std::string(2000, '\0'));
  fs::create_symlink(dir.path / "ok.png", dir.path / "link.png");

  // Needs no lock, because the handlers run on this thread, inside the loop below that empties the
  // deliveries.
  std::vector<std::string> results;
  // The name is copied into each handler, as the handler runs long after this call has returned.
  auto record = [&](const std::string& name) {
    return [&results, name](const rt::DecodedImage& r) {
      results.push_back(name + ":" + (r.bitmap ? std::to_string(r.bitmap->width()) : r.error));
    };
  };
  codec.decode(png, rt::ImageCodec::kMaxSide, record("bytes"));
  codec.decodeFile({dir.path, "ok.png"}, 1 << 20, rt::ImageCodec::kMaxSide, record("file"));
  codec.decodeFile({dir.path, "big.png"}, png.size() + 100, rt::ImageCodec::kMaxSide, record("big"));
  codec.decodeFile({dir.path, "link.png"}, 1 << 20, rt::ImageCodec::kMaxSide, record("link"));
  codec.decodeFile({dir.path, "none.png"}, 1 << 20, rt::ImageCodec::kMaxSide, record("none"));
  rt::ImageJobId cancelled = codec.decode(png, rt::ImageCodec::kMaxSide, record("cancelled"));
  codec.cancel(cancelled);
  std::vector<std::string> written;
  codec.writePng(checker(3, 5), {dir.path, "sub/out.png"}, 1 << 20, [&](const std::string& e) { written.push_back("png:" + e); });
  codec.writeFile({dir.path, "rec/info.jsn"}, "the picture's record",
                  [&](const std::string& e) { written.push_back("record:" + e); });
  EXPECT_TRUE(results.empty()) << "nothing is handed back inside the call";

  {
    std::unique_lock lock(mutex);
    // Five decodes and two writes make seven. The cancelled job may add an eighth, hence "at
    // least".
    ASSERT_TRUE(arrived.wait_for(lock, std::chrono::seconds(10), [&] { return delivered.size() >= 7; }));
  }
  EXPECT_EQ(codec.pending(), 7u) << "a job counts until its handler ran; a cancelled one not at all";
  // The cancelled job may have been posted before its cancel came; its delivery then does nothing.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // The batch is swapped out and run after the lock is released, so the poster can take the mutex
  // meanwhile. The short wait lets the loop look at the pending count again even when nothing new
  // arrives.
  while (codec.pending() > 0 && std::chrono::steady_clock::now() < until) {
    std::vector<std::function<void()>> batch;
    {
      std::unique_lock lock(mutex);
      arrived.wait_for(lock, std::chrono::milliseconds(10), [&] { return !delivered.empty(); });
      batch.swap(delivered);
    }
    for (auto& fn : batch) fn();
  }
  EXPECT_EQ(codec.pending(), 0u);
  ASSERT_EQ(results.size(), 5u);
  EXPECT_EQ(results[0], "bytes:6");
  EXPECT_EQ(results[1], "file:6");
  EXPECT_NE(results[2].find("larger than"), std::string::npos) << results[2];
  EXPECT_EQ(results[3], "link:is a symbolic link");
  EXPECT_EQ(results[4], "none:missing");
  // An empty error means success, so each entry is the bare prefix. Neither "sub" nor "rec"
  // existed before the writes.
  EXPECT_EQ(written, (std::vector<std::string>{"png:", "record:"})) << "in the order they were asked for";
  std::ifstream recordFile(dir.path / "rec" / "info.jsn", std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(recordFile)), {}), "the picture's record");
  std::ifstream in(dir.path / "sub" / "out.png", std::ios::binary);
  std::string out((std::istreambuf_iterator<char>(in)), {});
  int w = 0, h = 0;
  ASSERT_TRUE(pictureSize(out, w, h));
  EXPECT_EQ(w, 3);
  EXPECT_EQ(h, 5);
}

// What a handler holds is let go on the main thread, also for the job the worker has in hand
// when the codec stops: the worker hands over results, never the handlers.
TEST(SdlImageCodec, StoppingLetsGoOfHandlersOnTheMainThreadOnly) {
  std::string error;
  const std::string png = encodePng(*checker(512, 512), error);
  ASSERT_TRUE(error.empty()) << error;
  // Its destructor notes the thread on which the last reference to a handler's capture went away.
  struct Note {
    std::shared_ptr<std::vector<std::thread::id>> threads;
    std::shared_ptr<std::mutex> mutex;
    ~Note() {
      if (!threads) return;
      std::lock_guard lock(*mutex);
      threads->push_back(std::this_thread::get_id());
    }
  };
  // Which job the worker has in hand at the stop depends on timing, so several rounds are tried.
  // The thread list, its mutex and the counter are declared outside the codec's block because they
  // are used until the codec is gone.
  for (int round = 0; round < 5; ++round) {
    auto threads = std::make_shared<std::vector<std::thread::id>>();
    auto mutex = std::make_shared<std::mutex>();
    std::atomic<int> posts{0};
    {
      SdlImageCodec codec;
      codec.setPoster([&posts](std::function<void()>) { ++posts; });  // delivered nowhere: dropped
      for (int i = 0; i < 20; ++i) {
        // The local reference ends with each pass of the loop; from then on the note lives only as
        // long as the handler that captured it.
        auto note = std::make_shared<Note>();
        note->threads = threads;
        note->mutex = mutex;
        codec.decode(png, rt::ImageCodec::kMaxSide, [note](const rt::DecodedImage&) {});
      }
      while (posts == 0) std::this_thread::yield();  // the worker is on the second job, or later
    }
    std::lock_guard lock(*mutex);
    // All 20 must be released once the codec is destroyed, whether their job was done, under way
    // or still queued.
    EXPECT_EQ(threads->size(), 20u);
    for (auto id : *threads) EXPECT_EQ(id, std::this_thread::get_id()) << "a handler let go on the worker";
  }
}

}  // namespace
}  // namespace backend

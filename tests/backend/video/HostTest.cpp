/*
 * Runs the host's real loop on a headless window and checks that it sleeps between frames, ends
 * when the window is closed, and saves screenshots with the right colours. The fixture joins a
 * runtime, the shared text metrics and a host, and puts one still blue rectangle on the stage.
 * Tests then step the loop, run it to its end or ask for a screenshot.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <SDL_image.h>

#include <chrono>
#include <filesystem>

#include "BackendTestSupport.h"
#include "backend/video/Host.h"
#include "runtime/Trace.h"

namespace backend {
namespace {

// Adds user and system time of the whole process, so time spent waiting does not count.
double cpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

class HostLoop : public ::testing::Test {
 protected:
  HostLoop() : runtime({}, {}) {
    test::useOffscreenVideo();
    rt::TextField::setMetrics(&test::sharedMetrics());
    WindowOptions o;
    o.headless = true;
    host = std::make_unique<Host>(runtime, test::sharedMetrics(), o);
    runtime.stage().addChild(test::clipWith("still", rt::VectorArt::filledRect({0, 0, 300, 200}, {0, 90, 200, 255})));
  }
  ~HostLoop() override {
    // The host was built on the runtime and the metrics, so it goes first, while both are still in
    // place.
    host.reset();
    rt::TextField::setMetrics(nullptr);
  }

  rt::Runtime runtime;
  std::unique_ptr<Host> host;
};

// The loop waits in SDL for the next frame instead of spinning: a still screen costs little
// processor time, while the runtime's clock follows the real one.
TEST_F(HostLoop, AStillScreenSleepsBetweenFrames) {
  int frames = 0;
  runtime.frames().addEventListener(rt::Event::ENTER_FRAME, "count", [&](rt::Event&) { ++frames; });
  auto start = std::chrono::steady_clock::now();
  double cpu0 = cpuSeconds();
  while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(400)) host->step();
  double cpu = cpuSeconds() - cpu0;
  EXPECT_LT(cpu, 0.15) << "a busy loop would use the whole 0.4 s";
  // Between 8 and 14 frames in 0.4 s means 20 to 35 per second.
  EXPECT_GE(frames, 8);
  EXPECT_LE(frames, 14);
  EXPECT_EQ(host->renderer().composedFrames(), 1u) << "only the first frame had anything new";
}

TEST_F(HostLoop, RunsUntilTheWindowIsClosed) {
  std::string log;
  runtime.app().addEventListener(rt::Event::EXITING, "log", [&](rt::Event&) { log += "exiting "; });
  // run() blocks until the loop ends, so the close event has to be queued from inside it.
  runtime.juggler().delayedCall(rt::Millis(100), [] {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&e);
  });
  host->run();
  EXPECT_EQ(log, "exiting ");
  EXPECT_GE(runtime.now(), rt::Millis(100));
}

TEST_F(HostLoop, ScreenshotsMatchWhatTheWindowShows) {
  auto path = std::filesystem::temp_directory_path() / "sudsy-video-host-shot.png";
  ASSERT_EQ(host->screenshot(path.string()), "");
  SdlSurfacePtr shot(IMG_Load(path.string().c_str()));
  ASSERT_TRUE(shot);
  SdlSurfacePtr argb(SDL_ConvertSurfaceFormat(shot.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  // The pitch is in bytes, hence the division by 4 for 32-bit pixels. The mask drops alpha.
  auto at = [&](int x, int y) { return static_cast<uint32_t*>(argb->pixels)[y * argb->pitch / 4 + x] & 0xFFFFFF; };
  // Inside the 300 x 200 rectangle: 0, 90, 200 is 00, 5A, C8 in hex. The next point lies to its
  // right, on the white background.
  EXPECT_EQ(at(150, 100), 0x005AC8u);
  EXPECT_EQ(at(400, 100), 0xFFFFFFu);
  std::filesystem::remove(path);
  EXPECT_EQ(host->screenshot("/nonexistent-dir/x.png").rfind("cannot write /nonexistent-dir/x.png", 0), 0u);
}

}  // namespace
}  // namespace backend

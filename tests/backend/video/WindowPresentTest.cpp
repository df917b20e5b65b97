#include <SDL.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "BackendTestSupport.h"
#include "backend/video/Host.h"

// Last: Xlib's macros (None, Bool, Status) would break what follows them.
#include <SDL_syswm.h>
#include <X11/Xutil.h>

// A real X window (Xvfb, with whatever GL the machine has: Mesa's software GL keeps the back
// buffer and copies rectangles to the window) shows, pixel for pixel, what the stage composed
// whole looks like, frame after frame of movement and after a resize.
namespace backend {
namespace {

using test::clipWith;

// An Xvfb of its own on a free display, ended with the test.
class Xvfb {
 public:
  Xvfb() {
    int fds[2];
    if (pipe(fds) != 0) return;
    std::string fd = std::to_string(fds[1]);
    pid_ = fork();
    if (pid_ == 0) {
      // Never outlives the test, and never holds its output open.
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      close(fds[0]);
      int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      dup2(null, 2);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp", nullptr);
      _exit(127);
    }
    close(fds[1]);
    char buf[16] = {};
    ssize_t n = pid_ > 0 ? read(fds[0], buf, sizeof buf - 1) : 0;
    close(fds[0]);
    if (n > 0) display_ = ":" + std::string(buf, static_cast<size_t>(n) - (buf[n - 1] == '\n' ? 1 : 0));
  }
  ~Xvfb() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = 0;
  std::string display_;
};

class WindowPresent : public ::testing::Test {
 protected:
  void SetUp() override {
    if (xvfb.display().empty()) GTEST_SKIP() << "no Xvfb to open a window on";
    setenv("DISPLAY", xvfb.display().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    // Over the offscreen driver a headless host may have set in this process.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_OVERRIDE);
    // The display is announced as it starts listening; a first connection may still be early,
    // by seconds on a loaded machine under a sanitizer (SDL then finds no X11 at all).
    for (int i = 0; i < 500; ++i) {
      if (Display* d = XOpenDisplay(nullptr)) {
        XCloseDisplay(d);
        break;
      }
      usleep(20'000);
    }
    rt::TextField::setMetrics(&test::sharedMetrics());
    WindowOptions options;
    options.width = 640;
    options.height = 384;
    host = std::make_unique<Host>(runtime, test::sharedMetrics(), options);
  }
  void TearDown() override {
    host.reset();
    rt::TextField::setMetrics(nullptr);
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    unsetenv("SDL_VIDEODRIVER");
  }

  // RGB pixels that differ between the X window and the stage composed whole.
  size_t differing(int& width, int& height) {
    SDL_Renderer* r = host->window().sdlRenderer();
    host->window().outputSize(width, height);
    SDL_Texture* whole = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    EXPECT_TRUE(whole) << SDL_GetError();
    if (!whole) return SIZE_MAX;
    std::vector<uint32_t> expected(static_cast<size_t>(width) * height);
    SDL_Texture* previous = SDL_GetRenderTarget(r);
    SDL_SetRenderTarget(r, whole);
    host->renderer().setDropHidden(false);
    host->renderer().draw(runtime.stage(), width, height);
    host->renderer().setDropHidden(true);
    SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, expected.data(), width * 4);
    SDL_SetRenderTarget(r, previous);
    SDL_DestroyTexture(whole);

    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(host->window().sdlWindow(), &info) || info.subsystem != SDL_SYSWM_X11) {
      ADD_FAILURE() << "not an X window: " << SDL_GetError();
      return SIZE_MAX;
    }
    Display* display = info.info.x11.display;
    XSync(display, False);
    XImage* image = XGetImage(display, info.info.x11.window, 0, 0, width, height, AllPlanes, ZPixmap);
    EXPECT_TRUE(image);
    if (!image) return SIZE_MAX;
    size_t n = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        n += (XGetPixel(image, x, y) & 0xFFFFFF) != (expected[size_t(y) * width + x] & 0xFFFFFF);
    XDestroyImage(image);
    return n;
  }

  Xvfb xvfb;
  rt::Runtime runtime{{}, {}};
  std::unique_ptr<Host> host;
};

TEST_F(WindowPresent, TheWindowShowsEveryFrameAsComposedWhole) {
  auto ground = clipWith("ground", rt::VectorArt::filledRect({0, 0, 1280, 768}, {120, 190, 240, 255}));
  auto card = clipWith("card", rt::VectorArt::filledRect({0, 0, 500, 300}, {250, 250, 240, 255}));
  card->setX(300);
  card->setY(200);
  auto fading = clipWith("fading", rt::VectorArt::filledRect({0, 0, 160, 160}, {230, 40, 40, 255}));
  fading->setAlpha(0.6);
  auto edge = clipWith("edge", rt::VectorArt::filledRect({0, 0, 120, 120}, {30, 160, 60, 255}));
  for (auto& c : {ground, card, fading, edge}) runtime.stage().addChild(c);

  host->runFor(std::chrono::milliseconds(300));
  int w = 0, h = 0;
  ASSERT_EQ(differing(w, h), 0u) << "the first frames";
  int partial = 0;
  for (int step = 1; step <= 8; ++step) {
    fading->setX(100 + 70 * step);
    fading->setY(150 + 20 * step);
    edge->setX(1200 - 15 * step);
    edge->setY(-40 + 10 * step);
    host->runFor(std::chrono::milliseconds(60));
    partial += !host->renderer().lastDamage().full;
    ASSERT_EQ(differing(w, h), 0u) << "step " << step;
  }
  if (host->renderer().windowCopy().keepsBackBuffer()) {
    EXPECT_GT(partial, 4) << "frames should move only what changed to the window";
    EXPECT_LT(host->renderer().windowCopy().lastPresentedPixels(), int64_t{w} * h / 2);
  }

  SDL_SetWindowSize(host->window().sdlWindow(), 500, 300);
  host->runFor(std::chrono::milliseconds(400));
  fading->setX(50);
  host->runFor(std::chrono::milliseconds(100));
  ASSERT_EQ(differing(w, h), 0u) << "after a resize";
  EXPECT_EQ(w, 500);
  EXPECT_EQ(h, 300);
}

}  // namespace
}  // namespace backend

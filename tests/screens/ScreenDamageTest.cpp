#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "HeadlessGame.h"

// Damage-tracked frames against the same frames composed whole, pixel for pixel, over real
// screens that move: no pixel the damage missed may survive.
namespace screens {
namespace {

const backend::PangoTextMetrics& metrics() {
  static backend::PangoTextMetrics m;
  return m;
}

constexpr int kW = 1280, kH = 768;

// Up to the start page, its bubbles and sparkles moving.
const char* kToStartPage = "wait 5000\nwait 1600\nexpect-label startpage\n";

// Level 1's first stage done, the sponge of the second taken from the panel.
const char* kToFirstRub = R"(wait 5000
wait 1600
click playscreen.playBut
wait 1900
click level1Mc
expect-label level1
wait 1500
drag panel001.ic01 dust022
wait 600
drag dust022.hit01 dust022.hit02
wait 1000
drag dust022 scene1.binmat
wait 600
drag ic001 dust021
wait 600
drag dust021.hit01 dust021.hit02
wait 1000
drag dust021 trash01
wait 600
drag ic001 dust023
wait 600
drag dust023.hit01 dust023.hit02
wait 1000
drag dust023 trash01
wait 2200
click panel001.ic02
)";

class ScreenDamage : public ::testing::Test {
 protected:
  ScreenDamage() : game(metrics()) {
    whole = SDL_CreateTexture(game.sdl(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, kW, kH);
  }
  ~ScreenDamage() override {
    if (whole) SDL_DestroyTexture(whole);
  }

  std::vector<uint32_t> read(SDL_Texture* t) {
    std::vector<uint32_t> px(static_cast<size_t>(kW) * kH);
    SDL_SetRenderTarget(game.sdl(), t);
    EXPECT_EQ(SDL_RenderReadPixels(game.sdl(), nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), kW * 4), 0);
    SDL_SetRenderTarget(game.sdl(), nullptr);
    return px;
  }

  // For `frames` frames: `step`, advance a frame, then compose the window's target with its
  // damage and a second target whole, and compare them; every tenth frame, the window too.
  void compareFrames(int frames, const std::function<void(int)>& step = nullptr) {
    backend::CompositionTarget& tracked = game.renderer().windowTarget();
    for (int i = 0; i < frames; ++i) {
      if (step) step(i);
      game.frame();
      bool toWindow = i % 10 == 0;
      uint64_t composed = game.renderer().composedFrames();
      if (toWindow) game.renderer().compose(game.stage(), kW, kH);
      else game.renderer().update(tracked, game.stage(), kW, kH);
      if (game.renderer().composedFrames() != composed && !game.renderer().lastDamage().full) ++partialFrames;
      if (toWindow) {
        std::vector<uint32_t> shown = read(nullptr), kept = read(tracked.texture());
        ASSERT_TRUE(shown == kept) << "frame " << i << ": the window does not show the composed target";
      }
      SDL_SetRenderTarget(game.sdl(), whole);
      game.renderer().draw(game.stage(), kW, kH);
      SDL_SetRenderTarget(game.sdl(), nullptr);
      std::vector<uint32_t> a = read(tracked.texture()), b = read(whole);
      if (std::memcmp(a.data(), b.data(), a.size() * 4) != 0) {
        size_t first = 0, count = 0;
        for (size_t p = 0; p < a.size(); ++p)
          if (a[p] != b[p] && count++ == 0) first = p;
        FAIL() << "frame " << i << ": " << count << " stale pixels, the first at " << first % kW << ","
               << first / kW << " (" << std::hex << a[first] << " instead of " << b[first] << ")";
      }
    }
  }

  HeadlessGame game;
  SDL_Texture* whole = nullptr;
  int partialFrames = 0;
};

TEST_F(ScreenDamage, StartPage) {
  ASSERT_TRUE(whole) << SDL_GetError();
  game.run(kToStartPage);
  compareFrames(120);
  EXPECT_GT(partialFrames, 60) << "the start page's frames should redraw only what moved";
}

// The sponge rubbed to and fro over the first dirty spot while the bar fills.
TEST_F(ScreenDamage, LevelMidRub) {
  ASSERT_TRUE(whole) << SDL_GetError();
  game.run(kToFirstRub);
  rt::Point c = game.centreOf("clean001");
  game.run("press " + std::to_string(c.x) + " " + std::to_string(c.y) + "\n");
  compareFrames(120, [&](int i) {
    double dx = (i % 20 < 10 ? i % 10 : 10 - i % 10) * 12.0 - 60, dy = (i % 7) * 6.0 - 18;
    game.run("move " + std::to_string(c.x + dx) + " " + std::to_string(c.y + dy) + "\n");
  });
  game.run("release " + std::to_string(c.x) + " " + std::to_string(c.y) + "\n");
  compareFrames(30);
  EXPECT_GT(partialFrames, 30);
}

TEST_F(ScreenDamage, LeaveDialogOpening) {
  ASSERT_TRUE(whole) << SDL_GetError();
  game.run(kToStartPage);
  compareFrames(2);
  game.run("key back\n");
  compareFrames(60);
  game.run("expect-visible stage.leaveui.leave_ui true\nclick stage.leaveui.leave_ui.leaveui_no\n");
  compareFrames(30);
}

}  // namespace
}  // namespace screens

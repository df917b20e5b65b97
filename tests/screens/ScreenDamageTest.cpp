#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <sstream>
#include <string>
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

  static std::string difference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    if (std::memcmp(a.data(), b.data(), a.size() * 4) == 0) return {};
    size_t first = 0, count = 0;
    for (size_t p = 0; p < a.size(); ++p)
      if (a[p] != b[p] && count++ == 0) first = p;
    std::ostringstream out;
    out << count << " stale pixels, the first at " << first % kW << "," << first / kW << " (" << std::hex << a[first]
        << " instead of " << b[first] << ")";
    return out.str();
  }

  // Counts the frame as partial when it drew and not all of it.
  void countPartial(uint64_t composedBefore, int& partial) {
    if (game.renderer().composedFrames() != composedBefore && !game.renderer().lastDamage().full) ++partial;
  }

  // The window drawn straight into (the offscreen driver's back buffer keeps the last frame), or
  // through its target, as where the back buffer's age is unknown.
  void drawIntoBackBuffer(bool on) {
    intoBackBuffer = on;
    game.renderer().setDrawIntoBackBuffer(on);
  }

  // For `frames` frames: `step`, advance a frame, compose and present the window (what players
  // see) and compare it with the same frame composed whole. Every other frame, the window's
  // target (what screenshots read) is brought up to date and compared too: drawn straight into,
  // the window leaves the target to its own damage (over two frames here); through the target,
  // the window already did, so every tenth frame is enough.
  void compareFrames(int frames, const std::function<void(int)>& step = nullptr) {
    backend::CompositionTarget& tracked = game.renderer().windowTarget();
    for (int i = 0; i < frames; ++i) {
      if (step) step(i);
      game.frame();
      uint64_t composed = game.renderer().composedFrames();
      if (game.renderer().compose(game.stage(), kW, kH)) SDL_RenderPresent(game.sdl());
      ASSERT_EQ(game.renderer().drewIntoBackBuffer(), intoBackBuffer) << "frame " << i;
      countPartial(composed, partialShown);
      std::vector<uint32_t> shown = read(nullptr);
      // Every blit, hidden or not: leaving out what is hidden may change no pixel either.
      SDL_SetRenderTarget(game.sdl(), whole);
      game.renderer().setDropHidden(false);
      game.renderer().draw(game.stage(), kW, kH);
      game.renderer().setDropHidden(true);
      SDL_SetRenderTarget(game.sdl(), nullptr);
      std::vector<uint32_t> expected = read(whole);
      std::string wrong = difference(shown, expected);
      ASSERT_TRUE(wrong.empty()) << "frame " << i << ", the window: " << wrong;
      if (intoBackBuffer ? i % 2 == 0 : i % 10 != 0) continue;
      composed = game.renderer().composedFrames();
      game.renderer().update(tracked, game.stage(), kW, kH);
      countPartial(composed, partialKept);
      wrong = difference(read(tracked.texture()), expected);
      ASSERT_TRUE(wrong.empty()) << "frame " << i << ", the target: " << wrong;
    }
  }

  // More than `atLeast` frames redrew only part of the window, and more than half as many of
  // the target's where it has its own damage (it is brought up to date every other frame).
  void expectPartial(int atLeast) {
    EXPECT_GT(partialShown, atLeast) << "the window's frames should redraw only what moved";
    EXPECT_GT(partialKept, atLeast / 2) << "the target's frames should redraw only what moved";
  }

  HeadlessGame game;
  SDL_Texture* whole = nullptr;
  bool intoBackBuffer = true;
  int partialShown = 0, partialKept = 0;
};

TEST_F(ScreenDamage, StartPage) {
  ASSERT_TRUE(whole) << SDL_GetError();
  game.run(kToStartPage);
  compareFrames(120);
  expectPartial(60);
  drawIntoBackBuffer(false);
  compareFrames(60);
  EXPECT_GT(partialShown, 60 + 30) << "through the target too";
}

// The sponge rubbed to and fro over the first dirty spot while the bar fills, the window drawn
// through its target for a while.
TEST_F(ScreenDamage, LevelMidRub) {
  ASSERT_TRUE(whole) << SDL_GetError();
  game.run(kToFirstRub);
  rt::Point c = game.centreOf("clean001");
  game.run("press " + std::to_string(c.x) + " " + std::to_string(c.y) + "\n");
  compareFrames(120, [&](int i) {
    if (i == 50) drawIntoBackBuffer(false);
    if (i == 90) drawIntoBackBuffer(true);
    double dx = (i % 20 < 10 ? i % 10 : 10 - i % 10) * 12.0 - 60, dy = (i % 7) * 6.0 - 18;
    game.run("move " + std::to_string(c.x + dx) + " " + std::to_string(c.y + dy) + "\n");
  });
  game.run("release " + std::to_string(c.x) + " " + std::to_string(c.y) + "\n");
  compareFrames(30);
  expectPartial(30);
}

// Opening with the window drawn straight into, closing through its target.
TEST_F(ScreenDamage, LeaveDialogOpening) {
  ASSERT_TRUE(whole) << SDL_GetError();
  game.run(kToStartPage);
  compareFrames(2);
  game.run("key back\n");
  compareFrames(60);
  drawIntoBackBuffer(false);
  game.run("expect-visible stage.leaveui.leave_ui true\nclick stage.leaveui.leave_ui.leaveui_no\n");
  compareFrames(30);
}

}  // namespace
}  // namespace screens

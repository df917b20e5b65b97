#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "BackendTestSupport.h"

// An object with a clip rectangle is drawn, with what it holds, only inside it: a long text
// scrolled in a window on a screen taller than the window shows nothing past its edges.
namespace backend {
namespace {

using test::clipWith;

constexpr int kW = 1280, kH = 768;
const rt::Color kRed{230, 40, 40, 255};
const rt::Color kBlue{40, 90, 220, 255};

class ClipRect : public test::HeadlessTest {
 protected:
  ClipRect() {
    whole = SDL_CreateTexture(host->window().sdlRenderer(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, kW, kH);
  }
  ~ClipRect() override {
    if (whole) SDL_DestroyTexture(whole);
  }

  std::vector<uint32_t> read(SDL_Texture* t) { return readPixels(t, kW, kH); }
  // The frame composed whole, unconditionally.
  std::vector<uint32_t> drawnWhole() {
    SDL_SetRenderTarget(host->window().sdlRenderer(), whole);
    renderer().draw(stage(), kW, kH);
    SDL_SetRenderTarget(host->window().sdlRenderer(), nullptr);
    return read(whole);
  }
  static uint32_t at(const std::vector<uint32_t>& px, int x, int y) { return px[static_cast<size_t>(y) * kW + x] & 0xffffff; }
  static uint32_t rgb(rt::Color c) { return (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b; }

  SDL_Texture* whole = nullptr;
};

// A red sheet 600 tall in a holder cut to 200..500 (in the holder's space, moved and scaled):
// red inside the cut, the blue below it outside, whether drawn whole or as damage while the
// sheet scrolls, and the cut nests (a child's own cut inside the holder's).
TEST_F(ClipRect, WhatIsCutShowsOnlyInsideTheRectangleWholeAndAsDamage) {
  ASSERT_TRUE(whole) << SDL_GetError();
  auto below = clipWith("below", rt::VectorArt::filledRect({0, 0, kW, kH}, kBlue));
  auto holder = std::make_shared<rt::Clip>();
  holder->setX(100);
  holder->setY(-50);
  holder->setScaleX(2);
  holder->setScaleY(2);
  auto sheet = clipWith("sheet", rt::VectorArt::filledRect({0, 0, 100, 600}, kRed));
  holder->addChild(sheet);
  holder->setClipRect(rt::Rect{0, 100, 100, 150});  // output x 100..300, y 150..450
  stage().addChild(below);
  stage().addChild(holder);
  ASSERT_TRUE(compose());
  for (int step = 0; step <= 4; ++step) {
    SCOPED_TRACE(step);
    if (step > 0) {
      sheet->setY(-20.0 * step);
      ASSERT_TRUE(compose());
      ASSERT_FALSE(renderer().lastDamage().full);
    }
    const std::vector<uint32_t> shown = read(nullptr), expected = drawnWhole();
    EXPECT_EQ(shown, expected) << "the damage-tracked frame differs from the whole one";
    struct Probe {
      int x, y;
      rt::Color want;
    };
    for (const Probe& p : {Probe{200, 140, kBlue}, Probe{200, 160, kRed}, Probe{200, 440, kRed},
                           Probe{200, 460, kBlue}, Probe{90, 300, kBlue}, Probe{310, 300, kBlue}}) {
      EXPECT_EQ(at(shown, p.x, p.y), rgb(p.want)) << p.x << "," << p.y;
    }
  }
  // A cut of the sheet's own, partly outside the holder's: only where both leave it.
  sheet->setY(0);
  sheet->setClipRect(rt::Rect{50, 0, 100, 600});  // output x 200..400
  ASSERT_TRUE(compose());
  const std::vector<uint32_t> shown = read(nullptr);
  EXPECT_EQ(shown, drawnWhole());
  EXPECT_EQ(at(shown, 190, 300), rgb(kBlue));
  EXPECT_EQ(at(shown, 210, 300), rgb(kRed));
  EXPECT_EQ(at(shown, 310, 300), rgb(kBlue));
  // Taken off, the whole sheet shows again.
  holder->setClipRect(std::nullopt);
  sheet->setClipRect(std::nullopt);
  ASSERT_TRUE(compose());
  const std::vector<uint32_t> free = read(nullptr);
  EXPECT_EQ(at(free, 250, 100), rgb(kRed));
  EXPECT_EQ(at(free, 250, 700), rgb(kRed));
}

}  // namespace
}  // namespace backend

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "BackendTestSupport.h"

// What an opaque blit hides whole is left out of the frame: it may move unseen, and no pixel
// may differ from the frame drawn with every blit.
namespace backend {
namespace {

using test::clipWith;

constexpr int kW = 1280, kH = 768;

class HiddenBlits : public test::HeadlessTest {
 protected:
  HiddenBlits() { whole = SDL_CreateTexture(host->window().sdlRenderer(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, kW, kH); }
  ~HiddenBlits() override {
    if (whole) SDL_DestroyTexture(whole);
  }

  std::vector<uint32_t> read(SDL_Texture* t) { return readPixels(t, kW, kH); }
  // The window's pixels against the frame drawn with every blit: how many differ.
  size_t differing() {
    std::vector<uint32_t> shown = read(nullptr);
    SDL_SetRenderTarget(host->window().sdlRenderer(), whole);
    renderer().setDropHidden(false);
    renderer().draw(stage(), kW, kH);
    renderer().setDropHidden(true);
    SDL_SetRenderTarget(host->window().sdlRenderer(), nullptr);
    std::vector<uint32_t> expected = read(whole);
    size_t n = 0;
    for (size_t i = 0; i < shown.size(); ++i) n += shown[i] != expected[i];
    return n;
  }

  SDL_Texture* whole = nullptr;
};

TEST_F(HiddenBlits, WhatAnOpaqueBlitHidesMovesUnseenAndTheRestShows) {
  ASSERT_TRUE(whole) << SDL_GetError();
  struct Case {
    const char* what;
    rt::Color cover;
    double alpha = 1, rotation = 0, scaleX = 1;
    double moverX = 300;  // the cover spans 100 to 700
    bool hidden;           // the mover's steps draw nothing
  };
  const rt::Color blue{40, 90, 220, 255};
  const Case cases[] = {
      {"under an opaque cover", blue, 1, 0, 1, 300, true},
      {"under a cover faded a little", blue, 0.99, 0, 1, 300, false},
      {"under a cover of a translucent colour", {40, 90, 220, 250}, 1, 0, 1, 300, false},
      {"sticking out of the cover", blue, 1, 0, 1, 640, false},
      {"beside a cover narrowed", blue, 1, 0, 0.5, 420, false},
      {"under a turned cover", blue, 1, 10, 1, 300, false},
  };
  for (const Case& c : cases) {
    auto scene = std::make_shared<rt::Clip>();
    auto mover = clipWith("mover", rt::VectorArt::filledRect({0, 0, 100, 100}, {230, 40, 40, 255}));
    mover->setX(c.moverX);
    mover->setY(250);
    auto cover = clipWith("cover", rt::VectorArt::filledRect({0, 0, 600, 400}, c.cover));
    cover->setX(100);
    cover->setY(100);
    cover->setAlpha(c.alpha);
    cover->setRotation(c.rotation);
    cover->setScaleX(c.scaleX);
    scene->addChild(mover);
    scene->addChild(cover);
    stage().addChild(scene);
    renderer().invalidate();
    ASSERT_TRUE(compose()) << c.what;
    int drew = 0;
    for (int step = 1; step <= 5; ++step) {
      mover->setX(c.moverX + 7 * step);
      mover->setY(250 + 3 * step);
      drew += compose();
      ASSERT_EQ(differing(), 0u) << c.what << ", step " << step;
    }
    if (c.hidden) {
      EXPECT_EQ(drew, 0) << c.what;
    } else if (c.rotation == 0) {
      EXPECT_EQ(drew, 5) << c.what;
    }
    stage().removeChild(*scene);
  }
}

// A redrawn area inside an opaque blit starts from it: no background, nothing below. Movers on
// top of a cover, inside it, across its edge and over the stage's own edge, where the cover's
// texture ends (its edge texels are read again there, not its clear surroundings).
TEST_F(HiddenBlits, AnAreaInsideAnOpaqueBlitIsDrawnFromIt) {
  ASSERT_TRUE(whole) << SDL_GetError();
  auto below = clipWith("below", rt::VectorArt::filledRect({0, 0, 300, 300}, {250, 200, 0, 255}));
  below->setX(150);
  below->setY(150);
  auto cover = clipWith("cover", rt::VectorArt::filledRect({0, 0, 700, 500}, {40, 90, 220, 255}));
  cover->setX(-50);
  cover->setY(100);
  auto inside = clipWith("inside", rt::VectorArt::filledRect({0, 0, 60, 60}, {230, 40, 40, 200}));
  inside->setX(200);
  inside->setY(200);
  auto acrossEdge = clipWith("across", rt::VectorArt::filledRect({0, 0, 60, 60}, {30, 200, 60, 255}));
  acrossEdge->setX(620);
  acrossEdge->setY(300);
  auto atStageEdge = clipWith("edge", rt::VectorArt::filledRect({0, 0, 40, 40}, {200, 40, 200, 128}));
  atStageEdge->setX(-20);
  atStageEdge->setY(400);
  for (auto& c : {below, cover, inside, acrossEdge, atStageEdge}) stage().addChild(c);
  ASSERT_TRUE(compose());
  ASSERT_EQ(differing(), 0u);
  for (int step = 1; step <= 6; ++step) {
    inside->setX(200 + 11 * step);
    acrossEdge->setX(620 + 9 * step);
    atStageEdge->setY(400 + 5 * step);
    ASSERT_TRUE(compose());
    ASSERT_FALSE(renderer().lastDamage().full);
    ASSERT_EQ(differing(), 0u) << "step " << step;
  }
}

}  // namespace
}  // namespace backend

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "HeadlessGame.h"

// The real game composed into windows of the common screen shapes, read back from the window's
// own pixels: the stage keeps its proportions (the play button, a disc, is as wide as it is
// tall on every shape) and the backgrounds fill the whole window (no pixel is left at the
// compositor's clear colour).
namespace screens {
namespace {

const backend::PangoTextMetrics& metrics() {
  static backend::PangoTextMetrics m;
  return m;
}

struct Shape {
  const char* name;
  int w, h;
};

const Shape kShapes[] = {{"4:3", 1024, 768},     {"16:10", 1280, 800},    {"16:9", 1920, 1080},
                         {"19.5:9", 2340, 1080}, {"21:9", 2520, 1080},    {"5:3", 1280, 768}};

struct Pixels {
  int w = 0, h = 0;
  std::vector<uint32_t> argb;
  uint32_t at(int x, int y) const { return argb[static_cast<size_t>(y) * w + x]; }
};

Pixels readWindow(HeadlessGame& game) {
  int w = 0, h = 0;
  game.host().window().outputSize(w, h);
  game.renderer().compose(game.stage(), w, h);
  Pixels p;
  p.w = w;
  p.h = h;
  p.argb.resize(static_cast<size_t>(w) * h);
  backend::CompositionTarget& target = game.renderer().windowTarget();
  SDL_Texture* previous = SDL_GetRenderTarget(game.sdl());
  if (!game.renderer().drewIntoBackBuffer() && target.texture()) SDL_SetRenderTarget(game.sdl(), target.texture());
  EXPECT_EQ(SDL_RenderReadPixels(game.sdl(), nullptr, SDL_PIXELFORMAT_ARGB8888, p.argb.data(), w * 4), 0)
      << SDL_GetError();
  SDL_SetRenderTarget(game.sdl(), previous);
  return p;
}

bool green(uint32_t c) {
  int r = (c >> 16) & 255, g = (c >> 8) & 255, b = c & 255;
  return g > r + 50 && g > b + 50;
}

// The disc's extent along one axis through (x, y): from the first to the last green pixel
// within `reach` of it (the triangle in the middle is not green).
int extent(const Pixels& p, int x, int y, int dx, int dy, int reach) {
  int first = reach + 1, last = -reach - 1;
  for (int k = -reach; k <= reach; ++k) {
    int i = x + k * dx, j = y + k * dy;
    if (i < 0 || j < 0 || i >= p.w || j >= p.h || !green(p.at(i, j))) continue;
    first = std::min(first, k);
    last = std::max(last, k);
  }
  return last >= first ? last - first + 1 : 0;
}

class ScreenShapes : public ::testing::TestWithParam<Shape> {};

TEST_P(ScreenShapes, RoundThingsStayRoundAndTheBackgroundsFillTheWindow) {
  const Shape& shape = GetParam();
  HeadlessGame game(metrics(), shape.w, shape.h);
  game.renderer().setBackground({255, 0, 255, 255});  // a colour no art uses
  game.run("wait 6600\nexpect-label startpage\n");
  Pixels p = readWindow(game);
  ASSERT_EQ(p.w, shape.w);
  ASSERT_EQ(p.h, shape.h);

  // The play button's disc, through its centre as the stage maps onto the window.
  rt::Point c = game.centreOf("playscreen.playBut");
  backend::StageMapping m = game.host().window().mapping(game.stage().screenRect());
  rt::Point w = m.toWindow(c);
  const int reach = static_cast<int>(130 * m.scaleY());
  int across = extent(p, static_cast<int>(w.x), static_cast<int>(w.y), 1, 0, reach);
  int down = extent(p, static_cast<int>(w.x), static_cast<int>(w.y), 0, 1, reach);
  EXPECT_GT(across, 100 * m.scaleY()) << "no disc at the play button";
  EXPECT_NEAR(across, down, 3) << "the disc is " << across << " x " << down << " pixels";

  int cleared = 0;
  for (uint32_t px : p.argb) cleared += (px & 0xffffff) == 0xff00ff;
  EXPECT_EQ(cleared, 0) << "pixels the art leaves uncovered";
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScreenShapes, testing::ValuesIn(kShapes),
                         [](const testing::TestParamInfo<Shape>& i) {
                           std::string n = i.param.name;
                           for (char& ch : n)
                             if (ch == ':' || ch == '.') ch = '_';
                           return n;
                         });

}  // namespace
}  // namespace screens

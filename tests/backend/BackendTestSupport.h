#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstdint>
#include <memory>
#include <vector>

#include "backend/text/PangoTextMetrics.h"
#include "backend/video/HeadlessHost.h"
#include "runtime/Clip.h"
#include "runtime/Runtime.h"
#include "runtime/Shape.h"
#include "runtime/TextField.h"

namespace backend::test {

inline void useOffscreenVideo() { setenv("SDL_VIDEODRIVER", "offscreen", 1); }

// One metrics instance for the whole run, released before the font libraries at the end
// (TestEnvironment.cpp).
const PangoTextMetrics& sharedMetrics();

inline rt::ClipPtr clipWith(std::string name, std::shared_ptr<const rt::VectorArt> art) {
  auto c = std::make_shared<rt::Clip>();
  c->setName(std::move(name));
  if (art) c->addChild(std::make_shared<rt::Shape>(std::move(art)));
  return c;
}

inline std::shared_ptr<rt::TextField> textField(std::string name, std::string text, double size = 20,
                                                double width = 300, double height = 60) {
  auto t = std::make_shared<rt::TextField>();
  t->setName(std::move(name));
  rt::TextFormat f;
  f.size = size;
  t->setTextFormat(f);
  t->setWidth(width);
  t->setHeight(height);
  t->setText(std::move(text));
  return t;
}

// A runtime on the stage of the game and a headless host drawing it with the pango metrics.
class HeadlessTest : public ::testing::Test {
 protected:
  explicit HeadlessTest(int windowWidth = 0, int windowHeight = 0) : runtime({}, {}) {
    useOffscreenVideo();
    rt::TextField::setMetrics(&sharedMetrics());
    host = std::make_unique<HeadlessHost>(runtime, sharedMetrics(), windowWidth, windowHeight);
  }
  ~HeadlessTest() override {
    host.reset();
    rt::TextField::setMetrics(nullptr);
  }

  rt::Stage& stage() { return runtime.stage(); }
  // The pixels of `target` (the window's back buffer when null), `w` × `h` of them, ARGB.
  std::vector<uint32_t> readPixels(SDL_Texture* target, int w, int h) {
    SDL_Renderer* r = host->window().sdlRenderer();
    std::vector<uint32_t> px(static_cast<size_t>(w) * h);
    SDL_SetRenderTarget(r, target);
    EXPECT_EQ(SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), w * 4), 0);
    SDL_SetRenderTarget(r, nullptr);
    return px;
  }
  Renderer& renderer() { return host->renderer(); }
  // Composes as the window would, into the window's own back buffer.
  bool compose() {
    int w = 0, h = 0;
    host->window().outputSize(w, h);
    return renderer().compose(stage(), w, h);
  }

  rt::Runtime runtime;
  std::unique_ptr<HeadlessHost> host;
};

}  // namespace backend::test

#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "backend/text/PangoTextMetrics.h"
#include "backend/video/TextureCache.h"
#include "runtime/Stage.h"

struct SDL_Renderer;

namespace backend {

// One texture blit of a composed frame, as SDL_RenderCopyEx takes it (benchmarks replay these).
struct DrawCommand {
  SDL_Texture* texture = nullptr;
  float x = 0, y = 0, w = 0, h = 0;  // destination before rotation
  float centerX = 0, centerY = 0;    // rotation centre, relative to the destination
  double angle = 0;                  // degrees, clockwise on screen
  bool flipHorizontal = false;
  bool flipVertical = false;
  uint8_t alpha = 255;
};

// Blits `d` (its alpha already set on the texture).
void submitDraw(SDL_Renderer* renderer, const DrawCommand& d);

// Composes the display tree with SDL_Renderer: every shape and text field is a cached texture
// (see TextureCache) blitted with its concatenated transform and alpha. Nothing is rasterised
// while composing unless a texture is missing.
class Renderer {
 public:
  Renderer(SDL_Renderer* renderer, const PangoTextMetrics& metrics);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Composes the stage stretched over an output of `width` x `height` pixels, unless nothing
  // changed since the last composed frame (the display revision, which a change of the default
  // text language bumps too); returns whether it composed.
  bool compose(rt::Stage& stage, int width, int height);
  // Composes unconditionally into the current render target, leaving compose()'s notion of
  // the last frame alone (screenshots into a separate target).
  void draw(rt::Stage& stage, int width, int height);
  // The next compose() draws even if nothing changed (window exposed or resized).
  void invalidate() { lastRevision_ = 0; }

  void setBackground(rt::Color c) { background_ = c; invalidate(); }
  // Premultiplied blending works (GL); false on the software renderer.
  bool premultiplied() const { return premultiplied_; }
  TextureCache& cache() { return *cache_; }
  uint64_t composedFrames() const { return composed_; }
  size_t lastDrawCount() const { return draws_; }

  void setRecordDraws(bool on) { record_ = on; }
  const std::vector<DrawCommand>& recordedDraws() const { return recorded_; }

 private:
  void drawObject(rt::DisplayObject& obj, const rt::Matrix& parent, double alpha);
  void blit(const CachedTexture& t, const rt::Matrix& m, double alpha);
  bool offOutput(const rt::Matrix& m, const rt::Rect& local) const;

  SDL_Renderer* renderer_;
  bool premultiplied_ = true;
  std::unique_ptr<TextureCache> cache_;
  rt::Color background_{255, 255, 255, 255};
  uint64_t lastRevision_ = 0;
  int lastWidth_ = 0, lastHeight_ = 0;
  double outW_ = 0, outH_ = 0;
  uint64_t composed_ = 0;
  size_t draws_ = 0;
  bool record_ = false;
  std::vector<DrawCommand> recorded_;
};

}  // namespace backend

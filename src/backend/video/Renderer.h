#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "backend/text/PangoTextMetrics.h"
#include "backend/video/CompositionTarget.h"
#include "backend/video/WindowCopy.h"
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
// while composing unless a texture is missing. Only the damaged areas are redrawn (see
// DamageTracker): straight into the window's back buffer when it is known to keep an earlier
// frame (one pass over the pixels, one flush), otherwise into a persistent target then copied
// to the window. Screenshots go through the same damage-tracked composition.
class Renderer {
 public:
  Renderer(SDL_Renderer* renderer, const PangoTextMetrics& metrics);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Brings the window's back buffer up to date for an output of `width` x `height` pixels,
  // unless the window already shows the display; returns whether it drew (the caller presents
  // then, before the next compose()).
  bool compose(rt::Stage& stage, int width, int height);
  // Redraws the damaged areas of `target` (all of it when new, lost or mostly damaged), unless
  // nothing changed since (the display revision, which a change of the default text language
  // bumps too); returns whether any pixel was drawn. The current render target is kept.
  bool update(CompositionTarget& target, rt::Stage& stage, int width, int height);
  // Composes the whole stage unconditionally into the current render target.
  void draw(rt::Stage& stage, int width, int height);
  // Shows what the last compose() drew, for an output of `width` x `height`.
  void present(int width, int height);
  // The window's pixels are unknown (exposed, targets reset): the next compose() draws whole.
  void invalidate();
  // Whether compose() may draw straight into a back buffer of known age (the default); when
  // not, the window's frames always go through its target.
  void setDrawIntoBackBuffer(bool allowed);
  // How the last compose() drew: straight into the back buffer, or through the target.
  bool drewIntoBackBuffer() const { return intoBackBuffer_; }
  // Every target's pixels are gone (SDL_RENDER_TARGETS_RESET), or every texture too
  // (SDL_RENDER_DEVICE_RESET): targets are made anew and composed whole.
  void targetsLost(bool textures);

  void setBackground(rt::Color c) {
    background_ = c;
    invalidate();
  }
  // Whether blits hidden under opaque ones are left out (the default), whole or within an area
  // redrawn, and the background under an opaque blit: the same pixels, unless a texture's
  // opaque area is wrong, which turning it off shows.
  void setDropHidden(bool on) { dropHidden_ = on; }
  // Blits the last collected frame left out as hidden.
  size_t lastHiddenCount() const { return hidden_; }
  // Premultiplied blending works (GL); false on the software renderer.
  bool premultiplied() const { return premultiplied_; }
  TextureCache& cache() { return *cache_; }
  CompositionTarget& windowTarget() { return window_; }
  const WindowCopy& windowCopy() const { return toWindow_; }
  uint64_t composedFrames() const { return composed_; }
  size_t lastDrawCount() const { return draws_; }
  // Output pixels the last frame's blits covered within what it redrew (overdraw included).
  int64_t lastCoveredPixels() const { return covered_; }
  // Of the last update() or compose() that drew: whole, or the rectangles redrawn.
  const Damage& lastDamage() const { return lastDamage_; }

  void setRecordDraws(bool on) { record_ = on; }
  const std::vector<DrawCommand>& recordedDraws() const { return recorded_; }

 private:
  struct Blit {
    SDL_Texture* texture;
    rt::Matrix quad;  // the texture's unit square on the output
    uint8_t alpha;
    PixelRect bounds;
    PixelRect opaque;  // output pixels it covers with fully opaque texels (often none)
    PixelRect cut;     // drawn only inside these output pixels (empty: not cut)
  };

  // Above this many, occluders beyond the largest are not kept (each blit is tested against all).
  static constexpr size_t kMaxOccluders = 4;

  // The frame's blits, in drawing order, into blits_ (and their looks into `items`).
  void collect(rt::Stage& stage, int width, int height, std::vector<DrawnItem>* items);
  // `cut`: the output pixels that an ancestor's clip rectangle leaves (none: not cut).
  void collectObject(rt::DisplayObject& obj, const rt::Matrix& parent, double alpha, std::vector<DrawnItem>* items,
                     const PixelRect* cut = nullptr);
  void addBlit(const rt::DisplayObject& obj, const CachedTexture& t, const rt::Matrix& m, double alpha,
               std::vector<DrawnItem>* items, const PixelRect* cut);
  // Drops the blits that a later opaque blit hides whole (a screen under a panel moves unseen).
  void dropHidden(std::vector<DrawnItem>* items);
  // Unless `shown` already shows the display: collects the frame's blits and what changed since
  // `shown` last did into `changed`; false when nothing was to draw (the frame is over then).
  bool collectChanges(CompositionTarget& shown, rt::Stage& stage, int width, int height, Damage& changed);
  // Draws the collected blits over `damage` of the current render target.
  void redraw(const Damage& damage);
  // compose() straight into a back buffer `age` presents old.
  bool composeIntoBackBuffer(rt::Stage& stage, int width, int height, int age);
  void clearTo(const PixelRect* area);
  // Draws the collected blits from index `first` on that reach `within` (the clip rectangle set
  // to it); true when a cut blit changed the clip rectangle, which is left at `within`.
  bool submit(const PixelRect& within, size_t first);
  // Whether a blit's opaque part covers `area`, so that nothing below the topmost such blit
  // (`first`) shows there, nor the background; `first` is 0 when none does.
  bool coveredFrom(const PixelRect& area, size_t& first) const;
  void submitBlit(const Blit& b);
  SDL_Texture* prepare(CompositionTarget& target, int width, int height);
  bool offOutput(const rt::Matrix& m, const rt::Rect& local) const;

  SDL_Renderer* renderer_;
  bool premultiplied_ = true;
  std::unique_ptr<TextureCache> cache_;
  CompositionTarget window_;
  // What the window's back buffer shows when drawn into directly: its tracker and revision
  // only, never prepared (the back buffer holds the pixels).
  CompositionTarget backBuffer_;
  bool intoBackBuffer_ = false;  // how the last compose() drew
  bool mayDrawIntoBackBuffer_ = true;
  WindowCopy toWindow_;
  rt::Color background_{255, 255, 255, 255};
  double outW_ = 0, outH_ = 0;
  std::vector<Blit> blits_;
  Damage lastDamage_;
  Damage unshown_;  // what the last compose() changed in the back buffer
  uint64_t resets_ = 0;
  uint64_t composed_ = 0;
  size_t draws_ = 0;
  int64_t covered_ = 0;
  bool dropHidden_ = true;
  size_t hidden_ = 0;
  bool record_ = false;
  std::vector<DrawCommand> recorded_;
};

}  // namespace backend

/*
 * Flattens the display tree into a list of textured quads, works out which output pixels changed,
 * and redraws just those. A frame starts in compose(), which picks the back buffer or the window's
 * own target; collect() then fills blits_ and the output size, the target's tracker turns the
 * items into damage, and redraw() submits the blits area by area. redraw() depends on what the
 * latest collect() left behind, so nothing may collect in between. When compose() returns true,
 * present() must follow, as it hands over the damage kept in unshown_.
 */
#include "backend/video/Renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "backend/video/StageMapping.h"
#include "runtime/Bitmap.h"
#include "runtime/Shape.h"
#include "runtime/TextField.h"

namespace backend {
namespace {

// Matrix terms smaller than this count as zero, so rounding residue from multiplied transforms
// does not push an upright object onto the rotated path.
constexpr double kEpsilon = 1e-9;

// Tries the blend mode on a one-pixel texture, because SDL reports an unsupported custom mode only
// when it is set. Failing to create the texture counts as unsupported.
bool premultipliedBlendWorks(SDL_Renderer* r) {
  SDL_Texture* probe = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1, 1);
  if (!probe) return false;
  // The result is source + destination * (1 - source alpha), for colours already multiplied by
  // their alpha.
  SDL_BlendMode mode = SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                                  SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                                  SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
  bool ok = SDL_SetTextureBlendMode(probe, mode) == 0;
  SDL_DestroyTexture(probe);
  return ok;
}

// On-screen size of one unit of the object's space: the larger axis, so neither is magnified.
double onScreenScale(const rt::Matrix& m) { return std::max(std::hypot(m.a, m.b), std::hypot(m.c, m.d)); }

// The output pixels the unit square under `q` may touch, with a pixel to spare for filtering.
PixelRect pixelBounds(const rt::Matrix& q) {
  // Starts from the corner at (0, 0), which maps to the translation; the loop adds the other
  // three, so rotation and mirroring are covered.
  double x0 = q.tx, x1 = q.tx, y0 = q.ty, y1 = q.ty;
  for (rt::Point p : {q.apply(rt::Point{1, 0}), q.apply(rt::Point{0, 1}), q.apply(rt::Point{1, 1})}) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  // Clamped before the cast, since converting a double beyond int's range is undefined. A span
  // from 10.2 to 20.5 becomes 9 to 22.
  auto lo = [](double v) { return static_cast<int>(std::clamp(std::floor(v) - 1, -1e9, 1e9)); };
  auto hi = [](double v) { return static_cast<int>(std::clamp(std::ceil(v) + 1, -1e9, 1e9)); };
  return {lo(x0), lo(y0), hi(x1), hi(y1)};
}

// The output pixels of `local` under `m`: its corners' box, rounded to the nearest pixels.
PixelRect outputRect(const rt::Matrix& m, const rt::Rect& local) {
  const rt::Rect r = m.apply(local);
  auto at = [](double v) { return static_cast<int>(std::clamp(std::round(v), -1e9, 1e9)); };
  return {at(r.x), at(r.y), at(r.right()), at(r.bottom())};
}

// Rectangles that do not meet give the default one, not one with crossed edges.
PixelRect intersected(const PixelRect& a, const PixelRect& b) {
  PixelRect r{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
  return r.empty() ? PixelRect{} : r;
}

// Whether `o` holds the whole of `r`.
bool covers(const PixelRect& o, const PixelRect& r) { return o.x0 <= r.x0 && o.y0 <= r.y0 && r.x1 <= o.x1 && r.y1 <= o.y1; }

// The output pixels that only opaque texels of `t` reach under `q`, when drawn unrotated and at
// full alpha: its opaque area less a texel on each side inside the texture (linear filtering
// reads the neighbours; beyond its edges, the edge texels again), rounded inwards.
PixelRect opaqueBounds(const rt::Matrix& q, const CachedTexture& t, uint8_t alpha) {
  if (alpha != 255 || t.opaque.empty() || t.width <= 2 || t.height <= 2 || std::abs(q.b) > kEpsilon ||
      std::abs(q.c) > kEpsilon)
    return {};
  // An opaque span of 10 to 90 in a texture 100 wide shrinks to 11 to 89. Drawn 200 pixels wide
  // from x = 5, it covers 27 to 183. An edge on the texture's border is not moved in.
  auto from = [](int edge) { return edge > 0 ? edge + 1.0 : 0.0; };
  auto to = [](int edge, int size) { return edge < size ? edge - 1.0 : static_cast<double>(size); };
  double u0 = from(t.opaque.x0) / t.width, u1 = to(t.opaque.x1, t.width) / t.width;
  double v0 = from(t.opaque.y0) / t.height, v1 = to(t.opaque.y1, t.height) / t.height;
  double xa = q.tx + q.a * u0, xb = q.tx + q.a * u1, ya = q.ty + q.d * v0, yb = q.ty + q.d * v1;
  // A mirrored quad has its ends swapped, hence the min and max. Pixels covered only in part are
  // left out, because claiming one would let what lies beneath be skipped where it still shows.
  auto inward = [](double lo, double hi, int& from, int& to) {
    from = static_cast<int>(std::clamp(std::ceil(std::min(lo, hi)), -1e9, 1e9));
    to = static_cast<int>(std::clamp(std::floor(std::max(lo, hi)), -1e9, 1e9));
  };
  PixelRect r;
  inward(xa, xb, r.x0, r.x1);
  inward(ya, yb, r.y0, r.y1);
  return r.empty() ? PixelRect{} : r;
}

}  // namespace

Renderer::Renderer(SDL_Renderer* renderer, const PangoTextMetrics& metrics) : renderer_(renderer), window_(renderer), backBuffer_(renderer), toWindow_(renderer) {
  // Settled before the cache is built, which is given the result.
  premultiplied_ = premultipliedBlendWorks(renderer);
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer, &info);
  // A limit of 0 means the renderer states none, and 4096 stands in for it. The smaller side
  // serves for both directions.
  int maxSize = std::min(info.max_texture_width > 0 ? info.max_texture_width : 4096,
                         info.max_texture_height > 0 ? info.max_texture_height : 4096);
  cache_ = std::make_unique<TextureCache>(renderer, metrics, premultiplied_, maxSize);
}

Renderer::~Renderer() = default;

void Renderer::targetsLost(bool textures) {
  // Targets are not touched here: prepare() compares each one's count with this and discards it on
  // next use, which also reaches targets that callers own.
  ++resets_;
  if (textures) cache_->clear();
  invalidate();
}

void Renderer::invalidate() {
  window_.lose();
  backBuffer_.lose();
  toWindow_.forget();
}

void Renderer::setDrawIntoBackBuffer(bool allowed) { mayDrawIntoBackBuffer_ = allowed; }

SDL_Texture* Renderer::prepare(CompositionTarget& target, int width, int height) {
  if (target.resets != resets_) {
    target.discard();
    target.resets = resets_;
  }
  return target.prepare(width, height);
}

bool Renderer::compose(rt::Stage& stage, int width, int height) {
  // An age of 0 means the back buffer's content cannot be built upon, so the frame goes through
  // the target.
  int age = mayDrawIntoBackBuffer_ ? toWindow_.backBufferAge(width, height) : 0;
  if ((age > 0) != intoBackBuffer_) {
    // The other way knows nothing of what the back buffer holds.
    intoBackBuffer_ = age > 0;
    invalidate();
  }
  if (intoBackBuffer_) return composeIntoBackBuffer(stage, width, height, age);
  if (!prepare(window_, width, height)) {
    // No target to keep the frame in: the window is drawn whole when anything changed.
    uint64_t revision = rt::DisplayObject::displayRevision();
    if (window_.shows(revision)) return false;
    draw(stage, width, height);
    window_.showing(revision);
    unshown_ = {true, {}};
    return true;
  }
  update(window_, stage, width, height);
  // Tests the flag, not update()'s result: an earlier update() of this target by another caller
  // may have left pixels that were not yet copied to the window.
  if (!window_.unpresented) return false;
  toWindow_.copy(window_.texture(), width, height, window_.sinceCopy);
  unshown_ = toWindow_.lastCopy();
  window_.unpresented = false;
  window_.sinceCopy = {};
  return true;
}

void Renderer::present(int width, int height) {
  toWindow_.present(unshown_, width, height);
  // Cleared so that a later present() does not report the same damage again.
  unshown_ = {};
}

bool Renderer::collectChanges(CompositionTarget& shown, rt::Stage& stage, int width, int height, Damage& changed) {
  uint64_t revision = rt::DisplayObject::displayRevision();
  if (shown.shows(revision)) return false;
  std::vector<DrawnItem> items;
  collect(stage, width, height, &items);
  changed = shown.tracker().update(std::move(items), width, height);
  shown.showing(revision);
  if (changed.full || !changed.rects.empty()) return true;
  // collect() has already used the cache for this frame, so the frame is closed here when nothing
  // is drawn. On a true result the caller closes it after redraw().
  cache_->endFrame();
  return false;
}

bool Renderer::update(CompositionTarget& target, rt::Stage& stage, int width, int height) {
  SDL_Texture* texture = prepare(target, width, height);
  Damage damage;
  if (!texture || !collectChanges(target, stage, width, height, damage)) return false;
  SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
  SDL_SetRenderTarget(renderer_, texture);
  redraw(damage);
  SDL_SetRenderTarget(renderer_, previous);
  cache_->endFrame();
  // Damage piles up over several updates until compose() copies the target and clears it. Once
  // either side is full, single rectangles add nothing.
  if (damage.full || target.sinceCopy.full) {
    target.sinceCopy = {true, {}};
  } else {
    target.sinceCopy.rects.insert(target.sinceCopy.rects.end(), damage.rects.begin(), damage.rects.end());
  }
  lastDamage_ = std::move(damage);
  target.unpresented = true;
  ++composed_;
  return true;
}

bool Renderer::composeIntoBackBuffer(rt::Stage& stage, int width, int height, int age) {
  Damage changed;
  if (!collectChanges(backBuffer_, stage, width, height, changed)) return false;
  // A back buffer older than one frame lacks the frames between as well.
  Damage damage = toWindow_.lacking(changed, width, height, age);
  SDL_SetRenderTarget(renderer_, nullptr);
  redraw(damage);
  cache_->endFrame();
  // Copied before the move below empties `damage`.
  unshown_ = damage;
  lastDamage_ = std::move(damage);
  ++composed_;
  return true;
}

void Renderer::redraw(const Damage& damage) {
  draws_ = 0;
  covered_ = 0;
  recorded_.clear();
  if (damage.full) {
    const PixelRect output{0, 0, static_cast<int>(outW_), static_cast<int>(outH_)};
    size_t first = 0;
    if (!coveredFrom(output, first)) clearTo(nullptr);
    // After a cut blit the clip rectangle is left at the output's area, so it is lifted again
    // here.
    if (submit(output, first)) SDL_RenderSetClipRect(renderer_, nullptr);
    return;
  }
  // Each area is rebuilt from the background or an opaque blit, so where two areas overlap,
  // translucent blits are not blended twice onto the same pixels.
  for (const PixelRect& r : damage.rects) {
    SDL_Rect clip{r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0};
    SDL_RenderSetClipRect(renderer_, &clip);
    size_t first = 0;
    if (!coveredFrom(r, first)) clearTo(&r);
    submit(r, first);
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
}

bool Renderer::coveredFrom(const PixelRect& area, size_t& first) const {
  // Searches from the top down, so the first hit is the highest cover. With dropping turned off
  // the count starts at 0 and the loop is skipped.
  for (size_t i = dropHidden_ ? blits_.size() : 0; i-- > 0;) {
    if (covers(blits_[i].opaque, area)) {
      first = i;
      return true;
    }
  }
  first = 0;
  return false;
}

void Renderer::draw(rt::Stage& stage, int width, int height) {
  collect(stage, width, height, nullptr);
  // Without items there is no damage to compute, so the whole output is redrawn.
  redraw({true, {}});
  cache_->endFrame();
  ++composed_;
}

void Renderer::collect(rt::Stage& stage, int width, int height, std::vector<DrawnItem>* items) {
  outW_ = width;
  outH_ = height;
  blits_.clear();
  StageMapping mapping{stage.stageWidth(), stage.stageHeight(), static_cast<double>(width), static_cast<double>(height),
                       stage.screenRect()};
  // The stage's own transform sits above everything, as on the platform.
  collectObject(stage, mapping.stageToWindow(), 1.0, items);
  hidden_ = 0;
  if (dropHidden_) dropHidden(items);
}

void Renderer::dropHidden(std::vector<DrawnItem>* items) {
  const int w = static_cast<int>(outW_), h = static_cast<int>(outH_);
  std::vector<PixelRect> occluders;  // of the blits above the one tested
  std::vector<char> hidden(blits_.size(), 0);
  // Runs from the topmost blit down, so the occluders gathered so far all lie above the one
  // tested.
  for (size_t i = blits_.size(); i-- > 0;) {
    const Blit& b = blits_[i];
    // Bounds carry a spare pixel: a blit from 0 to 800 has bounds -1 to 801. Unless clipped to an
    // 800-pixel output, it would never fit under an occluder of 0 to 800.
    PixelRect shown = b.bounds.clipped(w, h);
    // One occluder has to cover the blit alone; two that cover it only together do not hide it.
    if (shown.empty() || std::any_of(occluders.begin(), occluders.end(), [&](auto& o) { return covers(o, shown); })) {
      hidden[i] = 1;
      ++hidden_;
      continue;
    }
    PixelRect o = b.opaque.clipped(w, h);
    if (o.empty()) continue;
    if (occluders.size() < kMaxOccluders) {
      occluders.push_back(o);
    } else {
      // When the list is full, a larger area replaces the smallest one, as it is likelier to cover
      // whole blits.
      auto smallest = std::min_element(occluders.begin(), occluders.end(), [](auto& a, auto& c) { return a.area() < c.area(); });
      if (smallest->area() < o.area()) *smallest = o;
    }
  }
  if (hidden_ == 0) return;
  size_t kept = 0;
  for (size_t i = 0; i < blits_.size(); ++i)
    if (!hidden[i]) {
      // Items and blits share indices, so both are compacted alike. `kept` never passes `i`, so no
      // entry is overwritten before it is read. Dropped items never reach the tracker, so a hidden
      // object's movement causes no damage.
      if (items) (*items)[kept] = (*items)[i];
      blits_[kept++] = blits_[i];
    }
  blits_.resize(kept);
  if (items) items->resize(kept);
}

bool Renderer::offOutput(const rt::Matrix& m, const rt::Rect& local) const {
  rt::Rect r = m.apply(local);
  return r.right() < 0 || r.bottom() < 0 || r.x > outW_ || r.y > outH_;
}

void Renderer::collectObject(rt::DisplayObject& obj, const rt::Matrix& parent, double alpha,
                             std::vector<DrawnItem>* items, const PixelRect* cut) {
  if (!obj.visible()) return;
  // Alpha multiplies down the tree, so a fully transparent parent ends the walk for all its
  // children.
  alpha *= obj.alpha();
  if (alpha <= 0) return;
  rt::Matrix m = parent * obj.transformMatrix();
  PixelRect ownCut;
  if (const auto& r = obj.clipRect()) {
    ownCut = outputRect(m, *r);
    if (cut) ownCut = intersected(ownCut, *cut);
    // Must stop here: Blit::cut takes an empty rectangle to mean not cut, so going on would draw
    // the subtree unclipped.
    if (ownCut.empty()) return;
    // Points at this call's local, which outlives the recursion below; addBlit() copies the value.
    cut = &ownCut;
  }
  switch (obj.kind()) {
    case rt::DisplayObject::Kind::Clip:
      for (const auto& child : static_cast<rt::Clip&>(obj).children()) collectObject(*child, m, alpha, items, cut);
      break;
    case rt::DisplayObject::Kind::Shape: {
      auto& shape = static_cast<rt::Shape&>(obj);
      // Tested before asking the cache, so an object outside the output does not cause a texture
      // to be made.
      if (!shape.art() || shape.art()->bounds().isEmpty() || offOutput(m, shape.art()->bounds())) return;
      addBlit(obj, cache_->art(shape, TextureCache::bucketFor(onScreenScale(m))), m, alpha, items, cut);
      break;
    }
    case rt::DisplayObject::Kind::Bitmap: {
      auto& bitmap = static_cast<rt::Bitmap&>(obj);
      if (!bitmap.bitmapData() || bitmap.contentBounds().isEmpty() || offOutput(m, bitmap.contentBounds())) return;
      addBlit(obj, cache_->bitmap(bitmap), m, alpha, items, cut);
      break;
    }
    case rt::DisplayObject::Kind::Text: {
      auto& text = static_cast<rt::TextField&>(obj);
      if (text.layoutSource().empty() || offOutput(m, text.contentBounds())) return;
      addBlit(obj, cache_->text(text, TextureCache::bucketFor(onScreenScale(m))), m, alpha, items, cut);
      break;
    }
  }
}

void Renderer::addBlit(const rt::DisplayObject& obj, const CachedTexture& t, const rt::Matrix& m, double alpha,
                       std::vector<DrawnItem>* items, const PixelRect* cut) {
  if (!t.texture) return;
  Blit b;
  b.texture = t.texture;
  // Maps the unit square to the texture's local area and then to the output. With a local x of -5,
  // a width of 20, a scale of 2 and an offset of 100, the quad runs from 90 to 130.
  b.quad = m * rt::Matrix{t.local.width, 0, 0, t.local.height, t.local.x, t.local.y};
  // An alpha of 0.5 gives 127.5, rounded to 128; values above 1 count as 1.
  b.alpha = static_cast<uint8_t>(std::lround(std::clamp(alpha, 0.0, 1.0) * 255));
  b.bounds = pixelBounds(b.quad);
  b.opaque = opaqueBounds(b.quad, t, b.alpha);
  if (cut) {
    b.bounds = intersected(b.bounds, *cut);
    // Leaves before either list grows, which keeps blits_ and `items` in step.
    if (b.bounds.empty()) return;
    b.opaque = intersected(b.opaque, *cut);
    b.cut = *cut;
  }
  blits_.push_back(b);
  if (items) {
    const rt::Matrix& q = b.quad;
    // The look holds what decides the blit's pixels: texture serial, placement, alpha and cut.
    items->push_back({&obj, {t.serial, q.a, q.b, q.c, q.d, q.tx, q.ty, b.alpha, b.cut}, b.bounds});
  }
}

void Renderer::clearTo(const PixelRect* area) {
  SDL_SetRenderDrawColor(renderer_, background_.r, background_.g, background_.b, background_.a);
  if (!area) {
    SDL_RenderClear(renderer_);
    return;
  }
  SDL_Rect r{area->x0, area->y0, area->x1 - area->x0, area->y1 - area->y0};
  // Without blending the fill replaces the old pixels; a translucent background would otherwise
  // mix with the previous frame.
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_RenderFillRect(renderer_, &r);
}

bool Renderer::submit(const PixelRect& within, size_t first) {
  bool cutAny = false;
  auto clipTo = [this](const PixelRect& r) {
    SDL_Rect c{r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0};
    SDL_RenderSetClipRect(renderer_, &c);
  };
  for (size_t i = first; i < blits_.size(); ++i) {
    const Blit& b = blits_[i];
    if (!b.bounds.intersects(within)) continue;
    if (b.cut.empty()) {
      submitBlit(b);
    } else {
      // Never empty here, as the bounds lie inside the cut and were just found to meet `within`.
      clipTo(intersected(within, b.cut));
      submitBlit(b);
      clipTo(within);
      cutAny = true;
    }
    covered_ += intersected(b.bounds, within).area();
  }
  return cutAny;
}

void Renderer::submitBlit(const Blit& b) {
  const rt::Matrix& q = b.quad;
  const uint8_t a8 = b.alpha;
  ++draws_;

  double colLenX = std::hypot(q.a, q.b), colLenY = std::hypot(q.c, q.d);
  double dot = q.a * q.c + q.b * q.d;
  // Compares the cosine of the angle between the two axes with 1e-6, so the test does not depend
  // on the quad's size. A copy with rotation can only draw axes at right angles.
  if (std::abs(dot) > 1e-6 * colLenX * colLenY) {
    // Skewed (a rotated child of a non-uniformly scaled parent): two exact triangles, faded
    // through their vertex colour alone.
    SDL_SetTextureColorMod(b.texture, 255, 255, 255);
    // Modulation stays on the texture between blits, so a fade left by an earlier one would
    // multiply with the vertex colour.
    SDL_SetTextureAlphaMod(b.texture, 255);
    SDL_Color c = premultiplied_ ? SDL_Color{a8, a8, a8, a8} : SDL_Color{255, 255, 255, a8};
    auto vertex = [&](double u, double v) {
      return SDL_Vertex{{static_cast<float>(q.a * u + q.c * v + q.tx), static_cast<float>(q.b * u + q.d * v + q.ty)},
                        c,
                        {static_cast<float>(u), static_cast<float>(v)}};
    };
    SDL_Vertex v[4] = {vertex(0, 0), vertex(1, 0), vertex(1, 1), vertex(0, 1)};
    static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, b.texture, v, 4, kIndices, 6);
    return;
  }

  // Premultiplied colour fades with alpha, so the colour is modulated too.
  SDL_SetTextureColorMod(b.texture, premultiplied_ ? a8 : 255, premultiplied_ ? a8 : 255, premultiplied_ ? a8 : 255);
  SDL_SetTextureAlphaMod(b.texture, a8);
  DrawCommand d;
  d.texture = b.texture;
  d.alpha = a8;
  if (std::abs(q.b) < kEpsilon && std::abs(q.c) < kEpsilon) {
    // Axis-aligned, possibly mirrored: no rotation.
    d.x = static_cast<float>(std::min(q.tx, q.tx + q.a));
    d.y = static_cast<float>(std::min(q.ty, q.ty + q.d));
    d.w = static_cast<float>(std::abs(q.a));
    d.h = static_cast<float>(std::abs(q.d));
    d.flipHorizontal = q.a < 0;
    d.flipVertical = q.d < 0;
  } else {
    // Rotated, maybe mirrored: the destination turns about the texture's first corner, and a
    // mirror shows as a vertical flip inside it.
    d.flipVertical = q.a * q.d - q.b * q.c < 0;
    d.angle = std::atan2(q.b, q.a) * 180.0 / M_PI;
    d.w = static_cast<float>(colLenX);
    d.h = static_cast<float>(colLenY);
    d.x = static_cast<float>(q.tx);
    // A vertical flip puts the texture's first corner at the destination's lower left, so the
    // destination starts one height higher and turns about that corner.
    d.y = static_cast<float>(d.flipVertical ? q.ty - colLenY : q.ty);
    d.centerY = d.flipVertical ? d.h : 0;
  }
  submitDraw(renderer_, d);
  if (record_) recorded_.push_back(d);
}

void submitDraw(SDL_Renderer* renderer, const DrawCommand& d) {
  SDL_FRect dst{d.x, d.y, d.w, d.h};
  if (d.angle == 0 && !d.flipHorizontal && !d.flipVertical) {
    SDL_RenderCopyF(renderer, d.texture, nullptr, &dst);
    return;
  }
  // Passed explicitly, because SDL would turn the copy about the destination's middle if given
  // null.
  SDL_FPoint center{d.centerX, d.centerY};
  auto flip = static_cast<SDL_RendererFlip>((d.flipHorizontal ? SDL_FLIP_HORIZONTAL : 0) |
                                            (d.flipVertical ? SDL_FLIP_VERTICAL : 0));
  SDL_RenderCopyExF(renderer, d.texture, nullptr, &dst, d.angle, &center, flip);
}

}  // namespace backend

#include "backend/video/Renderer.h"

#include <SDL.h>

#include <cmath>

#include "backend/video/StageMapping.h"
#include "runtime/Shape.h"
#include "runtime/TextField.h"

namespace backend {
namespace {

constexpr double kEpsilon = 1e-9;

bool premultipliedBlendWorks(SDL_Renderer* r) {
  SDL_Texture* probe = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1, 1);
  if (!probe) return false;
  SDL_BlendMode mode = SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                                  SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                                  SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
  bool ok = SDL_SetTextureBlendMode(probe, mode) == 0;
  SDL_DestroyTexture(probe);
  return ok;
}

// On-screen size of one unit of the object's space: the larger axis, so neither is magnified.
double onScreenScale(const rt::Matrix& m) { return std::max(std::hypot(m.a, m.b), std::hypot(m.c, m.d)); }

}  // namespace

Renderer::Renderer(SDL_Renderer* renderer, const PangoTextMetrics& metrics) : renderer_(renderer) {
  premultiplied_ = premultipliedBlendWorks(renderer);
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer, &info);
  int maxSize = std::min(info.max_texture_width > 0 ? info.max_texture_width : 4096,
                         info.max_texture_height > 0 ? info.max_texture_height : 4096);
  cache_ = std::make_unique<TextureCache>(renderer, metrics, premultiplied_, maxSize);
}

Renderer::~Renderer() = default;

bool Renderer::compose(rt::Stage& stage, int width, int height) {
  uint64_t revision = rt::DisplayObject::displayRevision();
  if (revision == lastRevision_ && width == lastWidth_ && height == lastHeight_) return false;
  draw(stage, width, height);
  lastRevision_ = revision;
  lastWidth_ = width;
  lastHeight_ = height;
  return true;
}

void Renderer::draw(rt::Stage& stage, int width, int height) {
  outW_ = width;
  outH_ = height;
  draws_ = 0;
  recorded_.clear();
  SDL_SetRenderDrawColor(renderer_, background_.r, background_.g, background_.b, background_.a);
  SDL_RenderClear(renderer_);
  StageMapping mapping{stage.stageWidth(), stage.stageHeight(), static_cast<double>(width), static_cast<double>(height)};
  rt::Matrix toOutput = mapping.stageToWindow();
  // The stage's own transform sits above everything, as on the platform.
  drawObject(stage, toOutput, 1.0);
  cache_->endFrame();
  ++composed_;
}

bool Renderer::offOutput(const rt::Matrix& m, const rt::Rect& local) const {
  rt::Rect r = m.apply(local);
  return r.right() < 0 || r.bottom() < 0 || r.x > outW_ || r.y > outH_;
}

void Renderer::drawObject(rt::DisplayObject& obj, const rt::Matrix& parent, double alpha) {
  if (!obj.visible()) return;
  alpha *= obj.alpha();
  if (alpha <= 0) return;
  rt::Matrix m = parent * obj.transformMatrix();
  if (auto* clip = dynamic_cast<rt::Clip*>(&obj)) {
    for (const auto& child : clip->children()) drawObject(*child, m, alpha);
  } else if (auto* shape = dynamic_cast<rt::Shape*>(&obj)) {
    if (!shape->art() || shape->art()->bounds().isEmpty() || offOutput(m, shape->art()->bounds())) return;
    blit(cache_->art(*shape, TextureCache::bucketFor(onScreenScale(m))), m, alpha);
  } else if (auto* text = dynamic_cast<rt::TextField*>(&obj)) {
    if (text->layoutSource().empty() || offOutput(m, text->contentBounds())) return;
    blit(cache_->text(*text, TextureCache::bucketFor(onScreenScale(m))), m, alpha);
  }
}

void Renderer::blit(const CachedTexture& t, const rt::Matrix& m, double alpha) {
  if (!t.texture) return;
  // The unit square of the texture, mapped to the output.
  rt::Matrix q = m * rt::Matrix{t.local.width, 0, 0, t.local.height, t.local.x, t.local.y};
  auto a8 = static_cast<uint8_t>(std::lround(std::clamp(alpha, 0.0, 1.0) * 255));
  ++draws_;

  double colLenX = std::hypot(q.a, q.b), colLenY = std::hypot(q.c, q.d);
  double dot = q.a * q.c + q.b * q.d;
  if (std::abs(dot) > 1e-6 * colLenX * colLenY) {
    // Skewed (a rotated child of a non-uniformly scaled parent): two exact triangles, faded
    // through their vertex colour alone.
    SDL_SetTextureColorMod(t.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(t.texture, 255);
    SDL_Color c = premultiplied_ ? SDL_Color{a8, a8, a8, a8} : SDL_Color{255, 255, 255, a8};
    auto vertex = [&](double u, double v) {
      return SDL_Vertex{{static_cast<float>(q.a * u + q.c * v + q.tx), static_cast<float>(q.b * u + q.d * v + q.ty)},
                        c,
                        {static_cast<float>(u), static_cast<float>(v)}};
    };
    SDL_Vertex v[4] = {vertex(0, 0), vertex(1, 0), vertex(1, 1), vertex(0, 1)};
    static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, t.texture, v, 4, kIndices, 6);
    return;
  }

  // Premultiplied colour fades with alpha, so the colour is modulated too.
  SDL_SetTextureColorMod(t.texture, premultiplied_ ? a8 : 255, premultiplied_ ? a8 : 255, premultiplied_ ? a8 : 255);
  SDL_SetTextureAlphaMod(t.texture, a8);
  DrawCommand d;
  d.texture = t.texture;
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
  SDL_FPoint center{d.centerX, d.centerY};
  auto flip = static_cast<SDL_RendererFlip>((d.flipHorizontal ? SDL_FLIP_HORIZONTAL : 0) |
                                            (d.flipVertical ? SDL_FLIP_VERTICAL : 0));
  SDL_RenderCopyExF(renderer, d.texture, nullptr, &dst, d.angle, &center, flip);
}

}  // namespace backend

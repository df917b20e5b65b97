/*
 * Supplies SDL textures for shapes, texts and bitmaps, making one only when its cache has none.
 * Art and text are rasterised at the scale of a bucket and go through upload(), while bitmaps go
 * straight to uploadPixels(); both paths convert the pixels to straight alpha if the blend mode
 * needs it. Each use stamps the texture with the current frame number. endFrame() must follow each
 * composed frame, as it advances that number, trims texts and regularly releases what has gone
 * unused.
 */
#include "backend/video/TextureCache.h"

#include <SDL.h>
#include <cairo.h>

#include <cmath>
#include <vector>

#include "runtime/Clip.h"
#include "runtime/Trace.h"

namespace backend {
namespace {

// The bucket takes the low 8 bits, counted from kMinBucket so it is never negative: the range -24
// to 12 becomes 0 to 36. Id 5 at bucket 0 gives 5 * 256 + 24 = 1304.
uint64_t artKey(uint64_t id, int bucket) {
  return (id << 8) | static_cast<uint64_t>(bucket - TextureCache::kMinBucket);
}

// The software renderer blends straight alpha only.
void unpremultiply(uint32_t* pixels, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    uint32_t p = pixels[i];
    uint32_t a = p >> 24;
    // Alpha 0 would divide by zero, and at 255 both forms are equal.
    if (a == 0 || a == 255) continue;
    // Adding a / 2 rounds to nearest: a channel of 64 at alpha 128 gives (16320 + 64) / 128 = 128.
    // The cap keeps a channel larger than its alpha from spilling into the next one.
    auto channel = [&](int shift) { return std::min<uint32_t>(255, (((p >> shift) & 0xFF) * 255 + a / 2) / a); };
    pixels[i] = (a << 24) | (channel(16) << 16) | (channel(8) << 8) | channel(0);
  }
}

// Too small to hide anything worth the test.
constexpr int kMinOpaqueRun = 16;

}  // namespace

// Finds a large rectangle of fully opaque texels without searching for the largest possible. It
// builds up to three candidates through the middle of the image and keeps the one with the
// greatest area. Upper bounds are exclusive, and stride is in bytes.
TexelRect opaqueArea(const uint32_t* pixels, int width, int height, int stride) {
  auto opaque = [&](int x, int y) {
    return (reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(pixels) + size_t(y) * stride)[x] >> 24) == 255;
  };
  // The longest opaque run along one line: `at(i)` for i in [0, n).
  auto longestRun = [](int n, auto at, int& from, int& to) {
    from = to = 0;
    for (int i = 0; i < n;) {
      if (!at(i)) {
        ++i;
        continue;
      }
      int j = i;
      while (j < n && at(j)) ++j;
      // The strict comparison keeps the first of several equally long runs.
      if (j - i > to - from) from = i, to = j;
      i = j;
    }
    return to - from >= kMinOpaqueRun;
  };
  TexelRect best;
  auto keep = [&](TexelRect r) {
    // Areas are multiplied in 64 bits, so large textures don't overflow; on a tie the earlier
    // candidate stays.
    if (int64_t{r.x1 - r.x0} * (r.y1 - r.y0) > int64_t{best.x1 - best.x0} * (best.y1 - best.y0)) best = r;
  };
  if (width < kMinOpaqueRun || height < kMinOpaqueRun) return best;
  TexelRect r;
  // Whether row `y` (column `x`) is opaque across r's columns (rows).
  auto rowOpaque = [&](int y) {
    for (int x = r.x0; x < r.x1; ++x)
      if (!opaque(x, y)) return false;
    return true;
  };
  auto columnOpaque = [&](int x) {
    for (int y = r.y0; y < r.y1; ++y)
      if (!opaque(x, y)) return false;
    return true;
  };
  const int cy = height / 2, cx = width / 2;
  // First candidate: the longest opaque run of the middle row, stretched up and down while whole
  // rows across it stay opaque. The run fixes the columns before rowOpaque() reads them.
  if (longestRun(width, [&](int x) { return opaque(x, cy); }, r.x0, r.x1)) {
    for (r.y0 = cy; r.y0 > 0 && rowOpaque(r.y0 - 1);) --r.y0;
    for (r.y1 = cy + 1; r.y1 < height && rowOpaque(r.y1);) ++r.y1;
    keep(r);
  }
  // Second candidate: the same with the axes swapped, which suits shapes whose middle column is
  // the better start. It overwrites all four sides of r.
  if (longestRun(height, [&](int y) { return opaque(cx, y); }, r.y0, r.y1)) {
    for (r.x0 = cx; r.x0 > 0 && columnOpaque(r.x0 - 1);) --r.x0;
    for (r.x1 = cx + 1; r.x1 < width && columnOpaque(r.x1);) ++r.x1;
    keep(r);
  }
  // Grown from the middle texel, a side at a time, while the new edge is opaque: for round and
  // rounded shapes, whose middle lines are long but whose other lines are not.
  if (opaque(cx, cy)) {
    r = {cx, cy, cx + 1, cy + 1};
    // Each pass tests an edge against the rectangle as already grown in that pass, so corners are
    // covered too. It ends when no side can move, at the latest at the texture's borders. A disc
    // 100 texels across yields roughly a 70 by 70 square here, while its middle row alone gives a
    // strip just a few rows high.
    for (bool grew = true; grew;) {
      grew = false;
      if (r.y0 > 0 && rowOpaque(r.y0 - 1)) --r.y0, grew = true;
      if (r.y1 < height && rowOpaque(r.y1)) ++r.y1, grew = true;
      if (r.x0 > 0 && columnOpaque(r.x0 - 1)) --r.x0, grew = true;
      if (r.x1 < width && columnOpaque(r.x1)) ++r.x1, grew = true;
    }
    keep(r);
  }
  return best;
}

std::string describeObject(const rt::DisplayObject& obj) {
  std::string owner;
  // Walks up to the nearest ancestor that has a class name; clips without one are skipped, and if
  // none has one the object's name stands alone.
  for (const rt::Clip* c = obj.parent(); c; c = c->parent())
    if (!c->className().empty()) {
      owner = c->className();
      break;
    }
  std::string name = obj.name().empty() ? std::string("(unnamed)") : obj.name();
  return owner.empty() ? name : owner + "/" + name;
}

// Scale 1.5 gives 4 * log2(1.5) = 2.34, rounded up to bucket 3, which draws at about 1.68. The
// small subtraction keeps an exact step such as 2 in bucket 4 when the logarithm comes out a hair
// too high.
int TextureCache::bucketFor(double scale) {
  // Written as a negation so that NaN ends up here as well as zero and negative scales.
  if (!(scale > 0)) return kMinBucket;
  // Round up, so a texture is at most one step larger than it shows and never magnified.
  int b = static_cast<int>(std::ceil(4 * std::log2(scale) - 1e-6));
  // The clamp also keeps the bucket within the 8 bits artKey() gives it. Scales above 8 share the
  // top bucket.
  return std::clamp(b, kMinBucket, kMaxBucket);
}

double TextureCache::bucketScale(int bucket) { return std::exp2(bucket / 4.0); }

// The text store gets a callback that captures this object, so texts are destroyed by the same
// release() as the other textures. A texture limit of zero or less is replaced by 4096.
TextureCache::TextureCache(SDL_Renderer* renderer, const PangoTextMetrics& metrics, bool premultiplied,
                           int maxTextureSize)
    : renderer_(renderer),
      premultiplied_(premultiplied),
      maxTextureSize_(maxTextureSize > 0 ? maxTextureSize : 4096),
      textRasterizer_(metrics),
      text_(kTextBudgetBytes, [this](CachedTexture& t) { release(t); }) {
  // Premultiplied colour already contains its alpha, so the source is added whole and only the
  // destination is scaled by one minus alpha. SDL's ordinary blend would multiply by alpha a
  // second time and darken soft edges.
  blendMode_ = premultiplied
                   ? static_cast<int>(SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                                                 SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                                                 SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD))
                   : static_cast<int>(SDL_BLENDMODE_BLEND);
}

// Destroys the textures, so the SDL renderer must still exist at this point.
TextureCache::~TextureCache() { clear(); }

void TextureCache::release(CachedTexture& t) {
  if (t.texture) SDL_DestroyTexture(t.texture);
  // Nulling the pointer makes a second release of the same record do nothing.
  t.texture = nullptr;
}

void TextureCache::clear() {
  for (auto& [key, t] : art_) release(t);
  for (auto& [key, t] : bitmaps_) release(t);
  art_.clear();
  text_.clear();
  bitmaps_.clear();
  // Only the counts of what is held go back to zero; the running totals of work, evictions and
  // failures continue.
  stats_.artTextures = stats_.textTextures = stats_.bitmapTextures = stats_.textBytes = 0;
}

// Returns a record without a texture when there is nothing to draw or something failed. Callers
// store that record as well, so a failure is not retried every frame.
CachedTexture TextureCache::upload(Raster& raster, const std::string& what) {
  CachedTexture out;
  out.local = raster.local;
  if (raster.empty()) {
    // An empty raster that still has a size means its surface could not be made; without a size
    // there was simply nothing to draw, which is no failure.
    if (raster.width > 0 && raster.height > 0) {
      ++stats_.failures;
      if (traced_.insert(what).second)
        rt::trace("render: no memory to draw \"" + what + "\" (" + std::to_string(raster.width) + "x" +
                  std::to_string(raster.height) + " px), it is not shown");
    }
    return out;
  }
  cairo_surface_t* s = raster.surface.get();
  auto* pixels = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s));
  int stride = cairo_image_surface_get_stride(s);
  // Converts the raster's own pixels in place, row by row because the stride may exceed the width.
  // The raster must not be used as premultiplied art afterwards.
  if (!premultiplied_)
    for (int y = 0; y < raster.height; ++y)
      unpremultiply(reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(pixels) + y * stride), raster.width);
  CachedTexture t = uploadPixels(pixels, raster.width, raster.height, stride, what, true);
  t.local = raster.local;
  return t;
}

CachedTexture TextureCache::uploadPixels(const uint32_t* pixels, int width, int height, int stride,
                                         const std::string& what, bool smooth) {
  CachedTexture out;
  // cairo's ARGB32 is a native-endian 32-bit word, which is what SDL calls ARGB8888.
  SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width, height);
  if (t && SDL_UpdateTexture(t, nullptr, pixels, stride) != 0) {
    // A texture whose pixels could not be filled in is destroyed and then handled like one that
    // was never created.
    SDL_DestroyTexture(t);
    t = nullptr;
  }
  if (!t) {
    ++stats_.failures;
    if (traced_.insert(what).second)
      rt::trace("render: cannot make a texture for \"" + what + "\" (" + std::to_string(width) + "x" +
                std::to_string(height) + " px), it is not shown: " + SDL_GetError());
    return out;
  }
  SDL_SetTextureBlendMode(t, static_cast<SDL_BlendMode>(blendMode_));
  SDL_SetTextureScaleMode(t, smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  out.texture = t;
  // Serials only count up, so two uploads never share one, even if SDL reuses the address of a
  // destroyed texture.
  out.serial = nextSerial_++;
  out.width = width;
  out.height = height;
  // Reads alpha only, which the straight-alpha conversion leaves unchanged, so the result is the
  // same in both modes.
  out.opaque = opaqueArea(pixels, width, height, stride);
  return out;
}

const CachedTexture& TextureCache::bitmap(const rt::Bitmap& bitmap) {
  const rt::BitmapData& data = *bitmap.bitmapData();
  // The lowest bit holds the smoothing: id 7 gives 15 when smoothed and 14 when not. They need
  // separate textures because the scale mode is set on the texture itself.
  uint64_t key = bitmap.pixelsId() << 1 | (bitmap.smoothing() ? 1 : 0);
  auto it = bitmaps_.find(key);
  if (it == bitmaps_.end()) {
    ++stats_.bitmapUploads;
    CachedTexture t;
    if (data.width() > maxTextureSize_ || data.height() > maxTextureSize_) {
      ++stats_.failures;
      if (traced_.insert(describeObject(bitmap)).second)
        rt::trace("render: picture \"" + describeObject(bitmap) + "\" is larger than a texture, it is not shown");
    } else if (premultiplied_) {
      t = uploadPixels(data.pixels().data(), data.width(), data.height(), data.width() * 4, describeObject(bitmap),
                       bitmap.smoothing());
    } else {
      // Works on a copy, since the bitmap's data must stay premultiplied for its other users.
      std::vector<uint32_t> straight(data.pixels());
      unpremultiply(straight.data(), straight.size());
      t = uploadPixels(straight.data(), data.width(), data.height(), data.width() * 4, describeObject(bitmap),
                       bitmap.smoothing());
    }
    t.local = {0, 0, double(data.width()), double(data.height())};
    // Stored even when the texture could not be made, so the attempt is counted once and not
    // repeated until the record is evicted.
    it = bitmaps_.emplace(key, t).first;
    stats_.bitmapTextures = bitmaps_.size();
  }
  it->second.lastUsed = frame_;
  return it->second;
}

const CachedTexture& TextureCache::art(const rt::Shape& shape, int bucket) {
  const rt::VectorArt& art = *shape.art();
  // Shapes with the same art and bucket share a texture; the shape itself only supplies a name for
  // the trace.
  uint64_t key = artKey(art.id(), bucket);
  auto it = art_.find(key);
  if (it == art_.end()) {
    ++stats_.artRasterizations;
    Raster raster = ArtRasterizer::rasterize(art, bucketScale(bucket), maxTextureSize_);
    it = art_.emplace(key, upload(raster, describeObject(shape))).first;
    stats_.artTextures = art_.size();
  }
  it->second.lastUsed = frame_;
  return it->second;
}

const CachedTexture& TextureCache::text(const rt::TextField& field, int bucket) {
  const std::string& lang = field.lang().empty() ? rt::TextField::defaultLang() : field.lang();
  // The language is resolved before the lookup, so a field that names the default language shares
  // textures with one that names none.
  TextTextureStore::Found found = text_.find(field, bucket, lang, frame_);
  if (found.texture) {
    // Another field drew this text: its missing glyphs are this field's too.
    if (found.byContent && found.texture->missing.count > 0)
      textRasterizer_.reportMissing(describeObject(field), lang, found.texture->missing);
    return found.texture->texture;
  }
  ++stats_.textRasterizations;
  std::string name = describeObject(field);
  TextTexture made;
  // Missing glyphs are recorded beside the texture, so a later field that finds it by content can
  // report them without rasterising.
  Raster raster = textRasterizer_.rasterize(field, bucketScale(bucket), maxTextureSize_, name, &made.missing);
  // Four bytes a pixel: a raster of 200 by 40 counts as 32000 towards the text budget.
  made.bytes = raster.empty() ? 0 : size_t(raster.width) * size_t(raster.height) * 4;
  made.texture = upload(raster, name);
  const TextTexture& kept = text_.add(field, bucket, lang, std::move(made), frame_);
  stats_.textTextures = text_.size();
  stats_.textBytes = text_.bytes();
  return kept.texture;
}

void TextureCache::endFrame() {
  // Must come before the frame number advances: trim() spares textures stamped with the number it
  // is given, which are those just drawn.
  text_.trim(frame_);
  ++frame_;
  if (frame_ % 30 == 0) evict();
  stats_.textTextures = text_.size();
  stats_.textBytes = text_.bytes();
}

void TextureCache::evict() {
  // Evaluated only every 30 frames, so release comes somewhat late: a texture last drawn in frame
  // 10 survives the check at 300 and goes at 330.
  auto stale = [&](const CachedTexture& t) { return frame_ - t.lastUsed > kEvictAfterFrames; };
  for (auto it = art_.begin(); it != art_.end();) {
    if (stale(it->second)) {
      release(it->second);
      // Erasing returns the next element, so the iterator advances only in the other branch.
      it = art_.erase(it);
      ++stats_.evictions;
    } else {
      ++it;
    }
  }
  for (auto it = bitmaps_.begin(); it != bitmaps_.end();) {
    if (stale(it->second)) {
      release(it->second);
      it = bitmaps_.erase(it);
      ++stats_.evictions;
    } else {
      ++it;
    }
  }
  const uint64_t textEvictions = text_.evictions();
  // The same age limit as for art and bitmaps, given as the oldest frame to keep. The condition
  // stops the unsigned subtraction from wrapping in the first 300 frames, which would make every
  // text look stale.
  text_.evictBefore(frame_ > kEvictAfterFrames ? frame_ - kEvictAfterFrames : 0);
  // The store's counter is a running total, so only its growth during this call is added.
  stats_.evictions += text_.evictions() - textEvictions;
  stats_.artTextures = art_.size();
  stats_.bitmapTextures = bitmaps_.size();
}

}  // namespace backend

#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "backend/video/ArtRasterizer.h"
#include "backend/video/CachedTexture.h"
#include "backend/video/TextRasterizer.h"
#include "backend/video/TextTextureStore.h"
#include "runtime/Bitmap.h"
#include "runtime/Shape.h"
#include "runtime/TextField.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace backend {

// Textures of vector art (per art and scale bucket) and of texts (per content, scale bucket and
// language, shared by the fields showing it: see TextTextureStore). Rasterising is slow, so it
// happens only on a miss; textures nobody drew for a while are released, and text textures
// beyond kTextBudgetBytes too.
class TextureCache {
 public:
  struct Stats {
    uint64_t artRasterizations = 0;
    uint64_t textRasterizations = 0;
    uint64_t evictions = 0;
    uint64_t failures = 0;
    size_t artTextures = 0;
    size_t textTextures = 0;
    size_t textBytes = 0;
    uint64_t bitmapUploads = 0;
    size_t bitmapTextures = 0;
  };

  // Scale buckets are quarter steps of the doubling: bucket b draws at 2^(b/4).
  static constexpr int kMinBucket = -24;  // 1/64
  static constexpr int kMaxBucket = 12;   // 8x
  static int bucketFor(double scale);
  static double bucketScale(int bucket);
  static constexpr uint64_t kEvictAfterFrames = 300;
  // Some screens of titles: a list's rows coming back find theirs, a list of a thousand games
  // does not hold a thousand.
  static constexpr size_t kTextBudgetBytes = size_t{16} << 20;

  // `premultiplied`: keep cairo's premultiplied pixels (blended with a premultiplied blend mode);
  // otherwise they are converted to straight alpha on upload.
  TextureCache(SDL_Renderer* renderer, const PangoTextMetrics& metrics, bool premultiplied, int maxTextureSize);
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  const CachedTexture& art(const rt::Shape& shape, int bucket);
  const CachedTexture& text(const rt::TextField& field, int bucket);
  // Decoded pixels are uploaded once per picture (and smoothing), whatever the scale.
  const CachedTexture& bitmap(const rt::Bitmap& bitmap);
  // Ends a composed frame: text textures are trimmed to their budget, and every so often what
  // was not drawn for kEvictAfterFrames is released.
  void endFrame();
  void clear();

  const Stats& stats() const { return stats_; }

 private:
  CachedTexture upload(Raster& raster, const std::string& what);
  CachedTexture uploadPixels(const uint32_t* pixels, int width, int height, int stride, const std::string& what,
                             bool smooth);
  void release(CachedTexture& t);
  void evict();

  SDL_Renderer* renderer_;
  bool premultiplied_;
  int maxTextureSize_;
  int blendMode_;
  TextRasterizer textRasterizer_;
  std::unordered_map<uint64_t, CachedTexture> art_;  // art id and bucket
  TextTextureStore text_;
  std::unordered_map<uint64_t, CachedTexture> bitmaps_;  // bitmap data id and smoothing
  std::unordered_set<std::string> traced_;  // names already traced for a failed texture
  uint64_t frame_ = 1;
  uint64_t nextSerial_ = 1;
  Stats stats_;
};

// The clip class and instance name of an object, for the trace ("Bubble/shine").
std::string describeObject(const rt::DisplayObject& obj);

}  // namespace backend

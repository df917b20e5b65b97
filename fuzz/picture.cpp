// Pictures from outside (downloaded icons and banners, the cached "ico.ibm"), decoded as the
// picture codec's worker decodes them: a picture beyond the size limits is refused before it is
// decoded, one that decodes has the size its header announced, and a cached icon reads back the
// same after it is written as PNG.
#include <algorithm>
#include <fstream>

#include "FuzzSupport.h"
#include "backend/images/SdlImageCodec.h"
#include "crosspromo/MoreGamesCache.h"
#include "runtime/images/ImageCodec.h"

namespace {

// Encoding is slow beside decoding; small pictures show a lost pixel as well as large ones.
constexpr long long kMaxRoundTripPixels = 256 * 256;

bool withinLimits(int w, int h) {
  return w > 0 && h > 0 && w <= rt::ImageCodec::kMaxSide && h <= rt::ImageCodec::kMaxSide &&
         static_cast<long long>(w) * h <= rt::ImageCodec::kMaxPixels;
}

bool premultiplied(const rt::BitmapData& b) {
  return std::all_of(b.pixels().begin(), b.pixels().end(), [](uint32_t p) {
    const uint32_t a = p >> 24;
    return ((p >> 16) & 0xFF) <= a && ((p >> 8) & 0xFF) <= a && (p & 0xFF) <= a;
  });
}

// An icon file above the icon limit is not read at all (the fuzzer's inputs are far smaller).
void checkIconFileLimit() {
  const auto file = fuzz::scratchFolder() / "large.ibm";
  std::string error;
  for (size_t bytes : {crosspromo::MoreGamesCache::kMaxIconBytes, crosspromo::MoreGamesCache::kMaxIconBytes + 1}) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << std::string(bytes, '\0');
    const auto read = rt::readFileLimited(file, crosspromo::MoreGamesCache::kMaxIconBytes, error);
    fuzz::require(read.has_value() == (bytes <= crosspromo::MoreGamesCache::kMaxIconBytes),
                  "an icon file is read up to the icon limit and not beyond");
  }
  std::filesystem::remove(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool checked = (checkIconFileLimit(), true);
  (void)checked;
  const std::string bytes(fuzz::bytes(data, size));
  int w = 0, h = 0;
  const bool announced = backend::pictureSize(bytes, w, h);
  const rt::DecodedImage image = backend::decodePicture(bytes);
  if (!image.bitmap) {
    fuzz::require(!image.error.empty(), "a picture that does not decode says why");
    return 0;
  }
  const rt::BitmapData& b = *image.bitmap;
  fuzz::require(announced && withinLimits(w, h), "only a picture announced within the limits is decoded");
  fuzz::require(b.width() == w && b.height() == h, "a decoded picture has the size its header announced");
  fuzz::require(b.pixels().size() == static_cast<size_t>(w) * h, "a picture holds a pixel per point");
  fuzz::require(premultiplied(b), "decoded pixels are premultiplied");

  if (static_cast<long long>(w) * h > kMaxRoundTripPixels) return 0;
  std::string error;
  const std::string png = backend::encodePng(b, error);
  fuzz::require(error.empty() && !png.empty(), "a decoded picture can be cached as PNG");
  // The cached icon is read back from its file, within the icon limit.
  const auto file = fuzz::scratchFolder() / "ico.ibm";
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(png.data(), static_cast<std::streamsize>(png.size()));
  }
  const auto read = rt::readFileLimited(file, crosspromo::MoreGamesCache::kMaxIconBytes, error);
  if (!read) return 0;  // a cached icon above the limit is not read
  const rt::DecodedImage again = backend::decodePicture(*read);
  fuzz::require(again.bitmap && again.bitmap->pixels() == b.pixels(), "a cached icon reads back the same pixels");
  return 0;
}

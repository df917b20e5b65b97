#pragma once

#include <string>

#include "runtime/images/ImageCodec.h"

namespace backend {

// Progressive JPEGs have ten scans or so; a file with far more (thousands of empty ones) costs a
// pass over every block of the picture per scan, minutes of CPU for one icon.
inline constexpr int kMaxJpegScans = 64;
// What the JPEG reader may allocate for one picture (a progressive one keeps every coefficient).
inline constexpr long kMaxJpegWorkingBytes = 96L << 20;

// Decodes PNG or JPEG bytes on the calling thread (the worker's step; benchmarks and tests). A
// picture with a side above `fitSide` comes out scaled down, keeping its shape, so that its
// longer side is `fitSide`: a JPEG is read at a reduced scale and each row of a PNG is folded in
// as it is read, so a huge picture never stands in memory at its full size as pixels of ours.
rt::DecodedImage decodePicture(const std::string& bytes, int fitSide = rt::ImageCodec::kMaxSide);
// PNG bytes of the picture, or an empty string with `error` set.
std::string encodePng(const rt::BitmapData& bitmap, std::string& error);
// Width and height announced by a PNG or JPEG header; false when it is neither or cut short.
bool pictureSize(const std::string& bytes, int& width, int& height);
// Start-of-scan markers in JPEG bytes (they cannot occur inside the coded data, which stuffs
// every 0xFF it holds).
int jpegScanCount(const std::string& bytes);

}  // namespace backend

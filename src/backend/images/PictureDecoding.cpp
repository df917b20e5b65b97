/*
 * Turns PNG and JPEG bytes into premultiplied bitmaps, shrunk to fit a side if asked, and writes
 * bitmaps back out as PNG. decodePicture reads the size from the header and applies its limits
 * before a decoder allocates anything for the pixels. Both decoders then feed straight ARGB rows,
 * top to bottom, to a BoxScaler, which averages and premultiplies them. Failures are reported as
 * error text, and JPEG errors leave the library by a longjmp that decodeJpeg catches. encodePng
 * undoes the premultiplication first, since PNG stores straight colour.
 */
#include "backend/images/PictureDecoding.h"

#include <SDL.h>
#include <SDL_image.h>
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace backend {
namespace {

// The bytes are widened before the shift, since a byte of 0x80 or more shifted by 24 would
// overflow a signed int.
uint32_t be32(const unsigned char* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
unsigned be16(const unsigned char* p) { return unsigned(p[0]) << 8 | p[1]; }

bool isPng(const std::string& b) { return b.size() >= 8 && b.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0; }
bool isJpeg(const std::string& b) { return b.size() >= 3 && b.compare(0, 3, "\xFF\xD8\xFF") == 0; }

// Whether every chunk up to and including IEND lies within the bytes. The PNG reader behind
// SDL_image does not notice the end of the data (it reads on into what its buffer last held and
// never returns), so a cut or lying PNG must not reach it.
bool pngChunksComplete(const std::string& bytes) {
  auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  // Starts behind the 8-byte signature. The caller has passed isPng, so the size is at least 8 and
  // the subtraction below cannot wrap.
  size_t at = 8;
  while (bytes.size() - at >= 12) {
    const uint32_t length = be32(p + at);
    // The 12 bytes are a chunk's length, type and checksum. Comparing by subtraction keeps `at`
    // within the data: a 13-byte IHDR at 8 needs 25 bytes and moves it to 33. The checksum itself
    // is not compared.
    if (length > 0x7FFFFFFF || bytes.size() - at - 12 < length) return false;
    const bool end = bytes.compare(at + 4, 4, "IEND") == 0;
    at += 12 + length;
    if (end) return true;
  }
  return false;
}

bool jpegSize(const std::string& bytes, int& width, int& height) {
  auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  // Starts behind the two-byte start marker that isJpeg has matched.
  size_t i = 2, n = bytes.size();
  while (i + 4 <= n) {
    if (p[i] != 0xFF) return false;
    unsigned marker = p[i + 1];
    if (marker == 0xFF) { ++i; continue; }  // fill byte
    // These markers stand alone, with no length field to skip by.
    if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) { i += 2; continue; }
    if (marker == 0xD9 || marker == 0xDA) return false;  // end or scan data before any frame header
    unsigned length = be16(p + i + 2);
    if (length < 2) return false;
    // C0 to CF are frame headers except C4 (Huffman tables), C8 (reserved) and CC (arithmetic
    // coding conditions), whose bytes would be misread as a size.
    bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      // The width's last byte is at i + 8. A frame stores its height before its width.
      if (i + 9 > n) return false;
      height = static_cast<int>(be16(p + i + 5));
      width = static_cast<int>(be16(p + i + 7));
      return true;
    }
    // The length counts its own two bytes but not the marker, so a length of 16 moves on by 18.
    i += 2 + length;
  }
  return false;
}

struct SurfaceFree {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

// Appends what SDL_image writes to a string.
size_t appendWrite(SDL_RWops* rw, const void* data, size_t size, size_t count) {
  auto* out = static_cast<std::string*>(rw->hidden.unknown.data1);
  out->append(static_cast<const char*>(data), size * count);
  return count;
}
// Reports that the stream cannot seek; output is only ever appended.
Sint64 noSeek(SDL_RWops*, Sint64, int) { return -1; }
// Frees the stream alone; the string it wrote to belongs to encodePng.
int freeRw(SDL_RWops* rw) {
  SDL_FreeRW(rw);
  return 0;
}

// Folds rows of straight ARGB, given top to bottom, into a picture of `outW` x `outH`
// premultiplied pixels, each the mean of the source pixels it covers. Holds one output row of
// sums, so the source never needs to be whole in memory.
class BoxScaler {
 public:
  // Needs outW <= w and outH <= h, as fitted ensures; each output column then has at least one
  // source column and flush does not divide by zero. With w 5 and outW 2, the source columns map
  // to 0, 0, 0, 1, 1 and the counts are 3 and 2.
  BoxScaler(int w, int h, int outW, int outH)
      : w_(w), h_(h), outW_(outW), outH_(outH), column_(static_cast<size_t>(w)), columns_(static_cast<size_t>(outW)),
        sums_(static_cast<size_t>(outW) * 4), out_(static_cast<size_t>(outW) * outH) {
    for (int x = 0; x < w; ++x) {
      column_[static_cast<size_t>(x)] = static_cast<int>(static_cast<long long>(x) * outW / w);
      ++columns_[static_cast<size_t>(column_[static_cast<size_t>(x)])];
    }
  }

  void addRow(int y, const uint32_t* row) {
    const int band = static_cast<int>(static_cast<long long>(y) * outH_ / h_);
    // A row of the next band closes the current one, which is why rows must come in order. The
    // first row also gets here, but flush returns while no rows are counted.
    if (band != band_) flush();
    band_ = band;
    ++rows_;
    for (int x = 0; x < w_; ++x) {
      const uint32_t p = row[x], a = p >> 24;
      uint64_t* s = &sums_[static_cast<size_t>(column_[static_cast<size_t>(x)]) * 4];
      // Colours are weighted by alpha so that the hidden colour of transparent pixels does not
      // bleed into the mean.
      s[0] += a;
      s[1] += ((p >> 16) & 0xFF) * a;
      s[2] += ((p >> 8) & 0xFF) * a;
      s[3] += (p & 0xFF) * a;
    }
    // No later row would close the last band.
    if (y == h_ - 1) flush();
  }

  // Moves the pixels out, so it is called once, after the last row.
  std::vector<uint32_t> take() { return std::move(out_); }

 private:
  void flush() {
    if (rows_ == 0 || band_ < 0) return;
    for (int x = 0; x < outW_; ++x) {
      uint64_t* s = &sums_[static_cast<size_t>(x) * 4];
      const uint64_t n = static_cast<uint64_t>(columns_[static_cast<size_t>(x)]) * rows_;
      // Rounds to nearest. Colour sums carry an extra factor of 255 from alpha, hence their scale.
      // One opaque red and one clear pixel give n = 2, alpha (255 + 1) / 2 = 128 and red (65025 +
      // 255) / 510 = 128, which is already premultiplied.
      auto mean = [n](uint64_t v, uint64_t scale) { return static_cast<uint32_t>((v + scale * n / 2) / (scale * n)); };
      const uint32_t a = mean(s[0], 1), r = mean(s[1], 255), g = mean(s[2], 255), b = mean(s[3], 255);
      out_[static_cast<size_t>(band_) * outW_ + x] = a << 24 | r << 16 | g << 8 | b;
      s[0] = s[1] = s[2] = s[3] = 0;
    }
    rows_ = 0;
  }

  int w_, h_, outW_, outH_;
  std::vector<int> column_;   // output column of each source column
  std::vector<int> columns_;  // source columns in each output column
  // Four sums per output column: alpha, then red, green and blue times alpha.
  std::vector<uint64_t> sums_;
  std::vector<uint32_t> out_;
  int band_ = -1;
  // Source rows added to the current band since the last flush.
  int rows_ = 0;
};

// The size a picture of `w` x `h` is shown at within `fitSide`: never larger than it is.
void fitted(int w, int h, int fitSide, int& outW, int& outH) {
  const int longer = std::max(w, h);
  // A fitSide of 0 or less means full size.
  if (fitSide <= 0 || longer <= fitSide) {
    outW = w;
    outH = h;
    return;
  }
  // Rounds to nearest: 1000x300 within 128 becomes 128x38. The floor of 1 keeps a very thin
  // picture from losing a side, as 2000x1 within 100 would.
  outW = std::max(1, static_cast<int>((static_cast<long long>(w) * fitSide + longer / 2) / longer));
  outH = std::max(1, static_cast<int>((static_cast<long long>(h) * fitSide + longer / 2) / longer));
}

// `mgr` must stay the first member, because jpegFailed casts the library's pointer to it back to
// the whole struct.
struct JpegFailure {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void jpegFailed(j_common_ptr c) {
  auto* f = reinterpret_cast<JpegFailure*>(c->err);
  (*c->err->format_message)(c, f->message);
  // The library requires that its error handler does not return, so control goes back to the
  // setjmp in decodeJpeg.
  std::longjmp(f->jump, 1);
}
// Warnings (a cut-short scan, a bogus progression) are part of reading damaged files.
void jpegQuiet(j_common_ptr, int) {}

// What the JPEG reader fills; reached through a pointer, so a longjmp out of the reader leaves
// it in a defined state.
struct JpegResult {
  std::vector<uint32_t> pixels;
  std::vector<uint32_t> row;
  std::unique_ptr<BoxScaler> scaler;
  int width = 0, height = 0;
};

bool decodeJpeg(const std::string& bytes, int fitSide, JpegResult* result, std::string& error) {
  jpeg_decompress_struct cinfo{};
  JpegFailure failure{};
  cinfo.err = jpeg_std_error(&failure.mgr);
  failure.mgr.error_exit = jpegFailed;
  failure.mgr.emit_message = jpegQuiet;
  // setjmp returns 0 at first and 1 when a library call below has failed. It must be set before
  // the first such call.
  if (setjmp(failure.jump)) {
    jpeg_destroy_decompress(&cinfo);
    error = std::string("does not decode: ") + failure.message;
    return false;
  }
  jpeg_create_decompress(&cinfo);
  // The memory manager exists only once the decompressor is created.
  cinfo.mem->max_memory_to_use = kMaxJpegWorkingBytes;
  jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&cinfo, TRUE);
  if (cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK) {
    jpeg_destroy_decompress(&cinfo);
    error = "does not decode: a CMYK JPEG";
    return false;
  }
  // The smallest of the reader's own scales (1/8 .. 1) that is still no smaller than the fit.
  const unsigned longer = std::max(cinfo.image_width, cinfo.image_height);
  // With a longer side of 4000 and a fit of 600, halving gives 2000, then 1000, and the next
  // step's 500 would be too small. The reader thus scales by 1/4, and the BoxScaler takes 1000
  // down to 600.
  unsigned denom = 1;
  while (denom < 8 && fitSide > 0 && (longer + denom * 2 - 1) / (denom * 2) >= static_cast<unsigned>(fitSide))
    denom *= 2;
  cinfo.scale_num = 1;
  cinfo.scale_denom = denom;
  cinfo.out_color_space = JCS_EXT_BGRA;  // little-endian 0xAARRGGBB
  jpeg_start_decompress(&cinfo);
  // The output size is known only after the start, which applies the scale.
  const int w = static_cast<int>(cinfo.output_width), h = static_cast<int>(cinfo.output_height);
  int outW = 0, outH = 0;
  fitted(w, h, fitSide, outW, outH);
  result->width = outW;
  result->height = outH;
  result->row.assign(static_cast<size_t>(w), 0);
  result->scaler = std::make_unique<BoxScaler>(w, h, outW, outH);
  while (cinfo.output_scanline < cinfo.output_height) {
    // Read before the call below, which advances output_scanline.
    const int y = static_cast<int>(cinfo.output_scanline);
    JSAMPROW line = reinterpret_cast<JSAMPROW>(result->row.data());
    if (jpeg_read_scanlines(&cinfo, &line, 1) != 1) break;
    // A JPEG has no transparency, so alpha is forced to 255 whatever the reader left in that byte.
    for (auto& p : result->row) p |= 0xFF000000u;
    result->scaler->addRow(y, result->row.data());
  }
  // Finishing can still fail and jump back, so the pixels are taken only afterwards.
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  result->pixels = result->scaler->take();
  return true;
}

// One pixel of a surface row as straight ARGB.
uint32_t surfacePixel(const SDL_Surface& s, const uint8_t* row, int x, bool keyed, uint32_t key) {
  const int bpp = s.format->BytesPerPixel;
  const uint8_t* p = row + static_cast<ptrdiff_t>(x) * bpp;
  uint32_t v = 0;
  switch (bpp) {
    case 1: v = p[0]; break;
    case 2: v = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8; break;
    case 3: v = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16; break;
    // The copy reads four bytes without relying on the row's alignment.
    default: std::memcpy(&v, p, 4); break;
  }
  // The colour key is compared with the raw pixel value, before any conversion, and a match
  // becomes fully transparent.
  if (keyed && v == key) return 0;
  uint8_t r, g, b, a;
  // SDL looks palette indices up here and gives alpha 255 for formats without an alpha channel.
  SDL_GetRGBA(v, s.format, &r, &g, &b, &a);
  return static_cast<uint32_t>(a) << 24 | static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | b;
}

bool decodePng(const std::string& bytes, int fitSide, rt::DecodedImage& out) {
  // The stream reads `bytes` in place, so they must stay alive until the picture is loaded.
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  Surface loaded(rw ? IMG_LoadPNG_RW(rw) : nullptr);
  // The PNG loader leaves the stream open, so it is closed here whether or not loading worked.
  if (rw) SDL_RWclose(rw);
  if (!loaded) {
    out.error = std::string("does not decode: ") + IMG_GetError();
    return false;
  }
  SDL_Surface& s = *loaded;
  if (s.format->BytesPerPixel < 1 || s.format->BytesPerPixel > 4 || s.w <= 0 || s.h <= 0) {
    out.error = "cannot convert: an unexpected pixel format";
    return false;
  }
  uint32_t key = 0;
  // SDL_GetColorKey alone would set SDL's error text for a surface without one, which SDL keeps
  // per thread and never frees on the worker.
  const bool keyed = SDL_HasColorKey(&s) && SDL_GetColorKey(&s, &key) == 0;
  int outW = 0, outH = 0;
  fitted(s.w, s.h, fitSide, outW, outH);
  BoxScaler scaler(s.w, s.h, outW, outH);
  std::vector<uint32_t> row(static_cast<size_t>(s.w));
  SDL_LockSurface(&s);
  for (int y = 0; y < s.h; ++y) {
    // Rows are found by pitch, as they may be padded beyond the width.
    const uint8_t* line = static_cast<const uint8_t*>(s.pixels) + static_cast<ptrdiff_t>(y) * s.pitch;
    for (int x = 0; x < s.w; ++x) row[static_cast<size_t>(x)] = surfacePixel(s, line, x, keyed, key);
    scaler.addRow(y, row.data());
  }
  SDL_UnlockSurface(&s);
  out.bitmap = std::make_shared<rt::BitmapData>(outW, outH, scaler.take());
  return true;
}

}  // namespace

// Counts start-of-scan byte pairs without parsing segments. Compressed data cannot add false ones,
// since an FF data byte is followed by a stuffed 00.
int jpegScanCount(const std::string& bytes) {
  int n = 0;
  for (size_t at = bytes.find("\xFF\xDA"); at != std::string::npos; at = bytes.find("\xFF\xDA", at + 2)) ++n;
  return n;
}

bool pictureSize(const std::string& bytes, int& width, int& height) {
  if (isPng(bytes)) {
    // IHDR must come first: its type is at byte 12, the width at 16 and the height at 20, so 24
    // bytes are enough.
    if (bytes.size() < 24 || bytes.compare(12, 4, "IHDR") != 0) return false;
    auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    uint32_t w = be32(p + 16), h = be32(p + 20);
    if (w > 0x7FFFFFFF || h > 0x7FFFFFFF) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
  }
  if (isJpeg(bytes)) return jpegSize(bytes, width, height);
  return false;
}

rt::DecodedImage decodePicture(const std::string& bytes, int fitSide) {
  rt::DecodedImage out;
  int w = 0, h = 0;
  if (!pictureSize(bytes, w, h)) {
    out.error = "not a PNG or JPEG picture";
    return out;
  }
  // The product is taken in 64 bits, as two large sides could overflow an int.
  if (w <= 0 || h <= 0 || w > rt::ImageCodec::kMaxSide || h > rt::ImageCodec::kMaxSide ||
      static_cast<long long>(w) * h > rt::ImageCodec::kMaxPixels) {
    out.error = "picture of " + std::to_string(w) + "x" + std::to_string(h) + " px is beyond " +
                std::to_string(rt::ImageCodec::kMaxSide) + " px a side";
    return out;
  }
  if (isPng(bytes)) {
    if (!pngChunksComplete(bytes)) {
      out.error = "does not decode: the PNG is cut short or has no end chunk";
      return out;
    }
    decodePng(bytes, fitSide, out);
    return out;
  }
  // Each scan of a progressive JPEG can pass over the whole picture, so the work grows with their
  // number and not only with the size.
  if (const int scans = jpegScanCount(bytes); scans > kMaxJpegScans) {
    out.error = "a JPEG of " + std::to_string(scans) + " scans, more than " + std::to_string(kMaxJpegScans);
    return out;
  }
  auto result = std::make_unique<JpegResult>();
  if (decodeJpeg(bytes, fitSide, result.get(), out.error))
    out.bitmap = std::make_shared<rt::BitmapData>(result->width, result->height, std::move(result->pixels));
  return out;
}

std::string encodePng(const rt::BitmapData& bitmap, std::string& error) {
  const int w = bitmap.width(), h = bitmap.height();
  if (w <= 0 || h <= 0) {
    error = "empty picture";
    return {};
  }
  // A copy, so the caller's bitmap keeps its premultiplied pixels.
  std::vector<uint32_t> straight(bitmap.pixels());
  for (uint32_t& p : straight) {
    uint32_t a = p >> 24;
    // Opaque pixels are already straight, and alpha 0 would divide by zero.
    if (a == 0 || a == 255) continue;
    // Divides by alpha with rounding: a channel of 64 at alpha 128 gives (16320 + 64) / 128 = 128.
    // The cap holds a channel larger than its alpha to 255.
    auto div = [&](int shift) { return std::min<uint32_t>(255, (((p >> shift) & 0xFF) * 255 + a / 2) / a) << shift; };
    p = (a << 24) | div(16) | div(8) | div(0);
  }
  // The surface borrows the vector's memory. `straight` is declared first and so is destroyed
  // after it.
  Surface s(SDL_CreateRGBSurfaceWithFormatFrom(straight.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888));
  if (!s) {
    error = SDL_GetError();
    return {};
  }
  std::string png;
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) {
    error = SDL_GetError();
    return {};
  }
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->write = appendWrite;
  rw->seek = noSeek;
  rw->close = freeRw;
  rw->hidden.unknown.data1 = &png;
  // The 1 lets SDL_image close the stream, which ends in freeRw, so it is not freed again here.
  if (IMG_SavePNG_RW(s.get(), rw, 1) != 0) {
    error = IMG_GetError();
    return {};
  }
  return png;
}


}  // namespace backend

#include "backend/images/PictureDecoding.h"

#include <gtest/gtest.h>
#include <jpeglib.h>

#include <chrono>
#include <vector>

namespace backend {
namespace {

// A JPEG of `w` x `h` pixels of one colour, baseline or progressive.
std::string jpeg(int w, int h, bool progressive, uint8_t r = 40, uint8_t g = 160, uint8_t b = 220) {
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = static_cast<JDIMENSION>(w);
  c.image_height = static_cast<JDIMENSION>(h);
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 90, TRUE);
  if (progressive) jpeg_simple_progression(&c);
  jpeg_start_compress(&c, TRUE);
  std::vector<unsigned char> row(static_cast<size_t>(w) * 3);
  for (int x = 0; x < w; ++x) row[size_t(x) * 3] = r, row[size_t(x) * 3 + 1] = g, row[size_t(x) * 3 + 2] = b;
  while (c.next_scanline < c.image_height) {
    JSAMPROW p = row.data();
    jpeg_write_scanlines(&c, &p, 1);
  }
  jpeg_finish_compress(&c);
  std::string bytes(reinterpret_cast<char*>(out), size);
  jpeg_destroy_compress(&c);
  free(out);
  return bytes;
}

// A progressive JPEG with `extra` more copies of its first scan, each empty: every one costs
// the reader a pass over all the picture's blocks.
std::string scanBomb(int side, int extra) {
  std::string j = jpeg(side, side, true);
  const size_t sos = j.find("\xFF\xDA");
  const size_t length = (static_cast<unsigned char>(j[sos + 2]) << 8) | static_cast<unsigned char>(j[sos + 3]);
  const std::string header = j.substr(sos, 2 + length);
  std::string copies;
  for (int i = 0; i < extra; ++i) copies += header;
  return j.substr(0, sos) + copies + j.substr(sos);
}

std::string png(int w, int h, uint32_t colour) {
  std::string error;
  auto bytes = encodePng(rt::BitmapData(w, h, std::vector<uint32_t>(size_t(w) * h, colour)), error);
  EXPECT_TRUE(error.empty()) << error;
  return bytes;
}

// However large a picture says it is, what comes out is at most the size it is shown at: the
// budget of a thousand icons must not hang on what a service sends.
TEST(PictureDecoding, PicturesComeOutNoLargerThanTheirFit) {
  struct Case {
    const char* what;
    std::string bytes;
    int fit, width, height;
  };
  const Case cases[] = {
      {"a 4096 px PNG", png(4096, 4096, 0xFF3366CCu), 256, 256, 256},
      {"a wide PNG", png(3000, 1000, 0xFF3366CCu), 300, 300, 100},
      {"a small PNG is not enlarged", png(40, 30, 0xFF3366CCu), 256, 40, 30},
      {"a 4096 px JPEG", jpeg(4096, 4096, false), 256, 256, 256},
      {"a tall progressive JPEG", jpeg(1000, 3000, true), 280, 93, 280},
      {"a JPEG at its own size", jpeg(200, 100, false), 256, 200, 100},
  };
  for (const auto& c : cases) {
    const rt::DecodedImage image = decodePicture(c.bytes, c.fit);
    ASSERT_TRUE(image.bitmap) << c.what << ": " << image.error;
    EXPECT_EQ(image.bitmap->width(), c.width) << c.what;
    EXPECT_EQ(image.bitmap->height(), c.height) << c.what;
  }
}

TEST(PictureDecoding, AScaledPictureIsTheMeanOfWhatItCovers) {
  // Columns of opaque red and transparent pixels fold into half-transparent red, premultiplied.
  std::vector<uint32_t> px(64 * 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) px[size_t(y) * 64 + x] = x % 2 ? 0x00000000u : 0xFFFF0000u;
  std::string error;
  const std::string stripes = encodePng(rt::BitmapData(64, 64, px), error);
  const rt::DecodedImage image = decodePicture(stripes, 16);
  ASSERT_TRUE(image.bitmap) << image.error;
  for (uint32_t p : image.bitmap->pixels()) EXPECT_EQ(p, 0x80800000u);

  const rt::DecodedImage solid = decodePicture(jpeg(800, 800, true, 200, 100, 50), 100);
  ASSERT_TRUE(solid.bitmap) << solid.error;
  const uint32_t centre = solid.bitmap->pixel(50, 50);
  EXPECT_EQ(centre >> 24, 0xFFu);
  EXPECT_NEAR(double((centre >> 16) & 0xFF), 200, 4);
  EXPECT_NEAR(double((centre >> 8) & 0xFF), 100, 4);
  EXPECT_NEAR(double(centre & 0xFF), 50, 4);
}

// The scans are counted before decoding: a bomb is refused at once, a real progressive JPEG
// (ten scans or so) is not.
TEST(PictureDecoding, AJpegOfThousandsOfScansIsRefusedUnread) {
  EXPECT_LE(jpegScanCount(jpeg(64, 64, true)), 12);
  EXPECT_EQ(jpegScanCount(jpeg(64, 64, false)), 1);
  const std::string bomb = scanBomb(2048, 30'000);
  EXPECT_GT(jpegScanCount(bomb), 30'000);
  const auto start = std::chrono::steady_clock::now();
  const rt::DecodedImage image = decodePicture(bomb, 256);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_FALSE(image.bitmap);
  EXPECT_NE(image.error.find("scans"), std::string::npos) << image.error;

  const rt::DecodedImage few = decodePicture(scanBomb(256, 20), 256);
  EXPECT_TRUE(few.bitmap) << "a few repeated scans still read: " << few.error;
}

}  // namespace
}  // namespace backend

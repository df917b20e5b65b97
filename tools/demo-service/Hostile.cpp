#include "Hostile.h"

#include <cairo.h>
#include <jpeglib.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

namespace demo {

bool parsePictures(const std::string& name, Pictures& pictures) {
  static const std::map<std::string, Pictures> names = {{"normal", Pictures::Normal}, {"bomb", Pictures::Bomb},
                                                        {"gzip", Pictures::Gzip},     {"scans", Pictures::Scans},
                                                        {"redirect", Pictures::Redirect}};
  auto it = names.find(name);
  if (it == names.end()) return false;
  pictures = it->second;
  return true;
}

const std::string& pictureBomb() {
  static const std::string png = [] {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 4096, 4096);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 0.9, 0.3, 0.5);
    cairo_paint(cr);
    cairo_destroy(cr);
    std::string out;
    cairo_surface_write_to_png_stream(
        s,
        [](void* closure, const unsigned char* data, unsigned int length) {
          static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
          return CAIRO_STATUS_SUCCESS;
        },
        &out);
    cairo_surface_destroy(s);
    return out;
  }();
  return png;
}

const std::string& gzipBomb() {
  static const std::string bomb = [] {
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    const std::string zeros(1 << 20, '\0');
    std::string out;
    std::vector<char> buf(1 << 16);
    for (int i = 0; i <= 20; ++i) {
      const bool last = i == 20;
      z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
      z.avail_in = last ? 0 : static_cast<uInt>(zeros.size());
      do {
        z.next_out = reinterpret_cast<Bytef*>(buf.data());
        z.avail_out = static_cast<uInt>(buf.size());
        deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
        out.append(buf.data(), buf.size() - z.avail_out);
      } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    return out;
  }();
  return bomb;
}

const std::string& scanBomb() {
  static const std::string bomb = [] {
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &mem, &size);
    c.image_width = c.image_height = 2048;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    std::vector<unsigned char> row(2048 * 3, 0x80);
    while (c.next_scanline < c.image_height) {
      JSAMPROW p = row.data();
      jpeg_write_scanlines(&c, &p, 1);
    }
    jpeg_finish_compress(&c);
    std::string j(reinterpret_cast<char*>(mem), size);
    jpeg_destroy_compress(&c);
    std::free(mem);
    // The first scan's header again and again, with no data: each one a pass over every block.
    const size_t sos = j.find("\xFF\xDA");
    const size_t length = (static_cast<unsigned char>(j[sos + 2]) << 8) | static_cast<unsigned char>(j[sos + 3]);
    const std::string header = j.substr(sos, 2 + length);
    std::string copies;
    for (int i = 0; i < 30'000; ++i) copies += header;
    return j.substr(0, sos) + copies + j.substr(sos);
  }();
  return bomb;
}

}  // namespace demo

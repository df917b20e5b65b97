#pragma once

#include <string>

namespace demo {

// Pictures that attack their reader, for the hostile modes of the service (--pictures MODE):
//   bomb      a 4096 x 4096 PNG of one colour, about 100 KB, 64 MiB once decoded
//   gzip      an answer of 20 KB of gzip that inflates to 20 MiB (Content-Encoding: gzip)
//   scans     a progressive 2048 x 2048 JPEG with 30,000 empty scans, each a pass over every block
//   redirect  a 302 to a plain-HTTP address off the loopback (a ".invalid" name, never resolved)
enum class Pictures { Normal, Bomb, Gzip, Scans, Redirect };

bool parsePictures(const std::string& name, Pictures& pictures);
// Made once, on first use.
const std::string& pictureBomb();
const std::string& gzipBomb();
const std::string& scanBomb();

}  // namespace demo

#include <stdexcept>
#include <string>

#include "runtime/storage/Storage.h"

namespace rt {

void RecordWriter::writeUTF(std::string_view text) {
  // Checked before anything is appended: a wrapped or cut count would corrupt every later record.
  if (text.size() > kMaxUTFBytes)
    throw std::length_error("UTF record of " + std::to_string(text.size()) + " bytes exceeds 65535");
  out_ += static_cast<char>((text.size() >> 8) & 0xFF);
  out_ += static_cast<char>(text.size() & 0xFF);
  out_.append(text);
}

std::optional<std::string> RecordReader::readUTF() {
  if (remaining() < 2) return std::nullopt;
  const size_t length = (static_cast<unsigned char>(in_[pos_]) << 8) | static_cast<unsigned char>(in_[pos_ + 1]);
  if (remaining() - 2 < length) return std::nullopt;
  std::string text = in_.substr(pos_ + 2, length);
  pos_ += 2 + length;
  return text;
}

}  // namespace rt

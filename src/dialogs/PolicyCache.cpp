/*
 * Keeps the policy text in one file as a single UTF record and checks it strictly when reading it
 * back. read() returns empty text when there is no file and nothing when the cache cannot be used.
 * Reading, writing and removing first resolve the path, so a place that cannot be resolved is
 * traced and ends the call.
 */
#include "dialogs/PolicyCache.h"

#include <filesystem>
#include <system_error>

#include "runtime/Trace.h"

namespace dialogs {
namespace {

bool validUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    // The lead byte gives the sequence length; 0 marks a stray continuation byte or an impossible
    // lead. For C3 A9 the length is 2, the lead leaves 3, and (3 << 6) | 0x29 gives E9.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    // The length test keeps the continuation loop inside the text.
    if (n == 0 || i + n > s.size()) return false;
    char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
    for (size_t k = 1; k < n; ++k) {
      auto b = static_cast<unsigned char>(s[i + k]);
      if ((b & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (b & 0x3F);
    }
    // Overlong forms, surrogates and code points past the last plane are not UTF-8.
    static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    // kMin is indexed by length: C0 80 decodes to 0, below the 0x80 that two bytes require, and is
    // refused.
    if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += n;
  }
  return true;
}

}  // namespace

std::optional<std::string> decodePolicyRecord(std::string_view bytes) {
  rt::RecordReader reader(bytes);
  auto text = reader.readUTF();
  // Bytes left over after the text mean the file is not exactly one record.
  if (!text || reader.remaining() != 0 || !validUtf8(*text)) return std::nullopt;
  return text;
}

std::string PolicyCache::relativePath() { return std::string(DIRECTORY) + "/" + std::string(FILE_NAME); }

std::optional<std::filesystem::path> PolicyCache::path() const {
  try {
    // Only std::invalid_argument is turned into an empty result; other exceptions reach the
    // caller.
    return files_.resolve(rt::StoragePlace::Application, relativePath());
  } catch (const std::invalid_argument& e) {
    rt::trace(std::string("[PrivacyPolicy] cache not used: ") + e.what());
    return std::nullopt;
  }
}

std::optional<std::string> PolicyCache::read() const {
  std::error_code ec;
  auto path = this->path();
  if (!path) return std::nullopt;
  if (!std::filesystem::exists(*path, ec)) return std::string();
  // The size is tested before reading, so an oversized file is never loaded into memory.
  auto size = std::filesystem::file_size(*path, ec);
  if (ec || size > kMaxFileBytes) {
    rt::trace("[PrivacyPolicy] cache " + path->string() + " is larger than one record; ignored");
    return std::nullopt;
  }
  auto bytes = files_.readBytes(rt::StoragePlace::Application, relativePath());
  if (!bytes) return std::nullopt;
  auto text = decodePolicyRecord(*bytes);
  if (!text) rt::trace("[PrivacyPolicy] cache " + path->string() + " holds no good record; ignored");
  return text;
}

bool PolicyCache::write(std::string_view text) const {
  // The limit counts bytes, not characters, so text with many multi-byte characters reaches it
  // sooner.
  if (text.size() > rt::RecordWriter::kMaxUTFBytes) {
    rt::trace("[PrivacyPolicy] policy of " + std::to_string(text.size()) + " bytes is longer than a record (" +
              std::to_string(rt::RecordWriter::kMaxUTFBytes) + "); shown but not cached");
    return false;
  }
  // Only a test that the place resolves; writeBytes() is given the relative path again.
  if (!path()) return false;
  rt::RecordWriter writer;
  writer.writeUTF(text);
  return files_.writeBytes(rt::StoragePlace::Application, relativePath(), writer.bytes());
}

bool PolicyCache::remove() const { return path() && files_.remove(rt::StoragePlace::Application, relativePath()); }

}  // namespace dialogs

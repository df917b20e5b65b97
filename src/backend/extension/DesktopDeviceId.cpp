/*
 * Answers the device-identifier extension's calls with a random UUID that is kept in a file.
 * vendorId looks in memory first, then in the application storage, and only then generates and
 * stores a new one. Stored text is used only if wellFormed accepts it, so a damaged file leads to
 * a new identifier.
 */
#include "backend/extension/DesktopDeviceId.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "runtime/Trace.h"

namespace backend {
namespace {

void fillRandom(unsigned char* out, size_t n) {
  size_t got = 0;
  while (got < n) {
    // getrandom may deliver fewer bytes than asked for, so the loop continues behind those already
    // filled.
    const ssize_t r = getrandom(out + got, n - got, 0);
    if (r < 0) {
      // A signal interrupted the call before it delivered anything; it is simply repeated.
      if (errno == EINTR) continue;
      throw std::runtime_error(std::string("no random source: ") + std::strerror(errno));
    }
    got += static_cast<size_t>(r);
  }
}

}  // namespace

// Checks the shape only: upper-case digits are refused, but the version and variant digits may be
// anything.
bool DesktopDeviceId::wellFormed(std::string_view id) {
  if (id.size() != 36) return false;
  for (size_t i = 0; i < id.size(); ++i) {
    const char c = id[i];
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (c != '-') return false;
    } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
      return false;
    }
  }
  return true;
}

std::string DesktopDeviceId::generate() {
  unsigned char bytes[16];
  fillRandom(bytes, sizeof bytes);
  // A random (version 4) UUID: the version in the high nibble of byte 6, the variant 10xx in byte 8.
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);
  // Keeps the low six bits: 0xff becomes 0xbf. The digit here is thus 8, 9, a or b, and 122 of the
  // 128 bits stay random.
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);
  static const char* hex = "0123456789abcdef";
  std::string id;
  for (size_t i = 0; i < sizeof bytes; ++i) {
    // Hyphens before bytes 4, 6, 8 and 10 land at text positions 8, 13, 18 and 23, where
    // wellFormed expects them.
    if (i == 4 || i == 6 || i == 8 || i == 10) id += '-';
    id += hex[bytes[i] >> 4];
    id += hex[bytes[i] & 15];
  }
  return id;
}

std::string DesktopDeviceId::vendorId() {
  if (!cached_.empty()) return cached_;
  if (auto stored = files_.readBytes(rt::StoragePlace::Application, FILE); stored && wellFormed(*stored)) {
    cached_ = *stored;
    return cached_;
  }
  cached_ = generate();
  // Without the file the identifier holds for this run only; the caller keeps its own copy too.
  if (!files_.writeBytes(rt::StoragePlace::Application, FILE, cached_))
    rt::trace("[lumivex] the device identifier could not be kept in the application storage");
  return cached_;
}

rt::ExtensionContext::Value DesktopDeviceId::call(std::string_view function, const std::vector<Value>& args) {
  if (function == "isSupported") return true;
  if (function == "version") return std::string(VERSION);
  if (function == "implementation") return std::string(IMPLEMENTATION);
  if (function == "deviceUniqueId") {
    const std::string kind = args.empty() ? std::string() : rt::toText(args.front());
    // A call without arguments has an empty kind and is refused like an unknown one.
    if (kind != "vendor") throw std::runtime_error("deviceUniqueId: no identifier of kind \"" + kind + "\"");
    return vendorId();
  }
  throw std::runtime_error("no native function \"" + std::string(function) + "\"");
}

// The factory holds `files` by reference and passes it to each context it makes.
void DesktopDeviceId::provide(rt::Extensions& extensions, const rt::FileStorage& files) {
  extensions.provide(std::string(EXTENSION_ID),
                     [&files](std::string_view) { return std::make_unique<DesktopDeviceId>(files); });
}

}  // namespace backend

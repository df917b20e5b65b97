#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "runtime/Bitmap.h"
#include "runtime/storage/Beneath.h"

namespace rt {

struct DecodedImage {
  BitmapDataPtr bitmap;  // null when decoding failed
  std::string error;     // why, when it failed
};

using DecodeHandler = std::function<void(const DecodedImage&)>;
using WriteHandler = std::function<void(const std::string& error)>;  // empty on success
using ImageJobId = unsigned long long;

// Picture decoding and PNG writing off the main thread. Handlers always run on the main thread,
// after the call that started the job has returned, so a frame never waits on a decode, a disk
// read or a write. Pictures larger than the limits below are refused, not decoded.
class ImageCodec {
 public:
  static constexpr int kMaxSide = 4096;
  static constexpr long long kMaxPixels = 4096LL * 4096;

  virtual ~ImageCodec() = default;
  // Decodes PNG or JPEG bytes. A picture with a side above `fitSide` (the size it is shown at, or
  // a little more) comes out scaled down to it, keeping its shape: what is held of a picture
  // never depends on how large the file says it is.
  virtual ImageJobId decode(std::string bytes, int fitSide, DecodeHandler done) = 0;
  // Reads `file` (readBeneath: no folder on the way, nor the file, may be a link) and decodes it.
  // A file above `maxBytes` or anything but a regular file is refused without being read.
  virtual ImageJobId decodeFile(FileBeneath file, size_t maxBytes, int fitSide, DecodeHandler done) = 0;
  // Encodes as PNG and replaces `file` (writeBeneath), unless the PNG is larger than `maxBytes`:
  // a file its reader would refuse is never written, and that is the handler's error.
  virtual ImageJobId writePng(BitmapDataPtr bitmap, FileBeneath file, size_t maxBytes, WriteHandler done) = 0;
  // Replaces `file` with `bytes` (writeBeneath), after every job started before it: a picture's
  // record goes to disk after the picture.
  virtual ImageJobId writeFile(FileBeneath file, std::string bytes, WriteHandler done) = 0;
  // The handler of a cancelled job is never called.
  virtual void cancel(ImageJobId id) = 0;
  // Jobs started whose handler has not run yet (QA scripts wait for none to be left).
  virtual size_t pending() const = 0;
};

// Reads a regular file of at most `maxBytes` without following a symbolic link at its last
// component. Nullopt with `error` set otherwise. Safe on any thread.
std::optional<std::string> readFileLimited(const std::filesystem::path& file, size_t maxBytes, std::string& error);

}  // namespace rt

#pragma once

#include <functional>
#include <memory>
#include <string>

#include "runtime/Bitmap.h"
#include "runtime/Clip.h"
#include "runtime/images/ImageCodec.h"
#include "runtime/net/Http.h"

namespace rt {
class Runtime;
}

namespace crosspromo {

// Loads one banner picture into a holder: downloaded, decoded off the main thread, smoothed and
// sized on arrival. A failed load writes "Error: " and why to the trace; nothing is retried.
class LoadThumb {
 public:
  static constexpr size_t kMaxPictureBytes = 1024 * 1024;
  static constexpr double kBackgroundLong = 780;
  static constexpr double kBackgroundShort = 300;

  explicit LoadThumb(rt::Runtime& runtime) : runtime_(runtime) {}
  // Cancels what is in flight; nothing arrives afterwards.
  ~LoadThumb();
  LoadThumb(const LoadThumb&) = delete;
  LoadThumb& operator=(const LoadThumb&) = delete;

  // `arrived` runs when the picture is there, before it is put in place (the banner refresh).
  void load(const std::string& address, const rt::ClipPtr& holder, bool background = false, bool horizontal = false,
            double size = 192, std::function<void()> arrived = {});
  const std::shared_ptr<rt::Bitmap>& picture() const { return picture_; }

 private:
  void decoded(const rt::DecodedImage& image);

  rt::Runtime& runtime_;
  std::weak_ptr<rt::Clip> _clip;
  bool _bg = false, _h = false;
  double _size = 192;
  std::function<void()> arrived_;
  std::shared_ptr<rt::Bitmap> picture_;
  rt::RequestId request_ = 0;
  rt::ImageJobId job_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace crosspromo

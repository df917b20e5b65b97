/*
 * Fetches a picture over HTTP, decodes the body in a second asynchronous step and puts the sized
 * bitmap into the holder. Each step keeps its id while pending, so the destructor can cancel it,
 * and each callback first checks a weak token that expires with the loader. A failure at either
 * step ends in a trace line, and `arrived_` does not run.
 */
#include "crosspromo/utils/LoadThumb.h"

#include <algorithm>
#include <cmath>

#include "crosspromo/MoreGamesApp.h"
#include "runtime/Runtime.h"
#include "runtime/Trace.h"

namespace crosspromo {

LoadThumb::~LoadThumb() {
  *alive_ = false;
  // An id of 0 means nothing is pending; the callbacks set it back to 0 before anything else can
  // fail.
  if (request_) runtime_.http().cancel(request_);
  if (job_ && runtime_.hasImages()) runtime_.images().cancel(job_);
}

void LoadThumb::load(const std::string& address, const rt::ClipPtr& holder, bool background, bool horizontal,
                     double size, std::function<void()> arrived) {
  _clip = holder;
  _bg = background;
  _h = horizontal;
  _size = size;
  arrived_ = std::move(arrived);
  const std::string url = iconFetchAddress(address);
  if (url.empty() || !runtime_.hasImages()) {
    rt::trace("Error: no picture can be loaded from \"" + address.substr(0, 200) + "\"");
    return;
  }
  std::weak_ptr<bool> alive = alive_;
  request_ = runtime_.http().get(url, kMaxPictureBytes, [this, alive](const rt::HttpResponse& r) {
    if (alive.expired()) return;
    request_ = 0;
    if (!r.ok()) {
      rt::trace("Error: " + (r.error.empty() ? "HTTP status " + std::to_string(r.status) : r.error));
      return;
    }
    if (r.body.size() > kMaxPictureBytes) {
      rt::trace("Error: picture larger than " + std::to_string(kMaxPictureBytes) + " bytes");
      return;
    }
    // Decoded at no more than twice the size it is shown at: what the picture file announces
    // does not decide what it costs.
    const double shown = _bg ? kBackgroundLong : _size;
    // A shown size of 192 asks for 384, if kMaxSide allows that much; a size of zero or less is
    // raised to 1 and asks for 2.
    const int fit = static_cast<int>(std::ceil(2 * std::clamp(shown, 1.0, double(rt::ImageCodec::kMaxSide) / 2)));
    job_ = runtime_.images().decode(r.body, fit, [this, alive](const rt::DecodedImage& image) {
      if (alive.expired()) return;
      job_ = 0;
      decoded(image);
    });
  });
}

void LoadThumb::decoded(const rt::DecodedImage& image) {
  if (!image.bitmap) {
    rt::trace("Error: " + image.error);
    return;
  }
  // Set before `arrived_` runs, so the callback already sees picture(), still unsized. Width and
  // height are then set separately, so the proportions of the file are not kept. If the holder is
  // gone by then, the picture stays here without being shown.
  picture_ = std::make_shared<rt::Bitmap>(image.bitmap);
  if (arrived_) arrived_();
  picture_->setSmoothing(true);
  if (_bg) {
    picture_->setWidth(_h ? kBackgroundLong : kBackgroundShort);
    picture_->setHeight(_h ? kBackgroundShort : kBackgroundLong);
  } else {
    picture_->setWidth(_size);
    picture_->setHeight(_size);
  }
  if (auto holder = _clip.lock()) holder->addChild(picture_);
}

}  // namespace crosspromo

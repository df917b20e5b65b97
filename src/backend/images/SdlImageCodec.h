#pragma once

#include <functional>
#include <memory>

#include "backend/images/PictureDecoding.h"
#include "runtime/images/ImageCodec.h"

namespace rt {
class Runtime;
}

namespace backend {

// PNG and JPEG through SDL_image on one worker thread. The size of a picture is read from its
// header before decoding, so a small file announcing a huge picture is refused unread. Results
// are posted to the main thread (Runtime::poster); a cancelled job's handler never runs. The
// handlers stay on the main thread: what the worker posts is the result and the job's number.
class SdlImageCodec : public rt::ImageCodec {
 public:
  using Poster = std::function<void(std::function<void()>)>;

  SdlImageCodec();
  // Stops the worker after the job in hand; no handler runs afterwards.
  ~SdlImageCodec() override;
  SdlImageCodec(const SdlImageCodec&) = delete;
  SdlImageCodec& operator=(const SdlImageCodec&) = delete;

  void attach(rt::Runtime& runtime);
  void setPoster(Poster poster);

  rt::ImageJobId decode(std::string bytes, int fitSide, rt::DecodeHandler done) override;
  rt::ImageJobId decodeFile(rt::FileBeneath file, size_t maxBytes, int fitSide, rt::DecodeHandler done) override;
  rt::ImageJobId writePng(rt::BitmapDataPtr bitmap, rt::FileBeneath file, size_t maxBytes,
                          rt::WriteHandler done) override;
  rt::ImageJobId writeFile(rt::FileBeneath file, std::string bytes, rt::WriteHandler done) override;
  void cancel(rt::ImageJobId id) override;
  size_t pending() const override;

 private:
  struct Core;
  std::shared_ptr<Core> core_;
};


}  // namespace backend

#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "crosspromo/utils/LoadThumb.h"
#include "runtime/Clip.h"

namespace crosspromo {

// A layout-1 banner background: the picture named by the auth answer (`image_h` for
// "horizontal", `image_v` otherwise) over an invisible outline of the design size (780 x 300 or
// 300 x 780), which gives it its size before the picture arrives.
class Background : public rt::Clip {
 public:
  // `uploads` turns a file name into the uploads address.
  Background(rt::Runtime& runtime, const std::string& type, const nlohmann::json& authAnswer,
             const std::function<std::string(std::string_view)>& uploads);

  bool horizontal() const { return horizontal_; }
  const LoadThumb& loader() const { return loader_; }

 private:
  bool horizontal_;
  rt::ClipPtr holder_;
  LoadThumb loader_;
};

}  // namespace crosspromo

/*
 * Builds a banner background in two layers, a transparent outline and above it a holder that
 * `loader_` fills. The orientation picks both the outline's sides and the answer's field.
 */
#include "crosspromo/construct/Background.h"

#include "runtime/Shape.h"

namespace crosspromo {

Background::Background(rt::Runtime& runtime, const std::string& type, const nlohmann::json& authAnswer,
                       const std::function<std::string(std::string_view)>& uploads)
    : horizontal_(type == "horizontal"), loader_(runtime) {
  const double w = horizontal_ ? LoadThumb::kBackgroundLong : LoadThumb::kBackgroundShort;
  const double h = horizontal_ ? LoadThumb::kBackgroundShort : LoadThumb::kBackgroundLong;
  auto outline = std::make_shared<rt::Shape>(rt::VectorArt::filledRect({0, 0, w, h}, {0, 0, 0, 0}));
  addChild(outline);
  holder_ = std::make_shared<rt::Clip>();
  addChild(holder_);
  const char* field = horizontal_ ? "image_h" : "image_v";
  auto it = authAnswer.is_object() ? authAnswer.find(field) : authAnswer.end();
  // A missing field, a value that is not text or an empty `uploads` starts no load, and the
  // outline alone keeps the size.
  if (it != authAnswer.end() && it->is_string() && uploads)
    loader_.load(uploads(it->get<std::string>()), holder_, true, horizontal_);
}

}  // namespace crosspromo

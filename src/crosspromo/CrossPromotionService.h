#pragma once

#include <memory>

#include "services/CrossPromotion.h"
#include "runtime/Runtime.h"

namespace crosspromo {

// The shell's view of the library: forwards to the class-wide LumiVex.
class CrossPromotionService : public services::CrossPromotion {
 public:
  explicit CrossPromotionService(rt::Runtime& runtime) : runtime_(runtime) {}

  void init(const std::string& gameKey) override;
  rt::EventDispatcher& DISPACHER() override;
  void showMoreGamesApp(rt::Clip& host) override;
  void show(const services::BannerPlacement& placement) override;

  // The factory for ServiceFactories::crossPromotion.
  static std::shared_ptr<services::CrossPromotion> make(rt::Runtime& runtime);

 private:
  rt::Runtime& runtime_;
};

}  // namespace crosspromo

#pragma once

#include "runtime/Clip.h"

namespace game::services {

// The privacy-policy window: one per process, hidden at start-up, shown over the whole stage
// that `host` is on.
class PrivacyWindow {
 public:
  virtual ~PrivacyWindow() = default;
  virtual void show(rt::Clip& host) = 0;
  virtual void hide() = 0;
};

}  // namespace game::services

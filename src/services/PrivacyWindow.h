#pragma once

#include "runtime/Clip.h"

namespace services {

// The privacy-policy window: one per run, hidden at start-up, shown over the whole stage that
// `host` is on.
class PrivacyWindow {
 public:
  virtual ~PrivacyWindow() = default;
  virtual void show(rt::Clip& host) = 0;
  virtual void hide() = 0;
};

}  // namespace services

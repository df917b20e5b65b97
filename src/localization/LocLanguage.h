#pragma once

#include "localization/core/EngineCore.h"

namespace localization {

// One of the game's registered languages.
class LocLanguage : public core::Language {
 public:
  using core::Language::Language;
};

}  // namespace localization

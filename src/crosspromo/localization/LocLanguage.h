#pragma once

#include "localization/core/EngineCore.h"

namespace crosspromo {

// One of the library's registered languages.
class LocLanguage : public localization::core::Language {
 public:
  using localization::core::Language::Language;
};

}  // namespace crosspromo

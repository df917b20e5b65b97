#pragma once

#include "localization/core/DictionaryCore.h"

namespace localization {

// The game's translation dictionary: one parsed language file with an optional fall-back.
class LocalizationDictionary : public core::DictionaryCore {
 protected:
  std::unique_ptr<core::DictionaryCore> newReserveDictionary() const override {
    return std::make_unique<LocalizationDictionary>();
  }
};

}  // namespace localization

#pragma once

#include "localization/core/DictionaryCore.h"

namespace crosspromo {

// The library's translation dictionary; it behaves as the game's, kept apart so that the
// library's texts never mix with the game's.
class LocalizationDictionary : public localization::core::DictionaryCore {
 protected:
  std::unique_ptr<localization::core::DictionaryCore> newReserveDictionary() const override {
    return std::make_unique<LocalizationDictionary>();
  }
};

}  // namespace crosspromo

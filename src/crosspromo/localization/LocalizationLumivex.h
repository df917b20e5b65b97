#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "crosspromo/localization/LocLanguage.h"
#include "crosspromo/localization/LocalizationDictionary.h"
#include "localization/core/EngineCore.h"

namespace crosspromo {

// The library's localization engine. It has no picker and follows the game's choice through
// the shared stored value.
class LocalizationLumivex : public localization::core::EngineCore {
 public:
  // The arguments exist for symmetry with the game's engine and are ignored.
  explicit LocalizationLumivex(rt::Runtime& runtime, int flagColumns = 3,
                               std::string_view alignment = MENU_ALIGNMENT_CENTER);

  // Upper-cases, in any script, each character that follows a blank (only the first one with
  // `onlyFirst`); the text's start counts as following a blank.
  std::string upFirstCase(std::string text, bool onlyFirst = true) const;
  void removeTextFieldFromRedrawList(rt::TextField& field) { removeFromAreaList(field); }
  std::nullptr_t mcComboBox() const { return nullptr; }

  // Called at the end of every language change.
  std::function<void()> changeLangEvent;

 protected:
  std::unique_ptr<localization::core::Language> newLanguage(std::string strFile, std::string iconLabel,
                                                            std::string shortCode,
                                                            std::string longName) const override;
  std::unique_ptr<localization::core::DictionaryCore> newReserveDictionary() const override;
  std::string upFirst(std::string text, bool onlyFirst) const override { return upFirstCase(std::move(text), onlyFirst); }
  void languageChanged(const localization::core::Language& language) override;
};

}  // namespace crosspromo

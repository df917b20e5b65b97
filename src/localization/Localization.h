#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "localization/LanguagePicker.h"
#include "localization/LocLanguage.h"
#include "localization/LocalizationDictionary.h"
#include "localization/core/EngineCore.h"
#include "runtime/EventDispatcher.h"

namespace localization {

// The game's localization engine: languages, choice, text fitting, and the language picker.
class Localization : public core::EngineCore {
 public:
  // Without a picker factory the engine runs without a picker (headless tools and tests).
  explicit Localization(rt::Runtime& runtime, int flagColumns = 3,
                        std::string_view alignment = MENU_ALIGNMENT_CENTER, PickerFactory picker = {});
  ~Localization() override;

  // Redraws every localized text, then gives the picker.
  std::shared_ptr<LanguagePicker> mcComboBox();

  // Sends Event::CHANGE after each change of language, once every text is redrawn in it.
  rt::EventDispatcher& changes() { return changes_; }

  // The BCP 47 tag the text engine lays out with for a shipped language, from its flag label.
  static std::string contentLanguage(std::string_view iconLabel);

 protected:
  std::unique_ptr<core::Language> newLanguage(std::string strFile, std::string iconLabel, std::string shortCode,
                                              std::string longName) const override;
  std::unique_ptr<core::DictionaryCore> newReserveDictionary() const override;
  // Any script's lower-case letter, after the start or white space and past opening punctuation.
  std::string upFirst(std::string text, bool onlyFirst) const override;
  void languageAdded(const core::Language& language) override;
  void languageSelected(const core::Language& language) override;
  void languageChanged(const core::Language& language) override;

  std::shared_ptr<LanguagePicker> _mcComboBox;

 private:
  rt::Subscription redrawOnAdded_;
  rt::EventDispatcher changes_;
};

}  // namespace localization

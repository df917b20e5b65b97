#include "localization/Localization.h"

#include <cstdint>

#include "languages/LanguageTable.h"
#include "localization/core/Unicode.h"
#include "runtime/DisplayObject.h"
#include "runtime/TextField.h"

namespace localization {

Localization::Localization(rt::Runtime& runtime, int flagColumns, std::string_view alignment, PickerFactory picker)
    : core::EngineCore(runtime, "[Localization v1.70]") {
  if (!picker) return;
  _mcComboBox = picker(
      *this, [this](const LocLanguage& lang) { changeLang(lang); }, flagColumns, alignment);
  if (auto shown = _mcComboBox ? _mcComboBox->display() : nullptr) {
    // Where the picker is shown a change can come: the texts there are rehearsed in every
    // language it offers, so that a first change into one costs what a change back does.
    redrawOnAdded_ = shown->listen(rt::Event::ADDED_TO_STAGE, "localization.redrawAreas", [this](rt::Event&) {
      redrawAreas();
      rehearseOnIdleFrames();
    });
  }
}

// The picker may outlive the engine on the display; its listener goes with the engine.
Localization::~Localization() = default;

std::shared_ptr<LanguagePicker> Localization::mcComboBox() {
  redrawTextFieldsText();
  return _mcComboBox;
}

std::string Localization::contentLanguage(std::string_view iconLabel) {
  const languages::LanguageRow* row = languages::byFlag(languages::shipped(), iconLabel);
  return std::string(row ? row->contentTag : iconLabel);
}

std::unique_ptr<core::Language> Localization::newLanguage(std::string strFile, std::string iconLabel,
                                                          std::string shortCode, std::string longName) const {
  return std::make_unique<LocLanguage>(std::move(strFile), std::move(iconLabel), std::move(shortCode),
                                       std::move(longName));
}

std::unique_ptr<core::DictionaryCore> Localization::newReserveDictionary() const {
  return std::make_unique<LocalizationDictionary>();
}

std::string Localization::upFirst(std::string text, bool onlyFirst) const {
  // While Turkish is chosen caseLocale gives "tr", so a leading i becomes İ instead of I.
  return core::capitalizeFirstLetters(text, onlyFirst, caseLocale());
}

void Localization::languageAdded(const core::Language& language) {
  // The downcast holds because the engine passes on the objects that newLanguage made, and those
  // are LocLanguage.
  if (_mcComboBox) _mcComboBox->addLanguageButton(static_cast<const LocLanguage&>(language));
}

void Localization::languageSelected(const core::Language& language) {
  // The game owns the display, so its language decides how the text engine shapes every field.
  rt::TextField::setDefaultLang(contentTagOf(language));
}

void Localization::languageChanged(const core::Language& language) {
  if (_mcComboBox) _mcComboBox->redrawChosenLang(static_cast<const LocLanguage&>(language));
  rt::Event changed{std::string(rt::Event::CHANGE)};
  changes_.dispatchEvent(changed);
}

}  // namespace localization

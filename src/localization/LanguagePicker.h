#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "localization/LocLanguage.h"

namespace rt {
class DisplayObject;
}

namespace localization {

class Localization;

// What the game's engine asks of its language picker: one flag button per registered language,
// and the chosen language shown in the box.
class LanguagePicker {
 public:
  virtual ~LanguagePicker() = default;
  virtual void addLanguageButton(const LocLanguage& lang) = 0;
  virtual void redrawChosenLang(const LocLanguage& lang) = 0;
  // The picker as placed on the display by its holder.
  virtual std::shared_ptr<rt::DisplayObject> display() = 0;
};

// Builds the picker from the engine, the engine's language change, the flag columns and the
// alignment given to the engine's constructor.
using PickerFactory = std::function<std::shared_ptr<LanguagePicker>(
    Localization& engine, std::function<void(const LocLanguage&)> changeLang, int flagColumns,
    std::string_view alignment)>;

}  // namespace localization

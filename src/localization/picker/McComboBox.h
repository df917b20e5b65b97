#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "localization/LanguagePicker.h"
#include "localization/LocLanguage.h"
#include "runtime/Clip.h"
#include "runtime/EventDispatcher.h"

namespace rt {
class Runtime;
class TextField;
}  // namespace rt

namespace localization {

class Localization;

// One flag button of the grid: frame 1 normal, 2 highlighted; children `flag`, `txt`, `msk`.
class LocBtnMc : public rt::Clip {
 public:
  explicit LocBtnMc(std::shared_ptr<const rt::Timeline> timeline) : rt::Clip(std::move(timeline)) {}

  const LocLanguage* lang = nullptr;
};

// The language picker: a box with the current language's flag and name (art class
// "LocComboBoxMc": frame 1 closed, 2 open; children `flag`, `txt`) and, above it, a grid of
// flag buttons that fades in while the pointer is over the picker.
class McComboBox : public rt::Clip, public LanguagePicker {
 public:
  static constexpr std::string_view kBoxClass = "LocComboBoxMc";
  static constexpr std::string_view kButtonClass = "LocBtnMc";
  static constexpr std::string_view kMissingFlag = "gg";
  // Under this name a script reaches the picker and, below it, `selectPopUp.flag_de` and the rest.
  static constexpr std::string_view kInstanceName = "mcComboBox";
  // Width of the box that the centred grid is laid out over.
  static constexpr double kBoxWidth = 150;
  static constexpr double kFirstRowY = -26;
  static constexpr double kRowHeight = 30;
  static constexpr int kBoxNameLines = 2;
  // The one size of the names in the box (those that do not fit at it shrink).
  static constexpr int kBoxNameSize = 16;
  // The grid is drawn this much larger than its layout units, for a child's finger, and kept
  // this far inside the stage.
  static constexpr double kGridScale = 1.25;
  static constexpr double kGridMargin = 6;

  using ChangeLang = std::function<void(const LocLanguage&)>;

  // Builds the picker from the art in `runtime`'s library; without that art the factory gives
  // no picker and the engine runs without one.
  static PickerFactory factory(rt::Runtime& runtime);
  static std::shared_ptr<McComboBox> create(rt::Runtime& runtime, Localization& loc, ChangeLang eventChangeLang,
                                            int flagColumnNum = 3,
                                            std::string_view alignment = "menuAlignmentCenter");

  McComboBox(std::shared_ptr<const rt::Timeline> timeline, rt::Runtime& runtime, Localization& loc,
             ChangeLang eventChangeLang, int flagColumnNum, std::string_view alignment);
  ~McComboBox() override;

  void addLang(const LocLanguage& lang);
  void redrawChosenLang(const LocLanguage& lang) override;
  // The picker, or null while fewer than two languages are registered.
  McComboBox* INS();

  void addLanguageButton(const LocLanguage& lang) override { addLang(lang); }
  // Fits every button's name into its field, once: the grid does so as it first opens, since
  // each name is in a script of its own and fitting them all at start-up loads a dozen fonts.
  // The fits do not depend on when they are made (a name's size ignores the current language).
  void fitNames();
  std::shared_ptr<rt::DisplayObject> display() override { return shared_from_this(); }

  rt::Clip& selectPopUp() const { return *_selectPopUp; }
  bool selectPopUpShow() const { return _selectPopUpShow; }
  const std::vector<std::shared_ptr<LocBtnMc>>& buttons() const { return _arrBtn; }

 private:
  void pick(const LocBtnMc& button);
  void keepGridOnStage();
  void mirrorBox(bool rightToLeft);
  // Lays the grid out in the reading order: columns and each button's flag and name mirrored
  // right to left.
  void mirrorGrid(bool rightToLeft);
  void placeButton(size_t n);
  void tick();
  void bindTick();
  void unbindTick();

  rt::Runtime& runtime_;
  Localization& _loc;
  ChangeLang _eventChangeLang;
  int _flagColumnNum;
  std::string _alignment;
  std::shared_ptr<rt::Clip> _selectPopUp;
  bool _selectPopUpShow = false;
  std::vector<std::shared_ptr<LocBtnMc>> _arrBtn;
  rt::Subscription tick_;
  std::optional<double> boxTextY_;  // where the art puts the box's name
  std::optional<std::pair<double, double>> boxArtX_;  // where it puts the flag and the name
  bool namesFitted_ = false;
  std::optional<int> cellWidth_;  // a button's width in the art, before anything in it moves
  struct ButtonArt {
    double flagX, txtX;         // where the art puts a button's flag and name
    double flagLeft, flagRight;  // and where the flag's drawing spans
  };
  std::optional<ButtonArt> buttonArt_;
  bool gridRightToLeft_ = false;
  bool gridPlaced_ = false;
  rt::Matrix gridPlacedAt_;  // the picker's place on the stage when the grid was last kept on it
};

}  // namespace localization

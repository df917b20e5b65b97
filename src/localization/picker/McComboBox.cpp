#include "localization/picker/McComboBox.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "localization/Localization.h"
#include "runtime/Runtime.h"
#include "runtime/Stage.h"
#include "runtime/TextField.h"
#include "runtime/Trace.h"

namespace localization {
namespace {

bool hasLabel(const rt::Clip& clip, std::string_view label) {
  return clip.timeline() && clip.timeline()->frameOfLabel(label).has_value();
}

void showFrame(rt::Clip& clip, int frame) {
  if (clip.currentFrame() != frame) clip.gotoAndStop(frame);
}

}  // namespace

PickerFactory McComboBox::factory(rt::Runtime& runtime) {
  // The returned function holds the runtime by reference, so the runtime must outlive it. Callers
  // must expect null when the art lacks either class.
  return [&runtime](Localization& engine, std::function<void(const LocLanguage&)> changeLang, int flagColumns,
                    std::string_view alignment) -> std::shared_ptr<LanguagePicker> {
    if (!runtime.library().has(kBoxClass) || !runtime.library().has(kButtonClass)) {
      rt::trace("[McComboBox] no picker: the art has no " + std::string(kBoxClass) + " or " +
                std::string(kButtonClass));
      return nullptr;
    }
    return create(runtime, engine, std::move(changeLang), flagColumns, alignment);
  };
}

std::shared_ptr<McComboBox> McComboBox::create(rt::Runtime& runtime, Localization& loc, ChangeLang eventChangeLang,
                                               int flagColumnNum, std::string_view alignment) {
  auto picker = std::make_shared<McComboBox>(runtime.library().timeline(kBoxClass), runtime, loc,
                                             std::move(eventChangeLang), flagColumnNum, alignment);
  picker->setName(std::string(kInstanceName));
  // Frame 1 is built once the picker is owned: building it needs shared_from_this.
  picker->initialize();
  picker->stop();
  return picker;
}

McComboBox::McComboBox(std::shared_ptr<const rt::Timeline> timeline, rt::Runtime& runtime, Localization& loc,
                       ChangeLang eventChangeLang, int flagColumnNum, std::string_view alignment)
    : rt::Clip(std::move(timeline)),
      runtime_(runtime),
      _loc(loc),
      _eventChangeLang(std::move(eventChangeLang)),
      _flagColumnNum(flagColumnNum),
      _alignment(alignment),
      _selectPopUp(std::make_shared<rt::Clip>()) {
  _selectPopUp->setName("selectPopUp");
  _selectPopUp->setAlpha(0);
  // Hidden from the start as well: an invisible but shown grid would take taps until the first tick.
  _selectPopUp->setVisible(false);
  _selectPopUp->setScaleX(kGridScale);
  _selectPopUp->setScaleY(kGridScale);
  addChild(_selectPopUp);

  addEventListener(rt::MouseEvent::MOUSE_OVER, "McComboBox.over", [this](rt::Event&) { _selectPopUpShow = true; });
  addEventListener(rt::MouseEvent::MOUSE_OUT, "McComboBox.out", [this](rt::Event&) { _selectPopUpShow = false; });
  addEventListener(rt::Event::ADDED_TO_STAGE, "McComboBox.added", [this](rt::Event&) { bindTick(); });
  addEventListener(rt::Event::REMOVED_FROM_STAGE, "McComboBox.removed", [this](rt::Event&) { unbindTick(); });
  bindTick();
}

// The frame listener captures a raw `this`, so it must not outlive the picker.
McComboBox::~McComboBox() { unbindTick(); }

void McComboBox::bindTick() {
  if (tick_.active()) return;
  tick_ = runtime_.frames().listen(rt::Event::ENTER_FRAME, "McComboBox.tick", [this](rt::Event&) { tick(); });
}

void McComboBox::unbindTick() {
  tick_.reset();
}

void McComboBox::addLang(const LocLanguage& lang) {
  auto button = std::make_shared<LocBtnMc>(runtime_.library().timeline(kButtonClass));
  button->lang = &lang;
  // Named for its flag, so that a script can pick a language by real input.
  button->setName("flag_" + lang.iconLabel);
  button->initialize();
  button->stop();

  // Each name is shaped in its own language, whatever language the game shows; fitted when the
  // grid first opens (fitNames).
  if (rt::TextField* txt = button->textField("txt")) txt->setLang(_loc.contentTagOf(lang));

  if (rt::Clip* msk = button->clip("msk")) {
    LocBtnMc* b = button.get();  // the listeners live in the button's own child
    msk->setButtonMode(true);
    msk->addEventListener(rt::MouseEvent::CLICK, "McComboBox.pick", [this, b](rt::Event&) { pick(*b); });
    msk->addEventListener(rt::MouseEvent::MOUSE_OVER, "McComboBox.btnOver", [b](rt::Event&) { showFrame(*b, 2); });
    msk->addEventListener(rt::MouseEvent::MOUSE_OUT, "McComboBox.btnOut", [b](rt::Event&) { showFrame(*b, 1); });
  }

  if (rt::Clip* flag = button->clip("flag")) {
    if (hasLabel(*flag, lang.iconLabel)) {
      flag->gotoAndStop(lang.iconLabel);
    } else {
      if (hasLabel(*flag, kMissingFlag)) flag->gotoAndStop(kMissingFlag);
      rt::trace("[McComboBox] flag clip absent: no frame '" + lang.iconLabel + "' for " + lang.long_ + ", showing '" +
                std::string(kMissingFlag) + "'");
    }
  }

  if (!cellWidth_) cellWidth_ = static_cast<int>(button->width());
  _arrBtn.push_back(button);
  placeButton(_arrBtn.size() - 1);
  _selectPopUp->addChildAt(button, 0);
}

void McComboBox::placeButton(size_t n) {
  LocBtnMc& button = *_arrBtn[n];
  const int w = cellWidth_.value_or(0);
  const int c = std::max(_flagColumnNum, 1);
  const int row = static_cast<int>(n) / c;
  // Right to left, the first language stands at the top row's right end.
  const int column = gridRightToLeft_ ? c - 1 - (static_cast<int>(n) - c * row) : static_cast<int>(n) - c * row;
  const double x = _alignment == Localization::MENU_ALIGNMENT_CENTER ? (kBoxWidth - c * w) / 2.0 + column * w
                                                                     : static_cast<double>(column * w);
  button.setX(x);
  button.setY(kFirstRowY - row * kRowHeight);

  // The flag stands before the name in the reading order, as in the box. The name keeps its
  // left-aligned layout and moves up to the flag, so a change of direction lays out nothing.
  rt::DisplayObject* flag = button.getChildByName("flag");
  rt::TextField* txt = button.textField("txt");
  if (!flag || !txt) return;
  if (!buttonArt_) {
    const rt::Rect drawn = flag->getBounds(&button);
    buttonArt_ = ButtonArt{flag->x(), txt->x(), drawn.x, drawn.right()};
  }
  const ButtonArt& art = *buttonArt_;
  // Mirrored about the button's middle: the flag's drawing, and the name's first letter as far
  // from the flag as in the art.
  flag->setX(gridRightToLeft_ ? w - art.flagRight - (art.flagLeft - art.flagX) : art.flagX);
  const bool nameShown = namesFitted_ && !txt->text().empty();
  // A name's last letter inks to the end of its advance where its first one leaves some air.
  constexpr double kLastLetterAir = 3;
  const double nameEnd = w - (art.txtX + rt::TextField::kGutter) - kLastLetterAir;
  txt->setX(gridRightToLeft_ && nameShown ? nameEnd - txt->textWidth() - rt::TextField::kGutter : art.txtX);
}

void McComboBox::mirrorGrid(bool rightToLeft) {
  if (gridRightToLeft_ == rightToLeft) return;
  gridRightToLeft_ = rightToLeft;
  for (size_t n = 0; n < _arrBtn.size(); ++n) placeButton(n);
}

void McComboBox::fitNames() {
  if (namesFitted_) return;
  namesFitted_ = true;
  for (const auto& button : _arrBtn)
    if (rt::TextField* txt = button->textField("txt")) _loc.writeInArea(*txt, button->lang->long_, 1, 12);
  // Right to left, the names move up to their flags now that their widths are known.
  if (gridRightToLeft_)
    for (size_t n = 0; n < _arrBtn.size(); ++n) placeButton(n);
}

void McComboBox::redrawChosenLang(const LocLanguage& lang) {
  if (rt::Clip* flag = clip("flag"); flag && hasLabel(*flag, lang.iconLabel)) flag->gotoAndStop(lang.iconLabel);
  rt::TextField* txt = textField("txt");
  if (!txt) return;
  if (!boxTextY_) boxTextY_ = txt->y();
  txt->setY(*boxTextY_);
  mirrorBox(_loc.rightToLeft());
  mirrorGrid(_loc.rightToLeft());
  txt->setLang(_loc.contentTagOf(lang));
  // Two lines, so that a name with its region ("ESPAÑOL (ARGENTINA)") breaks before the region
  // instead of shrinking to an unreadable size on one line. Every name that fits at the box's
  // one size is drawn at it; only a longer one shrinks.
  _loc.writeInArea(*txt, _loc.applyCase(lang.long_, Localization::CASE_UP), kBoxNameLines, kBoxNameSize);
}

void McComboBox::mirrorBox(bool rightToLeft) {
  // The flag stands before the name in the reading order: on the right in Arabic.
  rt::DisplayObject* flag = getChildByName("flag");
  rt::DisplayObject* txt = getChildByName("txt");
  if (!flag || !txt) return;
  if (!boxArtX_) boxArtX_ = std::pair{flag->x(), txt->x()};
  const auto [flagX, txtX] = *boxArtX_;
  flag->setX(rightToLeft ? kBoxWidth - flagX - flag->width() : flagX);
  txt->setX(rightToLeft ? kBoxWidth - txtX - txt->width() : txtX);
}

void McComboBox::keepGridOnStage() {
  // Centred over the box, the larger grid may reach past the stage's side: it moves in.
  _selectPopUp->setX(0);
  rt::Stage* on = stage();
  if (!on) return;
  const rt::Rect grid = _selectPopUp->getBounds();
  const double scale = concatenatedMatrix().a;
  if (grid.width <= 0 || scale <= 0) return;
  double shift = 0;
  if (grid.x < kGridMargin) shift = kGridMargin - grid.x;
  else if (grid.x + grid.width > on->stageWidth() - kGridMargin) shift = on->stageWidth() - kGridMargin - grid.x - grid.width;
  _selectPopUp->setX(shift / scale);
}

// Null while there are fewer than two languages, as there is then nothing to choose; callers must
// check.
McComboBox* McComboBox::INS() { return _arrBtn.size() < 2 ? nullptr : this; }

void McComboBox::pick(const LocBtnMc& button) {
  if (!button.lang) return;
  if (_eventChangeLang) _eventChangeLang(*button.lang);
  // Hides the grid at once instead of fading it. The flag has to be cleared too, or the next tick
  // would show the grid again while the pointer still rests on the picker.
  _selectPopUp->setAlpha(0);
  _selectPopUp->setVisible(false);
  _selectPopUpShow = false;
}

void McComboBox::tick() {
  if (!visible() || !parent()) return;
  rt::Clip& popUp = *_selectPopUp;
  // Wherever the picker moves, its grid (shown or about to be) stays on the stage.
  const rt::Matrix at = concatenatedMatrix();
  if (!gridPlaced_ || at.tx != gridPlacedAt_.tx || at.ty != gridPlacedAt_.ty || at.a != gridPlacedAt_.a) {
    keepGridOnStage();
    gridPlaced_ = true;
    gridPlacedAt_ = at;
  }
  if (_selectPopUpShow) {
    fitNames();
    popUp.setVisible(true);
    if (popUp.alpha() < 1) popUp.setAlpha(std::min(1.0, popUp.alpha() + 0.5));
  } else {
    if (popUp.alpha() > 0) popUp.setAlpha(std::max(0.0, popUp.alpha() - 0.5));
    if (popUp.alpha() <= 0) popUp.setVisible(false);
  }
  showFrame(*this, popUp.visible() ? 2 : 1);
}

}  // namespace localization

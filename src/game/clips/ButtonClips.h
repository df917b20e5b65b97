#pragma once

#include <memory>
#include <string_view>

#include "game/clips/LabelClip.h"
#include "runtime/Clip.h"
#include "runtime/symbols/SymbolLibrary.h"

// Button and label clips of the art whose own first frame sets them up. The C++ class names are
// the clip class names of the library they are bound to.
namespace game::clips {

// A button or label whose first frame writes one key into its field `txt`.
class TextLabel : public LabelClip {
 public:
  TextLabel(std::shared_ptr<const rt::Timeline> timeline, std::string_view key, bool button)
      : LabelClip(std::move(timeline), {{"txt", key}}, button ? Button::Whole : Button::None, false) {}
};

class moregames1_320 : public TextLabel {
 public:
  explicit moregames1_320(std::shared_ptr<const rt::Timeline> t) : TextLabel(std::move(t), "IDS_TR_MORE_GAMES", true) {}
};

class replay_594 : public TextLabel {
 public:
  explicit replay_594(std::shared_ptr<const rt::Timeline> t) : TextLabel(std::move(t), "IDS_TR_REPLAY", true) {}
};

class done_321 : public TextLabel {
 public:
  explicit done_321(std::shared_ptr<const rt::Timeline> t) : TextLabel(std::move(t), "IDS_TR_DONE", true) {}
};

class loff_604 : public TextLabel {
 public:
  explicit loff_604(std::shared_ptr<const rt::Timeline> t) : TextLabel(std::move(t), "IDS_TR_LOADING", false) {}
};

// The privacy button: a press opens the privacy-policy window over the whole stage.
class privacy_80 : public rt::Clip {
 public:
  explicit privacy_80(std::shared_ptr<const rt::Timeline> timeline);

 private:
  void clickPolicy();
};

// Holder of the language picker: the first holder to show takes the one picker object.
class TranslationBox_77 : public rt::Clip {
 public:
  explicit TranslationBox_77(std::shared_ptr<const rt::Timeline> timeline);

  rt::DisplayObjectPtr locBox;

 private:
  void firstFrame();
};

void registerButtonClips(rt::SymbolLibrary& library);

}  // namespace game::clips

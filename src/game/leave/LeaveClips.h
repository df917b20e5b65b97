#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "runtime/Clip.h"
#include "runtime/symbols/SymbolLibrary.h"

// The dialog's panels and buttons and the ad manager's loading overlays. Each writes its own
// texts on its first frame. The C++ class names are the clip class names they are bound to.
namespace game::leave {

// Places a key's text into a field of `clip`: through the game root's `locTx` where the clip can
// reach the root (below it, or inside the dialog), else through the localization singleton.
void placeText(rt::Clip& clip, std::string_view field, std::string_view key, int maxLine, std::string_view toCase);

// A clip that stops on frame 1, writes its texts and, as a button, shows the hand cursor.
class LabelledClip : public rt::Clip {
 public:
  struct Text {
    std::string_view field, key;
    int maxLine;
    std::string_view toCase;
  };
  LabelledClip(std::shared_ptr<const rt::Timeline> timeline, std::vector<Text> texts, bool button);

 private:
  void firstFrame();
  std::vector<Text> texts_;
  bool button_;
};

class leave_ui_614 : public LabelledClip {
 public:
  explicit leave_ui_614(std::shared_ptr<const rt::Timeline> t)
      : LabelledClip(std::move(t), {{"leave_txt", "IDS_TR_LEAVE_THE_GAME", 2, "caseUpFirst"}}, false) {}
};

class resume_ui_612 : public LabelledClip {
 public:
  explicit resume_ui_612(std::shared_ptr<const rt::Timeline> t)
      : LabelledClip(std::move(t), {{"resume_txt", "IDS_TR_TAP_HERE_TO_RESUME", 2, "caseUpFirst"}}, false) {}
};

class leaveui_yesbutton_613 : public LabelledClip {
 public:
  explicit leaveui_yesbutton_613(std::shared_ptr<const rt::Timeline> t)
      : LabelledClip(std::move(t), {{"yes_txt", "IDS_TR_YES", 1, "caseUp"}}, true) {}
};

class leaveui_nobutton_615 : public LabelledClip {
 public:
  explicit leaveui_nobutton_615(std::shared_ptr<const rt::Timeline> t)
      : LabelledClip(std::move(t), {{"no_txt", "IDS_TR_NO", 1, "caseUp"}}, true) {}
};

// The three overlays share their children and first frame; only the art differs.
class LoadingOverlay : public LabelledClip {
 public:
  explicit LoadingOverlay(std::shared_ptr<const rt::Timeline> t)
      : LabelledClip(std::move(t),
                     {{"loading_txt", "IDS_TR_LOADING", 1, "caseUp"}, {"wait_txt", "IDS_TR_PLEASE_WAIT", 1, "caseLow"}},
                     false) {}
};

// The veil that dims the whole stage behind the dialog.
inline constexpr std::string_view kBackdropClass = "leaveui_backdrop";
inline constexpr std::string_view kOverlayClasses[] = {"LoadingMc", "LoadingMc2", "LoadingMc3"};

void registerLeaveClips(rt::SymbolLibrary& library);

// Every class, child and text field of the art that the dialog and the overlays rely on.
std::vector<rt::SymbolExpectation> expectations();

}  // namespace game::leave

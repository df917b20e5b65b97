#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "game/clips/LabelClip.h"
#include "runtime/Clip.h"
#include "runtime/symbols/SymbolLibrary.h"

// The dialog's panels and buttons and the ad manager's loading overlays. Each writes its own
// texts on its first frame. The C++ class names are the clip class names they are bound to.
namespace game::leave {

using clips::LabelClip;

class leave_ui_614 : public LabelClip {
 public:
  explicit leave_ui_614(std::shared_ptr<const rt::Timeline> t)
      : LabelClip(std::move(t), {{"leave_txt", "IDS_TR_LEAVE_THE_GAME", 2, "caseUpFirst"}}, Button::None, true) {}
};

class resume_ui_612 : public LabelClip {
 public:
  explicit resume_ui_612(std::shared_ptr<const rt::Timeline> t)
      : LabelClip(std::move(t), {{"resume_txt", "IDS_TR_TAP_HERE_TO_RESUME", 2, "caseUpFirst"}}, Button::None,
                  true) {}
};

class leaveui_yesbutton_613 : public LabelClip {
 public:
  explicit leaveui_yesbutton_613(std::shared_ptr<const rt::Timeline> t)
      : LabelClip(std::move(t), {{"yes_txt", "IDS_TR_YES", 1, "caseUp"}}, Button::Hand, true) {}
};

class leaveui_nobutton_615 : public LabelClip {
 public:
  explicit leaveui_nobutton_615(std::shared_ptr<const rt::Timeline> t)
      : LabelClip(std::move(t), {{"no_txt", "IDS_TR_NO", 1, "caseUp"}}, Button::Hand, true) {}
};

// The three overlays share their children and first frame; only the art differs.
class LoadingOverlay : public LabelClip {
 public:
  explicit LoadingOverlay(std::shared_ptr<const rt::Timeline> t)
      : LabelClip(std::move(t),
                  {{"loading_txt", "IDS_TR_LOADING", 1, "caseUp"}, {"wait_txt", "IDS_TR_PLEASE_WAIT", 1, "caseLow"}},
                  Button::None, true) {}
};

// The veil that dims the whole stage behind the dialog.
inline constexpr std::string_view kBackdropClass = "leaveui_backdrop";
inline constexpr std::string_view kOverlayClasses[] = {"LoadingMc", "LoadingMc2", "LoadingMc3"};

void registerLeaveClips(rt::SymbolLibrary& library);

// Every class, child and text field of the art that the dialog and the overlays rely on.
std::vector<rt::SymbolExpectation> expectations();

}  // namespace game::leave

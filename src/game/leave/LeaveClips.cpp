#include "game/leave/LeaveClips.h"

#include <string>

#include "game/GameRoot.h"
#include "game/leave/LeaveUi.h"
#include "localization/TranslateClass.h"
#include "runtime/TextField.h"

namespace game::leave {
namespace {

// The dialog sits on the stage beside the root, and an overlay wherever the ad manager puts it,
// so the root is found through the dialog as well as through the parents.
GameRoot* reachableRoot(const rt::DisplayObject& obj) {
  for (const rt::DisplayObject* o = &obj; o; o = o->parent()) {
    if (auto* root = dynamic_cast<const GameRoot*>(o)) return const_cast<GameRoot*>(root);
    if (auto* dialog = dynamic_cast<const LeaveUi*>(o)) return dialog->gameRoot();
  }
  return nullptr;
}

}  // namespace

void placeText(rt::Clip& clip, std::string_view field, std::string_view key, int maxLine, std::string_view toCase) {
  rt::TextField* tf = clip.textField(field);
  if (!tf) return;
  if (GameRoot* root = reachableRoot(clip); root && root->locTx) {
    root->locTx(*tf, key, maxLine, true, toCase, true);
  } else if (auto* loc = localization::TranslateClass::instance()) {
    loc->locText(*tf, key, maxLine, true, toCase, true);
  }
}

LabelledClip::LabelledClip(std::shared_ptr<const rt::Timeline> timeline, std::vector<Text> texts, bool button)
    : rt::Clip(std::move(timeline)), texts_(std::move(texts)), button_(button) {
  addFrameScript(1, [this] { firstFrame(); });
}

void LabelledClip::firstFrame() {
  stop();
  if (button_) setButtonMode(true);
  for (const Text& t : texts_) placeText(*this, t.field, t.key, t.maxLine, t.toCase);
}

void registerLeaveClips(rt::SymbolLibrary& library) {
  library.registerClass<leave_ui_614>("leave_ui_614");
  library.registerClass<resume_ui_612>("resume_ui_612");
  library.registerClass<leaveui_yesbutton_613>("leaveui_yesbutton_613");
  library.registerClass<leaveui_nobutton_615>("leaveui_nobutton_615");
  for (std::string_view overlay : kOverlayClasses) library.registerClass<LoadingOverlay>(std::string(overlay));
}

std::vector<rt::SymbolExpectation> expectations() {
  auto symbol = [](std::string name, std::vector<std::string> children, std::vector<std::string> texts) {
    rt::SymbolExpectation e;
    e.className = std::move(name);
    for (auto& c : children) e.children.emplace_back(1, std::move(c));
    for (auto& t : texts) e.textFields.emplace_back(1, std::move(t));
    return e;
  };
  std::vector<rt::SymbolExpectation> out;
  out.push_back(symbol("resume_ui_612", {"leaveui_yes"}, {"resume_txt"}));
  out.push_back(symbol("leave_ui_614", {"leaveui_yes", "leaveui_no"}, {"leave_txt"}));
  out.push_back(symbol("leaveui_yesbutton_613", {}, {"yes_txt"}));
  out.push_back(symbol("leaveui_nobutton_615", {}, {"no_txt"}));
  out.push_back(symbol(std::string(kBackdropClass), {}, {}));
  for (std::string_view overlay : kOverlayClasses)
    out.push_back(symbol(std::string(overlay), {"loadbar", "loadbar.bar"}, {"loading_txt", "wait_txt"}));
  return out;
}

}  // namespace game::leave

/*
 * Binds the dialog's panels, buttons and overlays to their library names, and lists the children
 * and text fields that each symbol is expected to hold.
 */
#include "game/leave/LeaveClips.h"

#include <string>

namespace game::leave {

void registerLeaveClips(rt::SymbolLibrary& library) {
  library.registerClass<leave_ui_614>("leave_ui_614");
  library.registerClass<resume_ui_612>("resume_ui_612");
  library.registerClass<leaveui_yesbutton_613>("leaveui_yesbutton_613");
  library.registerClass<leaveui_nobutton_615>("leaveui_nobutton_615");
  // One class serves all the overlay names, so a name added to kOverlayClasses is both bound here
  // and listed in expectations().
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
  // displayLeaveUi looks up both children by these names to bind its press handlers, so a rename
  // must be made in both places.
  out.push_back(symbol("leave_ui_614", {"leaveui_yes", "leaveui_no"}, {"leave_txt"}));
  out.push_back(symbol("leaveui_yesbutton_613", {}, {"yes_txt"}));
  out.push_back(symbol("leaveui_nobutton_615", {}, {"no_txt"}));
  // No class is bound to the backdrop here, and LeaveUi leaves the veil out when the library lacks
  // it.
  out.push_back(symbol(std::string(kBackdropClass), {}, {}));
  for (std::string_view overlay : kOverlayClasses)
    out.push_back(symbol(std::string(overlay), {"loadbar", "loadbar.bar"}, {"loading_txt", "wait_txt"}));
  return out;
}

}  // namespace game::leave

#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "game/GameRoot.h"
#include "services/CrossPromotion.h"
#include "game/services/LeaveDialog.h"
#include "runtime/Clip.h"
#include "runtime/Event.h"

namespace rt {
class Application;
class Runtime;
class Stage;
class SymbolLibrary;
}  // namespace rt

namespace game {
class GameRoot;
}

namespace game::leave {

// Where the dialog asks the cross-promotion library to put its banner carousel, in the dialog's
// own units.
using CarouselPlacement = services::BannerPlacement;
using ShowCarousel = std::function<void(const CarouselPlacement&)>;

// The leave and resume dialog. The leave panel asks whether to quit and opens on the back and
// menu keys; the resume panel opens when the game loses focus and keeps it muted until tapped.
// It lives on the stage above everything else while a panel is up, and off it otherwise.
class LeaveUi : public rt::Clip, public services::LeaveDialog, public RootHolder {
 public:
  static constexpr std::string_view EVENT_RESUME_OPEN = "LEAVEUI_RESUME_OPEN";
  static constexpr std::string_view EVENT_RESUME_CLOSE = "LEAVEUI_RESUME_CLOSE";
  static constexpr std::string_view EVENT_LEAVE_OPEN = "LEAVEUI_LEAVE_OPEN";
  static constexpr std::string_view EVENT_LEAVE_CLOSE = "LEAVEUI_LEAVE_CLOSE";

  static constexpr int kDesignWidth = 1269;
  static constexpr int kDesignHeight = 765;
  // Below the cross-promotion library's key handler, which must see the keys first.
  static constexpr int kKeyPriority = 0;

  // The dialog, sized from the stage unless a size is given (0: not given), with its
  // application-wide handlers bound. `root` is the game root; any other clip works too, and the
  // dialog then skips the flags and the sound switch it cannot find.
  static std::shared_ptr<LeaveUi> create(rt::Runtime& runtime, rt::Clip& root, int uiWidth = 0, int uiHeight = 0);

  bool resumeOn() const override { return resumeOn_; }
  int uiWidth() const { return _uiWidth; }
  int uiHeight() const { return _uiHeight; }
  double widthRatio() const { return _widthRatio; }
  double heightRatio() const { return _heightRatio; }
  rt::Clip& resumeUi() const { return *resume_ui; }
  rt::Clip& leaveUi() const { return *leave_ui; }
  // The root when it is the game's; null for any other root.
  GameRoot* gameRoot() const override;

  // The cross-promotion library's banner carousel; without one the dialog shows none.
  void setCarousel(ShowCarousel show) { showCarousel_ = std::move(show); }

  // Application-wide handlers.
  void checkKeypress(rt::KeyboardEvent& event);
  void onDeactivate();
  void onActivate() { endKeyMute(); }
  void onExiting();
  // Ends the mute of a stray key once the player is back at the game.
  void endKeyMute();

  // Placement handlers.
  void addStage();
  void placeVeil();
  void removeStage();

  // Panel operations.
  void displayResumeUi();
  void displayLeaveUi();
  void resumeCallBack();
  void leave();
  void closewin();

  // The dialog's box is its size rule; the veil around it does not count.
  rt::Rect contentBounds() const override { return {0, 0, double(_uiWidth), double(_uiHeight)}; }

 private:
  struct Token {};

 public:
  LeaveUi(Token, rt::Runtime& runtime, rt::Clip& root, int uiWidth, int uiHeight);

 private:
  void bindApplication();
  void mute();
  void unmute();
  // Puts the dialog on the stage as its topmost child; when it is already up it is only raised.
  void putUp();
  void takeDown();
  void announce(std::string_view type);
  rt::ClipPtr makePanel(std::string_view className, std::string_view name);

  rt::Application& app_;
  rt::SymbolLibrary& library_;
  rt::Stage* _stage;
  std::weak_ptr<rt::DisplayObject> _mc;
  int _uiWidth = 0, _uiHeight = 0;
  double _widthRatio = 0, _heightRatio = 0;
  bool resumeOn_ = false;
  // Between addStage and removeStage.
  bool placed_ = false;
  // A key other than back, menu and search muted the game.
  bool keyMute_ = false;
  // The leave panel replaced the resume panel, whose mute is still on.
  bool mutedByPanel_ = false;
  rt::ClipPtr veil_;
  bool followsResize_ = false;
  rt::ClipPtr resume_ui;
  rt::ClipPtr leave_ui;
  ShowCarousel showCarousel_;
};

// The leave dialog for the shell's start-up; null (traced) when its art is missing.
std::shared_ptr<services::LeaveDialog> makeLeaveDialog(rt::Runtime& runtime, GameRoot& root);

}  // namespace game::leave

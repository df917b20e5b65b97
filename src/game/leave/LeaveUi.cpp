#include "game/leave/LeaveUi.h"

#include <utility>

#include "game/GameRoot.h"
#include "game/leave/LeaveClips.h"
#include "runtime/ReadingOrder.h"
#include "runtime/Runtime.h"
#include "runtime/Trace.h"

namespace game::leave {

std::shared_ptr<LeaveUi> LeaveUi::create(rt::Runtime& runtime, rt::Clip& root, int uiWidth, int uiHeight) {
  auto ui = std::make_shared<LeaveUi>(Token{}, runtime, root, uiWidth, uiHeight);
  ui->bindApplication();
  return ui;
}

LeaveUi::LeaveUi(Token, rt::Runtime& runtime, rt::Clip& root, int uiWidth, int uiHeight)
    : app_(runtime.app()), library_(runtime.library()), _stage(&runtime.stage()) {
  ownClassName_ = "LeaveUi";
  setName("leaveui");
  const double stageWidth = _stage->stageWidth();
  // Computed sizes are cut to whole numbers; a given one is taken as it is.
  if (uiWidth == 0 && uiHeight == 0) {
    uiWidth = static_cast<int>(stageWidth * 0.9);
    uiHeight = static_cast<int>(uiWidth * double(kDesignHeight) / kDesignWidth);
  } else if (uiHeight == 0) {
    uiHeight = static_cast<int>(uiWidth * double(kDesignHeight) / kDesignWidth);
  } else if (uiWidth == 0) {
    uiWidth = static_cast<int>(double(kDesignWidth) * uiHeight / kDesignHeight);
  }
  _widthRatio = double(uiWidth) / kDesignWidth;
  _heightRatio = double(uiHeight) / kDesignHeight;
  _mc = root.weak_from_this();
  _uiWidth = uiWidth;
  _uiHeight = uiHeight;

  // The panels find the root's text placer through the dialog, so they join it before their
  // first frame runs.
  if (library_.has(kBackdropClass)) veil_ = makePanel(kBackdropClass, "");
  resume_ui = makePanel("resume_ui_612", "resume_ui");
  leave_ui = makePanel("leave_ui_614", "leave_ui");
  for (rt::Clip* panel : {resume_ui.get(), leave_ui.get()}) {
    panel->setWidth(_uiWidth);
    panel->setHeight(_uiHeight);
    panel->setVisible(false);
  }

  setVisible(false);
  addEventListener(rt::Event::ADDED_TO_STAGE, "addStage", [this](rt::Event&) { addStage(); });
  addEventListener(rt::Event::REMOVED_FROM_STAGE, "removeStage", [this](rt::Event&) { removeStage(); });
}

rt::ClipPtr LeaveUi::makePanel(std::string_view className, std::string_view name) {
  rt::ClipPtr panel = library_.instantiate(className);
  panel->setName(std::string(name));
  addChild(panel);
  panel->initialize();
  return panel;
}

// The application outlives any one dialog, so its handlers hold the dialog weakly.
void LeaveUi::bindApplication() {
  std::weak_ptr<rt::DisplayObject> self = weak_from_this();
  auto on = [self](auto method) {
    return [self, method](rt::Event& e) {
      if (auto keep = self.lock()) method(static_cast<LeaveUi&>(*keep), e);
    };
  };
  app_.addEventListener(rt::KeyboardEvent::KEY_DOWN, "checkKeypress", on([](LeaveUi& ui, rt::Event& e) {
                          if (auto* key = dynamic_cast<rt::KeyboardEvent*>(&e)) ui.checkKeypress(*key);
                        }),
                        kKeyPriority);
  app_.addEventListener(rt::Event::DEACTIVATE, "onDeactivate", on([](LeaveUi& ui, rt::Event&) { ui.onDeactivate(); }));
  app_.addEventListener(rt::Event::EXITING, "onExiting", on([](LeaveUi& ui, rt::Event&) { ui.onExiting(); }));
  app_.addEventListener(rt::Event::ACTIVATE, "onActivate", on([](LeaveUi& ui, rt::Event&) { ui.onActivate(); }));
  // Any press on the game may end a key's mute; the stage sees it after every clip below it.
  _stage->addEventListener(rt::MouseEvent::MOUSE_DOWN, "endKeyMute",
                           on([](LeaveUi& ui, rt::Event&) { ui.endKeyMute(); }));
}

GameRoot* LeaveUi::gameRoot() const {
  auto root = _mc.lock();
  return dynamic_cast<GameRoot*>(root.get());
}

void LeaveUi::mute() {
  if (GameRoot* root = gameRoot()) root->activateSound(false);
}

void LeaveUi::unmute() {
  keyMute_ = false;
  if (GameRoot* root = gameRoot()) root->activateSound(true);
}

// A stray key mutes only until the player is back at the game: the next press on it, or the next
// time the game comes to the front. A dialog that is up, or an ad wait, keeps its own mute.
void LeaveUi::endKeyMute() {
  if (!keyMute_ || placed_) return;
  GameRoot* root = gameRoot();
  if (root && root->preloaderActive) return;
  unmute();
}

void LeaveUi::announce(std::string_view type) {
  rt::Event e{std::string(type)};
  dispatchEvent(e);
}

void LeaveUi::putUp() {
  if (parent() == _stage) {
    _stage->setChildIndex(*this, _stage->numChildren() - 1);
    return;
  }
  _stage->addChild(shared_from_this());
}

// removeStage runs here unless the runtime's removal announcement already ran it (older
// runtimes announce only additions).
void LeaveUi::takeDown() {
  if (parent()) parent()->removeChild(*this);
  if (placed_) removeStage();
}

// The veil darkens all the screen shows, which may be more than the stage.
void LeaveUi::placeVeil() {
  if (!veil_) return;
  const rt::Rect screen = _stage->screenRect();
  veil_->setX(screen.x - x());
  veil_->setY(screen.y - y());
  veil_->setWidth(screen.width);
  veil_->setHeight(screen.height);
}

void LeaveUi::addStage() {
  placed_ = true;
  setVisible(true);
  setX((_stage->stageWidth() - _uiWidth) / 2);
  setY((_stage->stageHeight() - _uiHeight) / 2);
  placeVeil();
  if (!followsResize_) {
    // A window resized while the dialog is up: the veil follows. Weak, as the stage may outlive it.
    followsResize_ = true;
    std::weak_ptr<rt::DisplayObject> self = weak_from_this();
    _stage->addEventListener(rt::Event::RESIZE, "leaveVeil", [self](rt::Event&) {
      if (auto ui = std::static_pointer_cast<LeaveUi>(self.lock()); ui && ui->placed_) ui->placeVeil();
    });
  }
  if (showCarousel_) {
    const double w = _widthRatio, h = _heightRatio;
    showCarousel_(CarouselPlacement{"horizontal", 230 * w, 459 * h, 800 * w, 270 * h, this, 64 * w, 12 * h, 724 * w,
                                    248 * h, 235 * w});
  }
  GameRoot* root = gameRoot();
  if (root && root->adMob && root->adMob->isSupported()) root->adMob->setVisibility(false);
}

void LeaveUi::removeStage() {
  if (!placed_) return;
  placed_ = false;
  setVisible(false);
  GameRoot* root = gameRoot();
  if (root && root->adMob && root->adMob->isSupported()) root->adMob->setVisibility(true);
}

void LeaveUi::onDeactivate() {
  GameRoot* root = gameRoot();
  if (!root) return;
  if (!root->preloaderActive && !root->focusLossExcused) {
    mute();
    putUp();
    displayResumeUi();
  }
  // The flag excuses exactly one loss of focus.
  if (root->focusLossExcused) root->focusLossExcused = false;
}

void LeaveUi::onExiting() { mute(); }

void LeaveUi::checkKeypress(rt::KeyboardEvent& event) {
  switch (event.key) {
    case rt::Key::Back:
      event.preventDefault();
      putUp();
      displayLeaveUi();
      break;
    case rt::Key::Menu:
      putUp();
      displayLeaveUi();
      break;
    case rt::Key::Search:
      break;
    case rt::Key::Other:
      mute();
      keyMute_ = true;
      break;
  }
}

void LeaveUi::displayResumeUi() {
  announce(EVENT_RESUME_OPEN);
  leave_ui->setVisible(false);
  resume_ui->setVisible(true);
  resume_ui->addEventListener(rt::MouseEvent::CLICK, "resumeCallBack", [this](rt::Event&) { resumeCallBack(); });
  resumeOn_ = true;
}

void LeaveUi::resumeCallBack() {
  announce(EVENT_RESUME_CLOSE);
  mutedByPanel_ = false;
  resume_ui->setVisible(false);
  takeDown();
  resumeOn_ = false;
  unmute();
}

void LeaveUi::displayLeaveUi() {
  announce(EVENT_LEAVE_OPEN);
  // From the resume panel the game is still muted; "no" must give the sound back.
  if (resumeOn_) mutedByPanel_ = true;
  leave_ui->find("leaveui_yes").addEventListener(rt::MouseEvent::MOUSE_DOWN, "leave", [this](rt::Event&) { leave(); });
  leave_ui->find("leaveui_no").addEventListener(rt::MouseEvent::MOUSE_DOWN, "closewin",
                                                [this](rt::Event&) { closewin(); });
  // Yes comes first in the reading order: on the right in a right-to-left language.
  GameRoot* root = gameRoot();
  rt::placeInReadingOrder(*leave_ui, {"leaveui_yes", "leaveui_no"}, root && root->LOC && root->LOC->rightToLeft());
  leave_ui->setVisible(true);
  resume_ui->setVisible(false);
  resumeOn_ = false;
}

void LeaveUi::leave() { app_.exit(); }

void LeaveUi::closewin() {
  announce(EVENT_LEAVE_CLOSE);
  takeDown();
  resumeOn_ = false;
  // Closing the dialog ends the mute the dialog (or a stray key) set; a leave panel opened over
  // an unmuted game leaves the sound as it is.
  if (std::exchange(mutedByPanel_, false) || keyMute_) unmute();
}

std::shared_ptr<services::LeaveDialog> makeLeaveDialog(rt::Runtime& runtime, GameRoot& root) {
  try {
    auto ui = LeaveUi::create(runtime, root);
    // The library is made before the dialog, and both live for the whole run.
    ui->setCarousel([&root](const CarouselPlacement& p) {
      if (root.lumivex) root.lumivex->show(p);
    });
    return ui;
  } catch (const std::exception& e) {
    rt::trace(std::string("[GameRoot] no leave dialog: ") + e.what());
    return nullptr;
  }
}

}  // namespace game::leave

#pragma once

#include <filesystem>
#include <string>

#include "ShellFixture.h"
#include "game/leave/LeaveClips.h"
#include "game/leave/LeaveUi.h"

namespace leavetest {

inline std::filesystem::path assetsDir() {
#ifdef SUDSY_ASSETS_DIR
  return SUDSY_ASSETS_DIR;
#else
  // This folder's executable is not given the assets macro; the tree is beside the sources.
  return (std::filesystem::path(__FILE__).parent_path() / "../../../assets").lexically_normal();
#endif
}

// The dialog's and the overlays' art as the game ships it.
inline std::vector<std::string> loadLeaveArt(rt::SymbolLibrary& library) {
  return library.loadDirectory((assetsDir() / "symbols" / "leave").string());
}

// For tests that lay out text without a runtime fixture of their own.
class WithMetrics : public ::testing::Test {
 protected:
  void SetUp() override { rt::TextField::setMetrics(&metrics); }
  void TearDown() override { rt::TextField::setMetrics(nullptr); }
  rt::FixedTextMetrics metrics;
};

// The shell on its test art with the real dialog on the shipped art; every other service faked.
class LeaveTest : public shelltest::ShellTest {
 protected:
  // The shell's fixture leaves its metrics installed after it is gone.
  void TearDown() override { rt::TextField::setMetrics(nullptr); }

  void startWithDialog() {
    ASSERT_EQ(loadLeaveArt(runtime.library()), std::vector<std::string>{});
    services.leaveDialog = [](rt::Runtime& rt, game::GameRoot& root) {
      return game::leave::LeaveUi::create(rt, root);
    };
    startGame();
    ui = std::dynamic_pointer_cast<game::leave::LeaveUi>(root->leaveui);
    ASSERT_TRUE(ui);
    for (auto type : {game::leave::LeaveUi::EVENT_RESUME_OPEN, game::leave::LeaveUi::EVENT_RESUME_CLOSE,
                      game::leave::LeaveUi::EVENT_LEAVE_OPEN, game::leave::LeaveUi::EVENT_LEAVE_CLOSE})
      ui->addEventListener(type, "record", [this](rt::Event& e) { events += (events.empty() ? "" : ",") + e.type(); });
  }

  double volume() { return sound().globalVolume(); }
  bool topmost() { return !runtime.stage().children().empty() && runtime.stage().children().back() == ui; }
  // Which panel shows: "resume", "leave", "" when the dialog is off the stage.
  std::string panel() const {
    if (!ui->onStage() || !ui->visible()) return "";
    std::string out;
    if (ui->resumeUi().visible()) out += "resume";
    if (ui->leaveUi().visible()) out += out.empty() ? "leave" : "+leave";
    return out;
  }
  void tapDialog(std::string_view path) {
    rt::Rect b = ui->find(path).getBounds();
    rt::Point p{b.x + b.width / 2, b.y + b.height / 2};
    runtime.stage().pointerMove(p);
    runtime.stage().pointerDown(p);
    runtime.stage().pointerUp(p);
  }

  std::shared_ptr<game::leave::LeaveUi> ui;
  std::string events;
};

}  // namespace leavetest

#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/Clip.h"

namespace rt {
class Runtime;
}

namespace ads::test {

// A test ad drawn by the game on the stage, standing in for a network's own full-screen or
// banner view: it stays above whatever the game puts up meanwhile. A full-screen one holds every
// key, as a network's view does (the game sees none), and closes on back while its close button
// shows; a banner takes no keys. Its buttons are the children "closeBtn" and "visitBtn" of the art.
class TestAdScreen {
 public:
  struct Actions {
    std::function<void()> close;
    std::function<void()> visit;
  };
  enum class Kind { FullScreen, Banner };

  // Throws std::runtime_error naming the class when the art lacks it.
  TestAdScreen(rt::Runtime& runtime, std::string_view className, std::string name, Actions actions,
               Kind kind = Kind::FullScreen);
  ~TestAdScreen();
  TestAdScreen(const TestAdScreen&) = delete;
  TestAdScreen& operator=(const TestAdScreen&) = delete;

  rt::Clip& clip() { return *clip_; }
  // Back on top of the stage's children.
  void raise();

 private:
  void wire(std::string_view button, const std::function<void()>& action);

  rt::Runtime& runtime_;
  std::shared_ptr<rt::Clip> clip_;
  std::string listenerId_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The presses that a test ad's "visit" makes: the application loses the focus to the ad's page,
// and the player comes back after `away`.
void leaveAndComeBack(rt::Runtime& runtime, rt::Millis away);
// The player comes back after `away` (the application has lost the focus already).
void comeBackAfter(rt::Runtime& runtime, rt::Millis away);

// Test ads load after this by default, and after the slow one in the slow mode.
inline constexpr rt::Millis kLatency{1500};
inline constexpr rt::Millis kSlowLatency{10000};
inline constexpr rt::Millis kAway{2000};

}  // namespace ads::test

/*
 * Runs the waiting screen as a timed count of display frames; the bar follows that count and no
 * real loading progress. `prepare` resets the shared counters on the root and hooks `progressing`
 * to the frame tick, which fills the bar and then starts a timer whose `doLoadGame` moves the root
 * to frame 2.
 */
#include "game/Preloader.h"

#include <cmath>
#include <random>
#include <string>

#include "game/GameRoot.h"
#include "game/screens/LivingScreen.h"
#include "runtime/TextField.h"

namespace game {

// `unit` must stay below 1, as 1 itself would give high + 1. With low 0, high 1 and unit 0.7,
// floor(0.7 * 2) + 0 gives 1.
int randomNumber(int low, int high, double unit) {
  return static_cast<int>(std::floor(unit * (1 + high - low))) + low;
}

int randomNumber(int low, int high) {
  static std::mt19937 engine{std::random_device{}()};
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  return randomNumber(low, high, unit(engine));
}

}  // namespace game

namespace game::preloader {
namespace {

rt::Clip* barFill(GameRoot& root) {
  auto* loadbar = root.clip("loadbar");
  return loadbar ? loadbar->clip("bar") : nullptr;
}

}  // namespace

void prepare(GameRoot& root) {
  root.totalFrameToLoad = 0;
  root.frameLoaded = 0;
  root.percentage = 0;
  root.delaycount = randomNumber(4, 4);
  root.preloaderActive = true;
  root.interstialSkip = 1;
  if (auto* text = root.textField("Loader_txt")) text->setText("");
  if (auto* bar = barFill(root)) bar->setScaleX(0);
  root.runtime().frames().addEventListener(rt::Event::ENTER_FRAME, "progressing",
                                           [&root](rt::Event&) { progressing(root); });
  // The animals wait with the player: they breathe, blink, hop and giggle when tapped.
  living::animals(root, {"preloaderScene.modelMc1", "preloaderScene.modelMc2", "preloaderScene.modelMc3",
                         "preloaderScene.modelMc4"},
                  {.hop = 16});
}

void progressing(GameRoot& root) {
  // `delaycount` is 4 from `prepare`, so at 30 frames a second the total is 120, and frame 60
  // shows 50%.
  root.totalFrameToLoad = root.runtime().config().frameRate * root.delaycount;
  root.frameLoaded += 1;
  root.percentage = root.frameLoaded / root.totalFrameToLoad;
  const int whole = static_cast<int>(std::floor(root.percentage * 100));
  // A missing text field or bar only costs its own update; the count and the hand-over go on.
  if (auto* text = root.textField("Loader_txt")) text->setText(std::to_string(whole) + "%");
  if (auto* bar = barFill(root)) bar->setScaleX(root.percentage);
  if (whole < 100) return;
  // Unhooked before the timer is made, so later frames neither count past 100% nor replace the
  // timer.
  root.runtime().frames().removeEventListener(rt::Event::ENTER_FRAME, "progressing");
  root.intervalWaitLoadGame = std::make_unique<rt::Timer>(root.runtime().juggler(), rt::Millis(1000));
  root.intervalWaitLoadGame->addEventListener(rt::TimerEvent::TIMER, "doLoadGame",
                                              [&root](rt::Event&) { doLoadGame(root); });
  root.intervalWaitLoadGame->start();
}

void doLoadGame(GameRoot& root) {
  // A closed gate returns with the timer left running and `preloaderActive` still set, which keeps
  // LeaveUi from raising its resume panel.
  if (root.interstialSkip == 0) return;
  root.preloaderActive = false;
  root.intervalWaitLoadGame->stop();
  root.gotoAndStop(2);
}

}  // namespace game::preloader

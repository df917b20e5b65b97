/*
 * Runs the whole shell on test art and a clock the test advances, with ads, cross promotion, leave
 * dialog and localization replaced by fakes that note what they are asked. A test adjusts the
 * fakes or the factories first, then calls startGame(), then walks to a page with toStartPage() or
 * toSelectionPage(). The pointer helpers find a clip by its path under the root and act at the
 * centre of its bounds. The fixture keeps its own shared pointers to the fakes, so a test can go
 * on steering them while the game uses them.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ShellArt.h"
#include "app/wiring/Wiring.h"
#include "game/Game.h"
#include "game/Sound.h"
#include "runtime/Runtime.h"
#include "runtime/SoundOutput.h"
#include "runtime/TextField.h"
#include "runtime/TextMetrics.h"

namespace shelltest {

// An ad manager with ads supported; the test decides how each interstitial ends.
class FakeAds : public game::services::AdManager {
 public:
  bool isSupported() const override { return supported; }
  void showInterstitialAd(bool overlay) override { calls.push_back(overlay ? "show(LoadingMc)" : "show"); }
  void showInterstitialAd3(bool overlay) override { calls.push_back(overlay ? "show3(LoadingMc3)" : "show3"); }
  void setVisibility(bool visible) override { calls.push_back(visible ? "banner(on)" : "banner(off)"); }
  // Ends an interstitial the way the test wants: the outcome becomes the type of an event sent
  // from the ad manager itself, so it reaches the listeners the game put there.
  void finish(std::string_view outcome) {
    rt::Event e{std::string(outcome)};
    dispatchEvent(e);
  }

  bool supported = true;
  std::vector<std::string> calls;
};

class FakeCrossPromotion : public game::services::CrossPromotion {
 public:
  void init(const std::string& key) override { keys.push_back(key); }
  rt::EventDispatcher& DISPACHER() override { return dispatcher; }
  void showMoreGamesApp(rt::Clip& host) override { panelHosts.push_back(&host); }
  void announce(std::string_view type) {
    rt::Event e{std::string(type)};
    dispatcher.dispatchEvent(e);
  }

  rt::EventDispatcher dispatcher;
  std::vector<std::string> keys;
  std::vector<rt::Clip*> panelHosts;
};

class FakeLeaveDialog : public game::services::LeaveDialog {
 public:
  bool resumeOn() const override { return resume; }
  bool resume = false;
};

// Writes "KEY/lines/setY/case/centre" so a test can read what was asked.
class FakeLocalization : public game::services::Localization {
 public:
  // The arguments become the text: key IDS_TR_YES with one line, setY, "caseUp" and centring reads
  // "IDS_TR_YES/1/setY/caseUp/centre".
  void locText(rt::TextField& tf, std::string_view key, int maxLine, bool setY, std::string_view toCase,
               bool toCenter) override {
    tf.setText(std::string(key) + "/" + std::to_string(maxLine) + "/" + (setY ? "setY" : "-") + "/" +
               std::string(toCase) + "/" + (toCenter ? "centre" : "-"));
  }
  // Hands out the same picker on each call, so the counter is what tells a second request from the
  // first.
  rt::DisplayObjectPtr mcComboBox() override {
    ++pickerRequests;
    return picker;
  }
  bool rightToLeft() const override { return rtl; }

  bool rtl = false;

  rt::ClipPtr picker = std::make_shared<rt::Clip>();
  int pickerRequests = 0;
};

// A shell on the test art, on a virtual clock, with fakes for every service.
class ShellTest : public ::testing::Test {
 protected:
  // The metrics are installed by pointer for text fields at large, so they have to be taken out
  // again before metrics_ goes with the fixture.
  void SetUp() override { rt::TextField::setMetrics(&metrics_); }
  void TearDown() override { rt::TextField::setMetrics(nullptr); }

  // Builds the root; the services can be adjusted before.
  void startGame() {
    addShellArt(runtime.library());
    game::StartOptions options;
    // A factory has to be replaced before this point to take part in the start-up; the fakes
    // themselves can still be changed later.
    options.services = services;
    root = game::start(runtime, options);
  }

  game::services::ServiceFactories fakes() {
    // Starts from the app's own factories and replaces four, so the others stay as the app wires
    // them. The lambdas read the members when the game calls them, not here, so a test may still
    // swap a fake before startGame().
    auto f = app::defaultServices();
    f.adManager = [this](rt::Runtime&, const game::services::AdSettings&) { return ads; };
    f.crossPromotion = [this](rt::Runtime&) { return crossPromo; };
    f.leaveDialog = [this](rt::Runtime&, game::GameRoot&) { return leave; };
    f.localization = [this](rt::Runtime&) { return localization; };
    return f;
  }

  // Belongs before startGame(), since the start-up already acts on whether ads are supported.
  void withAds() { ads->supported = true; }

  void advanceMs(int ms) { runtime.advance(rt::Millis(ms)); }

  rt::Point centreOf(std::string_view path) {
    rt::Rect b = root->find(path).getBounds();
    return {b.x + b.width / 2, b.y + b.height / 2};
  }
  void press(std::string_view path) { runtime.stage().pointerDown(centreOf(path)); }
  void click(std::string_view path) {
    rt::Point p = centreOf(path);
    runtime.stage().pointerDown(p);
    runtime.stage().pointerUp(p);
  }
  void hover(std::string_view path) { runtime.stage().pointerMove(centreOf(path)); }
  void hoverNothing() { runtime.stage().pointerMove({640, 520}); }

  // The preloader takes 5 s; the start page's buttons are in place 1.5 s later.
  void toStartPage() {
    advanceMs(5000);
    // A failed ASSERT returns from this helper alone; the calling test carries on.
    ASSERT_EQ(root->currentLabel(), "startpage");
    advanceMs(1500);
  }
  void toSelectionPage() {
    toStartPage();
    click("playscreen.playBut");
    advanceMs(1800);
    ASSERT_EQ(root->currentLabel(), "selectionpage");
    advanceMs(10);
  }

  // The cast is unchecked and relies on a runtime built from default services having a recording
  // output.
  rt::RecordingSoundOutput& sound() { return static_cast<rt::RecordingSoundOutput&>(runtime.sound()); }
  // Classes of the sounds playing now, in the order they started.
  std::string playing() {
    std::string out;
    for (auto& s : sound().playing()) out += (out.empty() ? "" : ",") + s;
    return out;
  }
  // Later matches replace earlier ones, so the latest start of the class wins; null when it was
  // not played.
  const rt::RecordingSoundOutput::Playback* lastPlay(std::string_view cls) {
    const rt::RecordingSoundOutput::Playback* found = nullptr;
    for (auto& p : sound().playbacks())
      if (p.soundClass == cls) found = &p;
    return found;
  }
  int playCount(std::string_view cls) {
    int n = 0;
    for (auto& p : sound().playbacks()) n += p.soundClass == cls;
    return n;
  }

  rt::FixedTextMetrics metrics_;
  rt::Runtime runtime{rt::RuntimeConfig{}, rt::RuntimeServices{}};
  std::shared_ptr<FakeAds> ads = [] {
    auto a = std::make_shared<FakeAds>();
    // Ads are off unless a test asks for them, although FakeAds on its own starts with them on.
    a->supported = false;
    return a;
  }();
  std::shared_ptr<FakeCrossPromotion> crossPromo = std::make_shared<FakeCrossPromotion>();
  std::shared_ptr<FakeLeaveDialog> leave = std::make_shared<FakeLeaveDialog>();
  std::shared_ptr<FakeLocalization> localization = std::make_shared<FakeLocalization>();
  game::services::ServiceFactories services = fakes();
  // Declared last, so the fixture lets go of the root before the services and the runtime under
  // it.
  std::shared_ptr<game::GameRoot> root;
};

}  // namespace shelltest

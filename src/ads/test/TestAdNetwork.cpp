#include "ads/test/TestAdNetwork.h"

#include <cmath>
#include <optional>

#include "ads/test/TestAdScreen.h"
#include "runtime/Runtime.h"
#include "runtime/TextField.h"
#include "runtime/Trace.h"
#include "services/IdForms.h"

namespace ads::test {
namespace {

void log(std::string_view message) { rt::trace("[test ads] " + std::string(message)); }

// What every test ad shares: a load that completes or fails after the mode's latency, and events
// that are only called while the ad exists.
class TestAd {
 public:
  TestAd(rt::Runtime& runtime, TestAdNetwork::Outcome outcome, std::shared_ptr<const Audience> audience)
      : runtime_(runtime), outcome_(outcome), audience_(std::move(audience)) {}
  virtual ~TestAd() { *alive_ = false; }

 protected:
  // As the network's SDK: a unit id that is empty or not of its form is an invalid request,
  // answered as an error, whatever the mode.
  bool requestLoad(const std::string& unitId) {
    if (loading_) return true;
    loading_ = true;
    const bool valid = services::isAdMobUnitId(unitId);
    if (!valid) log("invalid request: \"" + unitId + "\" is not an ad unit id");
    // A network configured for families fills nothing for a request that is not tagged for them.
    const bool forChildren = *audience_ == childrensAudience();
    if (valid && !forChildren) log("request not filled: it lacks the children's audience");
    std::weak_ptr<bool> alive = alive_;
    runtime_.juggler().delayedCall(outcome_.latency, [this, alive, valid, forChildren] {
      if (alive.expired()) return;
      loading_ = false;
      const int error = !valid ? error_code::kInvalidRequest : !forChildren ? error_code::kNoFill : outcome_.errorCode;
      if (error >= 0) {
        loaded_ = false;
        if (events_.error) events_.error(error);
        return;
      }
      loaded_ = true;
      if (events_.loaded) events_.loaded();
    });
    return true;
  }
  void call(const std::function<void()>& event) {
    if (event) event();
  }
  // A full-screen ad takes the focus as it opens and gives it back once it is closed, as a
  // network's own activity does: the game's rules for that loss and return run around each ad.
  void openFullScreen(const char* className) {
    call(events_.opened);
    screen_ = std::make_unique<TestAdScreen>(runtime_, className, "testAd",
                                             TestAdScreen::Actions{[this] { closeFullScreen(); }, [this] { visitFromAd(); }});
    runtime_.app().deactivate();
  }
  void closeFullScreen() {
    screen_.reset();
    // The network reports the close before the game's activity is in front again.
    call(events_.closed);
    runtime_.app().activate();
  }
  // The ad's page opens over the ad, which already holds the focus; the player comes back to the
  // ad and closes it.
  void visitFromAd() { call(events_.leftApplication); }

  rt::Runtime& runtime_;
  TestAdNetwork::Outcome outcome_;
  std::shared_ptr<const Audience> audience_;
  AdEvents events_;
  bool loading_ = false;
  bool loaded_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::unique_ptr<TestAdScreen> screen_;
};

class TestInterstitial : public InterstitialAd, TestAd {
 public:
  using TestAd::TestAd;
  void setAdUnitId(const std::string& id) override { unitId_ = id; }
  void setEvents(AdEvents events) override { events_ = std::move(events); }
  bool load() override { return requestLoad(unitId_); }
  bool isLoaded() const override { return loaded_; }
  void show() override {
    if (!loaded_ || screen_) return;
    loaded_ = false;
    log("interstitial shown for " + unitId_);
    // Opened first: the curtain the manager puts up lies under the ad.
    openFullScreen("TestAdInterstitial");
  }

 private:
  std::string unitId_;
};

class TestRewarded : public RewardedVideoAd, TestAd {
 public:
  static constexpr int kSeconds = 5;
  static constexpr double kAmount = 10;

  using TestAd::TestAd;
  void setEvents(AdEvents events) override { events_ = std::move(events); }
  bool load(const std::string& unitId) override {
    unitId_ = unitId;
    return requestLoad(unitId_);
  }
  bool isLoaded() const override { return loaded_; }
  void show() override {
    if (!loaded_ || screen_) return;
    loaded_ = false;
    openFullScreen("TestAdRewarded");
    screen_->clip().find("closeBtn").setVisible(false);
    call(events_.videoStarted);
    countDown(kSeconds);
  }

 private:
  void countDown(int left) {
    if (!screen_) return;
    if (auto* count = screen_->clip().textField("count_txt"))
      count->setText(left > 0 ? std::to_string(left) : "+" + std::to_string(static_cast<int>(kAmount)));
    if (left == 0) {
      screen_->clip().find("closeBtn").setVisible(true);
      if (events_.reward) events_.reward(kAmount, "coins");
      return;
    }
    std::weak_ptr<bool> alive = alive_;
    runtime_.juggler().delayedCall(rt::Millis(1000), [this, alive, left] {
      if (!alive.expired()) countDown(left - 1);
    });
  }
  std::string unitId_;
};

class TestBanner : public BannerView, TestAd {
 public:
  using TestAd::TestAd;
  void setAdUnitId(const std::string& id) override { unitId_ = id; }
  void setEvents(AdEvents events) override { events_ = std::move(events); }
  bool load() override { return !destroyed_ && requestLoad(unitId_); }
  void setPlacement(BannerEdge edge) override {
    edge_ = edge;
    place();
  }
  bool show() override {
    if (destroyed_) return false;
    if (!screen_) {
      screen_ = std::make_unique<TestAdScreen>(runtime_, "TestAdBanner", "testBanner",
                                               TestAdScreen::Actions{{}, [this] { click(); }},
                                               TestAdScreen::Kind::Banner);
      place();
    }
    screen_->clip().setVisible(true);
    return true;
  }
  bool hide() override {
    if (destroyed_) return false;
    if (screen_) screen_->clip().setVisible(false);
    return true;
  }
  void destroy() override {
    destroyed_ = true;
    screen_.reset();
  }
  PixelSize sizeInPixels() const override {
    const rt::DeviceInfo& d = runtime_.device();
    return {d.screenWidthPx, smartBannerHeightPx(d.screenHeightPx, d.screenDpi)};
  }

 private:
  // The strip spans the screen's width at its edge, as tall as the banner's pixels in stage units.
  void place() {
    if (!screen_) return;
    rt::Clip& clip = screen_->clip();
    const rt::Rect screen = runtime_.stage().screenRect();
    const rt::DeviceInfo& d = runtime_.device();
    const double perPixel = d.screenHeightPx > 0 ? screen.height / d.screenHeightPx : 1;
    const double height = sizeInPixels().height * perPixel;
    clip.setScaleX(1);
    clip.setScaleY(1);
    clip.setWidth(screen.width);
    clip.setHeight(height);
    clip.setX(screen.x);
    clip.setY(edge_ == BannerEdge::Top ? screen.top() : screen.bottom() - height);
  }
  // The player leaves through the banner and comes back 2 s later.
  void click() {
    call(events_.opened);
    leaveAndComeBack(runtime_, kAway);
    call(events_.leftApplication);
    std::weak_ptr<bool> alive = alive_;
    runtime_.juggler().delayedCall(kAway, [this, alive] {
      if (!alive.expired()) call(events_.closed);
    });
  }
  std::string unitId_;
  BannerEdge edge_ = BannerEdge::Bottom;
  bool destroyed_ = false;
};

}  // namespace

// Picks the height in density-independent units, then converts back to pixels. At 320 dpi the
// density is 2, so a 1280 px screen is 640 units high and gets 50, or 100 px. The limits are
// inclusive: exactly 400 still gives 32 and exactly 720 still gives 50. Without a positive dpi,
// pixels count as units.
int smartBannerHeightPx(int screenHeightPx, double screenDpi) {
  const double density = screenDpi > 0 ? screenDpi / 160 : 1;
  const double heightDp = screenHeightPx / density;
  const int bannerDp = heightDp <= 400 ? 32 : heightDp <= 720 ? 50 : 90;
  return static_cast<int>(std::lround(bannerDp * density));
}

TestAdNetwork::TestAdNetwork(rt::Runtime& runtime, TestFill fill) : runtime_(runtime), fill_(fill) {}

void TestAdNetwork::initialize(std::string_view) {
  // Indexed by the numeric value of TestFill, so the order must follow that enum.
  static constexpr const char* kModes[] = {"filling", "no fill", "offline", "slow"};
  log(std::string("test network up: ") + kModes[static_cast<int>(fill_)]);
}

void TestAdNetwork::setAudience(const Audience& audience) {
  *audience_ = audience;
  log(audience == childrensAudience() ? "audience: child-directed, under the age of consent, rating G, non-personalised"
                                      : "audience: not the children's");
}

// Only NoFill and Offline set an error code; the other modes leave it at its default, which
// requestLoad has to see as negative for the load to succeed.
TestAdNetwork::Outcome TestAdNetwork::outcome() const {
  switch (fill_) {
    case TestFill::NoFill: return {kLatency, error_code::kNoFill};
    case TestFill::Offline: return {kLatency, error_code::kNetwork};
    case TestFill::Slow: return {kSlowLatency};
    case TestFill::Fill: break;
  }
  return {kLatency};
}

std::unique_ptr<InterstitialAd> TestAdNetwork::createInterstitial() {
  return std::make_unique<TestInterstitial>(runtime_, outcome(), audience_);
}
std::unique_ptr<RewardedVideoAd> TestAdNetwork::createRewardedVideo() {
  return std::make_unique<TestRewarded>(runtime_, outcome(), audience_);
}
std::unique_ptr<BannerView> TestAdNetwork::createSmartBanner() {
  return std::make_unique<TestBanner>(runtime_, outcome(), audience_);
}

}  // namespace ads::test

/*
 * Turns the game's calls and the ads extension's events into loads, shows and outcome events,
 * under rules kept in a few shared fields. showAds_ blocks new shows and interstitial loads while
 * the game is in the background, timerLastActivate_ holds ads back just after a return, and a
 * run-wide count caps interstitials at load time. Unless it displays itself, an interstitial goes
 * from a load, through an optional wait or overlay, to a gate check, then to the curtain that its
 * open event puts up and its close event takes down. Delayed fades check alive_ before touching
 * the manager.
 */
#include "ads/AdMobAsV3.h"

#include <cmath>
#include <sstream>

#include "runtime/Runtime.h"
#include "runtime/TextField.h"
#include "runtime/Trace.h"
#include "runtime/anim/Tween.h"

namespace ads {
namespace {

void log(std::string_view message) { rt::trace("[AdMob] " + std::string(message)); }

// A case-sensitive substring match. Whatever does not contain "iOS", a desktop included, gets the
// Android ad units.
bool onIos(const rt::Runtime& runtime) { return runtime.device().manufacturer.find("iOS") != std::string::npos; }

// Removes `obj` from the stage; false when it is not there.
bool removeFromStage(rt::Stage& stage, rt::DisplayObject* obj) {
  // The parent test makes a second removal, or the removal of a shape that was never added, a
  // plain false, so callers need not track what is on the stage. Only direct children of the stage
  // count.
  if (!obj || obj->parent() != &stage) return false;
  stage.removeChild(*obj);
  return true;
}

// Managers made so far in the run; each one's listeners go by its number.
struct ManagerCountKey;
rt::RunWide<int, ManagerCountKey> managersMade{0};

}  // namespace

// A null extension is replaced by NoAdsExtension, so extension_ can be used without a check. The
// count is raised before use: the first manager of a run listens as "AdMobAsV3#1", the second as
// "AdMobAsV3#2", and neither removes the other's listeners.
AdMobAsV3::AdMobAsV3(rt::Runtime& runtime, std::shared_ptr<AdsExtension> extension, Config config)
    : runtime_(runtime),
      extension_(extension ? std::move(extension) : std::make_shared<NoAdsExtension>()),
      listenerId_("AdMobAsV3#" + std::to_string(++managersMade.in(runtime.context()))) {
  _stageWidth = runtime_.stage().stageWidth();
  _stageHeight = runtime_.stage().stageHeight();
  _isInit.in(runtime_.context()) = true;

  const bool ios = onIos(runtime_);
  if (config.testMode) {
    _interstitialId = ios ? TestUnits::iosInterstitial : TestUnits::androidInterstitial;
    _bannerId = ios ? TestUnits::iosBanner : TestUnits::androidBanner;
    _rewardId = ios ? TestUnits::iosReward : TestUnits::androidReward;
  } else {
    _interstitialId = ios ? config.iosInterstitialId : config.androidInterstitialId;
    _bannerId = ios ? config.iosBannerId : config.androidBannerId;
    _rewardId = ios ? config.iosRewardId : config.androidRewardId;
  }

  _preloadInterstitial = config.preloadInterstitial;
  adIsVisible_ = true;
  extension_->initialize("");
  // Leaving here keeps the three ad objects null and the focus listeners unbound. Later
  // interstitial and reward calls then answer with FAILED_LOAD, and banner calls only write a
  // trace.
  if (!extension_->isSupported()) {
    log("AdMob is not supported on this platform.");
    return;
  }
  log("Init AdMob...");
  extension_->initAdMob(config.iosAppId);
  // A game for young children: every request says so, before the first one is made.
  extension_->setAudience(childrensAudience());

  // Expiry is the signal, not the value of the bool: alive_ is its sole owner, so the weak pointer
  // expires when the manager's members are destroyed. Events arrive on the main thread one at a
  // time, so the manager cannot vanish between the check and the handler's work.
  std::weak_ptr<bool> alive = alive_;
  // Every event handler checks that the manager still exists: the extension may outlive it.
  auto guard = [alive](auto fn) {
    return [alive, fn](auto&&... args) {
      if (!alive.expired()) fn(std::forward<decltype(args)>(args)...);
    };
  };

  if (extension_->interstitialsSupported()) {
    interstitial_ = extension_->createInterstitial();
  }
  if (interstitial_) {
    interstitial_->setAdUnitId(_interstitialId);
    AdEvents e;
    e.loaded = guard([] { log("Interstitial Received"); });
    e.error = guard([this](int code) { onInterstitialError(code); });
    e.opened = guard([this] { onInterstitialOpened(); });
    e.closed = guard([this] { onInterstitialClosed(); });
    e.leftApplication = guard([this] { onInterstitialLeftApplication(); });
    interstitial_->setEvents(std::move(e));
    // The handlers are in place before this first request, so its outcome reaches them. The
    // preload goes through the same limit check as later loads.
    if (_preloadInterstitial) {
      log("preloading interstitial");
      loadInterstitialAd(false, 0, true);
    }
  }

  if (!_rewardId.empty() && extension_->rewardedVideosSupported()) rewardedVideoAd_ = extension_->createRewardedVideo();
  if (rewardedVideoAd_) {
    rewardedVideoAd_->load(_rewardId);
    AdEvents e;
    e.loaded = guard([] { log("Reward Received"); });
    e.error = guard([this](int code) {
      log("ERROR receiving Reward Ad, error code: '" + std::to_string(code) + "'");
      dispatch(FAILED_LOAD);
    });
    e.opened = guard([this] {
      log("Reward Opened");
      dispatch(REWARDED_OPENED);
      _rewardReceived = false;
    });
    e.videoStarted = guard([this] {
      log("Reward video started.");
      dispatch(REWARDED_STARTED);
      _rewardReceived = false;
    });
    // The flag outlasts the close of the video and falls back to false when the next one opens or
    // starts, so didReceiveReward() can still be asked after REWARDED_CLOSED.
    e.reward = guard([this](double amount, const std::string& type) {
      std::ostringstream text;
      text << "Reward amount " << amount << " won for type " << type;
      log(text.str());
      dispatch(REWARDED_REWARDED);
      _rewardReceived = true;
    });
    e.closed = guard([this] { onRewardClosed(); });
    e.leftApplication = guard([this] { onRewardLeftApplication(); });
    rewardedVideoAd_->setEvents(std::move(e));
  }

  if (!_bannerId.empty()) adView_ = extension_->createSmartBanner();
  if (adView_) adView_->setAdUnitId(_bannerId);

  rt::Application& app = runtime_.app();
  app.addEventListener(rt::Event::DEACTIVATE, listenerId_, [this](rt::Event&) { onDeactivate(); });
  app.addEventListener(rt::Event::EXITING, listenerId_, [this](rt::Event&) { onExiting(); });
  app.addEventListener(rt::Event::ACTIVATE, listenerId_, [this](rt::Event&) { onActivate(); });
}

AdMobAsV3::~AdMobAsV3() {
  *alive_ = false;
  rt::Application& app = runtime_.app();
  // These listeners capture a bare this and do not check alive_, so they must be gone before the
  // object is. The frame listener is there only while an overlay is counting.
  for (auto type : {rt::Event::DEACTIVATE, rt::Event::EXITING, rt::Event::ACTIVATE})
    app.removeEventListener(type, listenerId_);
  runtime_.frames().removeEventListener(rt::Event::ENTER_FRAME, listenerId_);
}

bool AdMobAsV3::isSupported() const { return extension_->isSupported(); }
double AdMobAsV3::getScreenInche() const { return runtime_.device().screenInches(); }
bool AdMobAsV3::isTablet() const { return runtime_.device().isTablet(); }

void AdMobAsV3::dispatch(std::string_view type) {
  rt::Event e{std::string(type)};
  dispatchEvent(e);
}

// --- focus ---

void AdMobAsV3::onDeactivate() {
  log("onDeactivate AdMob");
  showAds_ = false;
  deactivateMode_ = true;
}

// deactivateMode_ is left alone, so an exit by itself does not extend a running wait.
void AdMobAsV3::onExiting() {
  log("onExiting AdMob");
  showAds_ = false;
}

void AdMobAsV3::onActivate() {
  log("onActivate AdMob");
  // Starts both quiet periods, the one for interstitials and the one for rewarded videos. Until
  // the first activation the field is 0, so the gates compare against timerMs() itself.
  timerLastActivate_ = runtime_.timerMs();
  showAds_ = true;
  deactivateMode_ = false;
  // A timer that was running across the switch is given up, not resumed. Its listeners go first,
  // so that no tick or completion can follow the two events sent here.
  if (timer_ && timer_->running()) {
    unbindWait();
    timer_->stop();
    dispatch(FAILED_LOAD);
    dispatch(TIMER_ENDED);
  }
}

// --- interstitial ---

bool AdMobAsV3::showGatePasses() const {
  // The comparison is strict: after an activation at 10000 ms, a show at 17000 is still refused
  // and one at 17001 passes.
  return interstitial_ && interstitial_->isLoaded() && showAds_ &&
         runtime_.timerMs() - timerLastActivate_ > kActivateTimeDelay;
}

// Call only after showGatePasses() has returned true, since interstitial_ is used unchecked. The
// limit is tested when loading, not here: with 7 counted, this show makes 8 and the next load is
// refused.
void AdMobAsV3::showThroughGate() {
  interstitial_->show();
  ++interstialShowedUp.in(runtime_.context());
}

// Has three modes, tried in this order: autoDisplay lets the network show the ad, preload only
// fetches it, and otherwise a timer waits for it and shows it. While showAds_ is false the call
// does nothing and sends no event, so a caller must not count on an answer.
void AdMobAsV3::loadInterstitialAd(bool autoDisplay, int maxDelaySecond, bool preload) {
  if (!showAds_) return;
  if (!interstitial_) {
    log("Interstitials Ad not supported");
    dispatch(FAILED_LOAD);
    return;
  }
  // A reference into the run's own count, so the changes below are seen by the other managers of
  // the same run.
  int& shown = interstialShowedUp.in(runtime_.context());
  if (shown >= interstialShowedUpMax.in(runtime_.context())) {
    log("reached Maximum Interstitial Limit");
    dispatch(FAILED_LOAD);
    return;
  }
  if (autoDisplay) {
    // Counted as a show: the network displays it by itself once loaded.
    ++shown;
    if (!interstitial_->load()) {
      // Only a request that could not be made gives the count back. An error event that comes
      // later leaves it raised.
      --shown;
      dispatch(FAILED_LOAD);
    }
    return;
  }
  if (preload) {
    // Not counted yet; showThroughGate() counts the ad when it is shown.
    if (!interstitial_->load()) dispatch(FAILED_LOAD);
    return;
  }
  // A wait: one timer slot, so a new wait replaces whatever ran in it.
  if (!isInterstitialReady()) {
    bool requested = interstitial_->load();
    // One tick a second, so a maxDelaySecond of 5 gives five checks. Zero or a negative value
    // becomes 0, the endless wait. The previous timer is replaced even if the request failed, and
    // the slot then ends up empty.
    timer_ = std::make_unique<rt::Timer>(runtime_.juggler(), rt::Millis(1000), std::max(0, maxDelaySecond));
    if (!requested) {
      timer_.reset();
      dispatch(FAILED_LOAD);
      return;
    }
  } else {
    log("interstitial ready");
    // The ad is already there, so a single tick after 3 seconds is enough: waitTick() shows it
    // then, or waitComplete() reports the failure if it has become unavailable.
    timer_ = std::make_unique<rt::Timer>(runtime_.juggler(), rt::Millis(3000), 1);
  }
  timer_->addEventListener(rt::TimerEvent::TIMER, "waitTick", [this](rt::Event&) { waitTick(); });
  timer_->addEventListener(rt::TimerEvent::TIMER_COMPLETE, "waitComplete", [this](rt::Event&) { waitComplete(); });
  timer_->start();
}

// Needed before a show on the last tick: the completion event would otherwise follow and report
// FAILED_LOAD for an ad that was just handled.
void AdMobAsV3::unbindWait() {
  if (!timer_) return;
  timer_->removeEventListener(rt::TimerEvent::TIMER, "waitTick");
  timer_->removeEventListener(rt::TimerEvent::TIMER_COMPLETE, "waitComplete");
}

// interstitial_ needs no check, as a wait starts only when it exists and it is never reset. Ending
// the wait does not promise a show: showInterstitialAd() still applies the gate, and may dispatch
// FAILED_LOAD soon after an activation.
void AdMobAsV3::waitTick() {
  if (interstitial_->isLoaded() && showAds_) {
    unbindWait();
    timer_->stop();
    showInterstitialAd();
    log("timer interstitial stopped");
  } else if (!showAds_ && deactivateMode_) {
    log("timer is extended");
    // Time in the background does not use up the wait. An endless wait (count 0) stays endless:
    // raising its count would end it at once without any event.
    if (timer_->repeatCount() > 0) timer_->setRepeatCount(timer_->repeatCount() + 1);
  } else {
    log("timer interstitial not ready");
  }
}

// Reached only when the ticks ran out without a show, as a successful tick unbinds this handler
// first.
void AdMobAsV3::waitComplete() {
  dispatch(FAILED_LOAD);
  dispatch(TIMER_ENDED);
  log("Timer interstitial ended");
}

bool AdMobAsV3::isInterstitialReady() {
  if (!showAds_) return false;
  if (interstitial_ && interstitial_->isLoaded()) {
    log("pending interstitial ready!");
    return true;
  }
  log("pending interstitial not ready!");
  return false;
}

// Null when no such child exists or when it is not a Clip. The pointer does not own the overlay,
// so look it up again after any delay.
rt::Clip* AdMobAsV3::overlayOnStage() const {
  return dynamic_cast<rt::Clip*>(runtime_.stage().getChildByName(kOverlayName));
}

void AdMobAsV3::showInterstitial(bool displayLoadMc, std::string_view overlayClass) {
  if (!showAds_) return;
  if (!interstitial_) {
    log("Interstitials not supported");
    dispatch(FAILED_LOAD);
    return;
  }
  log("pending interstitial showed!");
  // The banner and its band go before the outcome is known, so a show that fails below has still
  // removed them and sent DESTROY_BANNER.
  destroyAd();
  if (displayLoadMc) {
    rt::Stage& stage = runtime_.stage();
    loadingMc_ = runtime_.library().create(overlayClass);
    // Drawn for the stage, unscaled; its backdrop reaches past the stage's edges, so it covers
    // the whole of any screen.
    loadingMc_->setX(0);
    loadingMc_->setY(0);
    loadingMc_->setScaleX(1);
    loadingMc_->setScaleY(1);
    loadingMc_->setName(std::string(kOverlayName));
    stage.addChild(loadingMc_);
    _frameLoaded = 0;
    _percentage = 0;
    // The bar shows the count from the start, not the art's own fill until the first frame.
    if (auto* bar = loadingMc_->clip("loadbar"))
      if (auto* fill = bar->getChildByName("bar")) fill->setScaleX(0);
    // With an overlay the gate is tested only when the count ends, which gives an ad that is still
    // loading about three more seconds. Without one it is tested at once.
    runtime_.frames().addEventListener(rt::Event::ENTER_FRAME, listenerId_, [this](rt::Event&) { overlayProgress(); });
    return;
  }
  if (showGatePasses()) {
    showThroughGate();
  } else {
    log("interstitial not ready or loadinterstitial was set autodisplay to true");
    dispatch(FAILED_LOAD);
  }
}

void AdMobAsV3::overlayProgress() {
  try {
    // Three seconds counted in frames: at 30 frames a second the total is 90, and frame 45 fills
    // half the bar. Frames in the background are not counted, so the bar stands still there.
    const double total = runtime_.stage().frameRate() * 3;
    if (!deactivateMode_) _frameLoaded += 1;
    _percentage = _frameLoaded / total;
    // The overlay that was put up, even if a load error took it off the stage meanwhile.
    if (!loadingMc_) throw std::runtime_error("no overlay");
    loadingMc_->find("loadbar.bar").setScaleX(_percentage);
    // Of 90 frames, the 89th gives 98 and goes on; the 90th gives 100 and ends the count. The
    // listener is then removed before the show, so the ending runs once.
    if (std::floor(_percentage * 100) < 100) return;
    runtime_.frames().removeEventListener(rt::Event::ENTER_FRAME, listenerId_);
    if (showGatePasses()) {
      // The overlay stays up under the curtain.
      showThroughGate();
      return;
    }
    log("interstitial not ready or loadinterstitial was set autodisplay to true");
    dispatch(FAILED_LOAD);
    dispatch(TIMER_ENDED);
    if (overlayOnStage()) fadeOverlayOut();
  } catch (const std::exception&) {
    log("showLoadingCallBack error");
  }
}

// The overlay stands for half a second, fades for two, and then closeUp() runs. It is looked up
// after the delay because a load error or a close may have removed it by then.
void AdMobAsV3::fadeOverlayOut() {
  std::weak_ptr<bool> alive = alive_;
  runtime_.juggler().delayedCall(rt::Millis(500), [this, alive] {
    if (alive.expired()) return;
    rt::Clip* overlay = overlayOnStage();
    if (!overlay) return;
    rt::tween(runtime_.juggler(), *overlay, rt::Prop::Alpha, 0, rt::Seconds(2), rt::ease::linear, [this, alive] {
      if (!alive.expired()) closeUp();
    });
  });
}

// The captured shared pointer also keeps the shape alive through the fade. _transitionRec starts
// as an empty shape, so this works even if no interstitial has opened; the final removal then only
// writes a trace.
void AdMobAsV3::fadeCurtain(rt::Millis delay, rt::Seconds duration) {
  // This curtain, not whichever one the field holds when the fade ends.
  std::shared_ptr<rt::Shape> curtain = _transitionRec;
  std::weak_ptr<bool> alive = alive_;
  auto fade = [this, alive, curtain, duration] {
    if (alive.expired()) return;
    rt::tween(runtime_.juggler(), *curtain, rt::Prop::Alpha, 0, duration, rt::ease::linear, [this, alive, curtain] {
      if (alive.expired()) return;
      if (!removeFromStage(runtime_.stage(), curtain.get())) log("transitionRec doesnt exist");
    });
  };
  if (delay.count() > 0) runtime_.juggler().delayedCall(delay, fade);
  else fade();
}

void AdMobAsV3::closeUp() {
  fadeCurtain(rt::Millis(0), rt::Seconds(1.5));
  removeFromStage(runtime_.stage(), overlayOnStage());
  loadingMc_.reset();
}

// loadingMc_ stays set although the overlay leaves the stage, so a count in progress can run to
// its end and report there.
void AdMobAsV3::onInterstitialError(int code) {
  log("ERROR receiving Interstitial Ad, error code: '" + std::to_string(code) + "'");
  dispatch(FAILED_LOAD);
  removeFromStage(runtime_.stage(), overlayOnStage());
}

void AdMobAsV3::onInterstitialOpened() {
  log("Interstitial Opened");
  dispatch(SCREEN_PRESENTED);
  log("Adding black transition scene");
  rt::Stage& stage = runtime_.stage();
  // Over all the screen shows, which may be more than the stage.
  _transitionRec = std::make_shared<rt::Shape>(rt::VectorArt::filledRect(stage.screenRect(), kSubBannerColor));
  _transitionRec->setName("transitionRec");
  stage.addChild(_transitionRec);
  if (rt::Clip* overlay = overlayOnStage()) {
    // Its background drawing stays; texts and bar go.
    for (auto& child : overlay->children())
      if (dynamic_cast<rt::TextField*>(child.get()) || dynamic_cast<rt::Clip*>(child.get())) child->setVisible(false);
  }
}

void AdMobAsV3::onInterstitialClosed() {
  log("Interstitial Closed.");
  dispatch(SCREEN_DISMISSED);
  if (_preloadInterstitial) {
    // The ad may have put the game in the background and cleared showAds_. Without setting it
    // here, the preload below would return silently. Once the limit is reached, that preload
    // answers with FAILED_LOAD instead.
    showAds_ = true;
    log("preloading next interstitial");
    loadInterstitialAd(false, 0, true);
  }
  // The game shows again at once, as the close left it (the next screen already there): the
  // curtain and the overlay under it go now, not over two seconds of black.
  rt::Stage& stage = runtime_.stage();
  if (!removeFromStage(stage, _transitionRec.get())) log("transitionRec doesnt exist");
  removeFromStage(stage, overlayOnStage());
  loadingMc_.reset();
}

void AdMobAsV3::onInterstitialLeftApplication() {
  log("Leave Application.");
  dispatch(LEAVE_APPLICATION);
  if (_preloadInterstitial) {
    log("preloading next interstitial");
    loadInterstitialAd(false, 0, true);
  }
}

// --- banner ---

void AdMobAsV3::showBanner(BannerEdge edge) {
  if (!showAds_) return;
  if (_bannerId.empty() || !adView_) {
    log("[WARNING] no banner Id set in constructor!");
    return;
  }
  adView_->load();
  AdEvents e;
  std::weak_ptr<bool> alive = alive_;
  e.loaded = [this, alive] {
    if (!alive.expired()) onBannerLoaded();
  };
  e.error = [alive](int code) {
    if (!alive.expired()) log("Error receiving banner ad, error code: " + std::to_string(code));
  };
  adView_->setPlacement(edge);
  if (edge == BannerEdge::Top) {
    log("->display ad top...");
    _bannerPosition = "top";
  } else {
    log("->display ad bottom center...");
    _bannerPosition = "bottom";
  }
  e.opened = [alive] {
    if (!alive.expired()) log("Banner Opened");
  };
  e.leftApplication = [this, alive] {
    if (alive.expired()) return;
    log("Banner Leave Application.");
    dispatch(LEAVE_APPLICATION);
    adView_->hide();
  };
  e.closed = [alive] {
    if (!alive.expired()) log("Banner Closed.");
  };
  adView_->setEvents(std::move(e));
  adView_->show();
}

void AdMobAsV3::onBannerLoaded() {
  PixelSize size = adView_->sizeInPixels();
  log("Banner Received");
  log("Banner Dimensions: " + std::to_string(size.width) + " x " + std::to_string(size.height));
  // Runs for refreshes too. The old shapes must leave the stage before the fields are overwritten,
  // or nothing would point to them any more and they could not be removed.
  removeBandAndStrip();
  // Screen pixels to stage units: the screen's height in stage units (the stage's own, when it
  // is stretched over the screen) over its height in pixels. The band spans the screen's width
  // at its real edge, which lies beyond the stage's on a screen of another shape.
  const rt::Rect screen = runtime_.stage().screenRect();
  const int screenHeight = runtime_.device().screenHeightPx;
  // With a screen of 640 units over 1280 pixels, m is 0.5: a banner 100 pixels high gets a band of
  // (100 + 16) * 0.5 = 58 units and a strip of 4. An unknown screen height gives 1 and avoids a
  // division by zero.
  const double m = screenHeight > 0 ? screen.height / screenHeight : 1;
  const double bandHeight = (size.height + kSubBannerSpace) * m;
  const double stripHeight = kAdditionalHeight * m;
  const bool top = _bannerPosition == "top";
  // The strip lies on the inner side of the band. For a screen from 0 to 640, a band of 58 and a
  // strip of 4, the top banner has them at 0 and 58, the bottom one at 582 and 578.
  const double bandY = top ? screen.top() : screen.bottom() - bandHeight;
  const double stripY = top ? screen.top() + bandHeight : screen.bottom() - bandHeight - stripHeight;
  _subBanner = std::make_shared<rt::Shape>(
      rt::VectorArt::filledRect({screen.x, bandY, screen.width, bandHeight}, kSubBannerColor));
  _secondBanner = std::make_shared<rt::Shape>(
      rt::VectorArt::filledRect({screen.x, stripY, screen.width, stripHeight}, kAdditionalColor));
  _subBanner->setName("subBanner");
  _secondBanner->setName("secondBanner");
  addBandAndStrip();
}

// The fields keep their shapes, so addBandAndStrip() can put the same ones back without a new
// banner load.
void AdMobAsV3::removeBandAndStrip() {
  rt::Stage& stage = runtime_.stage();
  removeFromStage(stage, _subBanner.get());
  removeFromStage(stage, _secondBanner.get());
}

void AdMobAsV3::addBandAndStrip() {
  rt::Stage& stage = runtime_.stage();
  if (_subBanner) stage.addChild(_subBanner);
  if (_secondBanner) stage.addChild(_secondBanner);
}

void AdMobAsV3::refreshAd() {
  log("Refreshing banner ad.");
  if (adView_) adView_->load();
}

void AdMobAsV3::setVisibility(bool visible) { applyVisibility(visible); }

void AdMobAsV3::toggleAdVisibility() {
  // applyVisibility() stores the wanted value even when it fails, so a failed toggle flips it
  // back: true becomes false, then true again. setVisibility() has no such step and keeps the
  // requested value.
  if (!applyVisibility(!adIsVisible_)) adIsVisible_ = !adIsVisible_;
}

bool AdMobAsV3::applyVisibility(bool visible) {
  log("Toggle visibility.");
  if (visible) addBandAndStrip();
  else removeBandAndStrip();
  adIsVisible_ = visible;
  if (adView_ && (visible ? adView_->show() : adView_->hide())) return true;
  log("cant change visibility - do you have an ad loaded?");
  // On failure both go, even when the request was to show, so that no black band stands without a
  // banner.
  removeBandAndStrip();
  return false;
}

// Can be called with no banner up, and sends DESTROY_BANNER then too. adView_ itself is kept, but
// its show and hide fail from now on, which applyVisibility() handles.
void AdMobAsV3::destroyAd() {
  log("Destroying ad.**");
  if (adView_) adView_->destroy();
  _bannerPosition.clear();
  removeBandAndStrip();
  dispatch(DESTROY_BANNER);
  log("->ad destroyed");
}

void AdMobAsV3::timerHandlerEndDestroyBannerStart(int destroyAdDelayMilliSecond) {
  // 999 or less, the default 0 included, destroys the banner at once and sends no TIMER_ENDED;
  // 1000 is the shortest real delay.
  if (destroyAdDelayMilliSecond <= 999) {
    destroyAd();
    log("failed starting timerHandlerEndDestroyBannerStart function because the delay is below 1 second");
    return;
  }
  log("start, timerHandlerEndDestroyBannerStart function");
  // The slot is shared with the interstitial wait, so starting either one discards the other.
  timer_ = std::make_unique<rt::Timer>(runtime_.juggler(), rt::Millis(destroyAdDelayMilliSecond), 1);
  // Bound to both the tick and the completion, so it runs twice when the timer fires.
  timer_->addEventListener(rt::TimerEvent::TIMER, "destroyBanner", [this](rt::Event&) { destroyBannerTick(); });
  timer_->addEventListener(rt::TimerEvent::TIMER_COMPLETE, "destroyBanner", [this](rt::Event&) { destroyBannerTick(); });
  timer_->start();
}

// As it runs twice for each countdown, listeners get TIMER_ENDED and DESTROY_BANNER twice and must
// tolerate the repeat.
void AdMobAsV3::destroyBannerTick() {
  log("end, timerHandlerEndDestroyBanner function");
  dispatch(TIMER_ENDED);
  destroyAd();
}

// --- rewarded video ---

void AdMobAsV3::showRewardAd() {
  if (!showAds_) return;
  if (!extension_->rewardedVideosSupported()) {
    log("Reward Ad not supported");
    dispatch(FAILED_LOAD);
    return;
  }
  if (rewardedVideoAd_ && rewardedVideoAd_->isLoaded() && showAds_ &&
      runtime_.timerMs() - timerLastActivate_ > kActivateTimeDelayReward) {
    log("Show Reward Ad");
    rewardedVideoAd_->show();
    return;
  }
  dispatch(FAILED_LOAD);
  log("The rewarded video is not yet preloaded!");
}

void AdMobAsV3::onRewardClosed() {
  log("Rewarded video closed.");
  dispatch(REWARDED_CLOSED);
  // The video may have sent the game to the background; this lets ads show again without waiting
  // for the activation event.
  showAds_ = true;
  log("Preloading next reward");
  rewardedVideoAd_->load(_rewardId);
}

void AdMobAsV3::onRewardLeftApplication() {
  log("Leave Application.");
  dispatch(LEAVE_APPLICATION);
  log("preloading next reward");
  // Unlike interstitials, the next video is requested whatever _preloadInterstitial and showAds_
  // say.
  rewardedVideoAd_->load(_rewardId);
}

}  // namespace ads

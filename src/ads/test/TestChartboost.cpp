#include "ads/test/TestChartboost.h"

#include "ads/test/TestAdScreen.h"
#include "runtime/Runtime.h"
#include "runtime/Trace.h"
#include "services/IdForms.h"

namespace ads::test {
namespace {

void log(std::string_view message) { rt::trace("[test interstitial network] " + std::string(message)); }

}  // namespace

TestChartboost::TestChartboost(rt::Runtime& runtime, bool noFill) : runtime_(runtime), noFill_(noFill) {}

TestChartboost::~TestChartboost() { *alive_ = false; }

// Of the names manufacturerFor gives, only "iOS" matches; "Android Linux" and "Desktop Linux" both
// count as Android.
bool TestChartboost::isIOS() const { return runtime_.device().manufacturer.find("iOS") != std::string::npos; }

void TestChartboost::announce(std::string_view type, std::string_view location, std::string_view error) {
  ChartboostEvent e{std::string(type), std::string(location), std::string(error)};
  dispatchEvent(e);
}

ChartboostIds TestChartboost::sampleApp() {
  return {"5a3d1e0c7b9f2468ace13579", "0f1e2d3c4b5a69788796a5b4c3d2e1f00f1e2d3c"};
}

void TestChartboost::startWith(const ChartboostIds& ids) {
  if (started_) return;
  // As the network's SDK, it does not start without an app id and signature of their forms; it
  // says which is wrong, never their values (the signature is a secret).
  std::string wrong;
  if (!services::isHexDigits(ids.appId, 24)) wrong += "app id";
  if (!services::isHexDigits(ids.appSignature, 40)) wrong += wrong.empty() ? "app signature" : " and app signature";
  if (!wrong.empty()) {
    log("start failed: no valid " + wrong);
    return;
  }
  started_ = true;
  log("started");
  std::weak_ptr<bool> alive = alive_;
  runtime_.juggler().delayedCall(kLatency, [this, alive] {
    if (!alive.expired()) announce(INITIALIZED, "");
  });
}

void TestChartboost::cacheInterstitial(std::string_view location) {
  if (!started_ || cached_.count(location) || caching_.count(location)) return;
  caching_.emplace(location);
  std::weak_ptr<bool> alive = alive_;
  runtime_.juggler().delayedCall(kLatency, [this, alive, where = std::string(location)] {
    if (alive.expired()) return;
    caching_.erase(where);
    if (!childDirected_) {
      log("nothing cached for " + where + ": the game has not said it is directed to children");
      announce(INTERSTITIAL_FAILED, where, "no ad found");
      return;
    }
    if (noFill_) {
      announce(INTERSTITIAL_FAILED, where, "no ad found");
      return;
    }
    cached_.insert(where);
    log("interstitial cached for " + where);
  });
}

bool TestChartboost::hasInterstitial(std::string_view location) const { return cached_.count(location) != 0; }

void TestChartboost::showInterstitial(std::string_view location) {
  if (screen_) return;
  if (!cached_.count(location)) {
    announce(INTERSTITIAL_FAILED, location, "no ad found");
    return;
  }
  cached_.erase(cached_.find(location));
  shownLocation_ = std::string(location);
  screen_ = std::make_unique<TestAdScreen>(runtime_, "TestNetworkInterstitial", "testNetworkAd",
                                           TestAdScreen::Actions{[this] { close(); }, [this] { visit(); }});
  // The network's full-screen view takes the focus while it is up.
  runtime_.app().deactivate();
  if (autoCache_) cacheInterstitial(location);
}

void TestChartboost::close() {
  screen_.reset();
  announce(INTERSTITIAL_DISMISSED, shownLocation_);
  announce(INTERSTITIAL_CLOSED, shownLocation_);
  runtime_.app().activate();
}

void TestChartboost::visit() {
  screen_.reset();
  announce(INTERSTITIAL_CLICKED, shownLocation_);
  // The store page opens in place of the ad, which is dismissed behind it; the focus stays away
  // until the player comes back 2 s later.
  announce(INTERSTITIAL_DISMISSED, shownLocation_);
  comeBackAfter(runtime_, kAway);
}

void TestChartboost::cacheMoreApps(std::string_view location) {
  // The test network has no more-apps page of its own to offer.
  log("more apps not cached for " + std::string(location) + ": the test network has none");
}

}  // namespace ads::test

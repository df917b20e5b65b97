#pragma once

#include <string>
#include <string_view>

#include "runtime/Event.h"
#include "runtime/EventDispatcher.h"

namespace ads {

struct ChartboostIds {
  std::string appId;         // 24 hexadecimal digits
  std::string appSignature;  // 40 hexadecimal digits; a secret, never traced
};

// What the SDK's events carry: the location they concern and, for failures, the load error.
class ChartboostEvent : public rt::Event {
 public:
  explicit ChartboostEvent(std::string type, std::string location = "", std::string error = "")
      : rt::Event(std::move(type)), location(std::move(location)), error(std::move(error)) {}
  std::string location;
  std::string error;
};

// The Chartboost network's SDK as the game uses it. Its events are dispatched on the SDK, on the
// main thread like every other event.
class ChartboostSdk : public rt::EventDispatcher {
 public:
  static constexpr std::string_view INITIALIZED = "initialized";
  static constexpr std::string_view INTERSTITIAL_DISMISSED = "interstitialDismissed";
  static constexpr std::string_view INTERSTITIAL_CLOSED = "interstitialClosed";
  static constexpr std::string_view INTERSTITIAL_CLICKED = "interstitialClicked";
  static constexpr std::string_view INTERSTITIAL_FAILED = "interstitialFailedToLoad";
  static constexpr std::string_view MORE_APPS_CLOSED = "moreAppsClosed";
  static constexpr std::string_view MORE_APPS_CLICKED = "moreAppsListingClicked";
  static constexpr std::string_view MORE_APPS_DISMISSED = "moreAppsDismissed";
  static constexpr std::string_view MORE_APPS_FAILED = "moreAppsFailedToLoad";
  // The network's default location.
  static constexpr std::string_view DEFAULT_LOCATION = "Default";

  virtual bool isAndroid() const = 0;
  virtual bool isIOS() const = 0;
  // Every request directed to children (the COPPA consent); given before the start.
  virtual void setChildDirected(bool on) = 0;
  virtual void startWith(const ChartboostIds& ids) = 0;
  virtual void cacheInterstitial(std::string_view location) = 0;
  virtual void setAutoCacheAds(bool on) = 0;
  virtual bool hasInterstitial(std::string_view location) const = 0;
  virtual void showInterstitial(std::string_view location) = 0;
  virtual void cacheMoreApps(std::string_view location) = 0;
};

// Where the SDK is absent (every desktop unless told otherwise): neither Android nor iOS, so the
// game never starts it.
class ChartboostAbsent : public ChartboostSdk {
 public:
  bool isAndroid() const override { return false; }
  bool isIOS() const override { return false; }
  void setChildDirected(bool) override {}
  void startWith(const ChartboostIds&) override {}
  void cacheInterstitial(std::string_view) override {}
  void setAutoCacheAds(bool) override {}
  bool hasInterstitial(std::string_view) const override { return false; }
  void showInterstitial(std::string_view) override {}
  void cacheMoreApps(std::string_view) override {}
};

}  // namespace ads

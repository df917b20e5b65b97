#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "dialogs/RateCounters.h"
#include "dialogs/RateExtension.h"
#include "dialogs/RatePromptDialog.h"

namespace rt {
class Runtime;
}

namespace dialogs {

struct DesktopRateOptions {
  std::string version;    // the running build's version
  std::string packageId;  // the game's id in the Android stores
  bool ios = false;       // the platform reports iOS: the store is the App Store
  // Today as the player's local calendar day, counted from 1970-01-01; the system clock when empty.
  std::function<int64_t()> today;
};

// The rate prompt on a desktop: counts and answers in the local record "ratePrompt", the
// prompt as an in-game dialog on top of the stage, and the store page opened through the
// runtime's URL opener.
class DesktopRateExtension : public RateExtension, public std::enable_shared_from_this<DesktopRateExtension> {
 public:
  static constexpr std::string_view kRecordName = "ratePrompt";

  DesktopRateExtension(rt::Runtime& runtime, DesktopRateOptions options);
  ~DesktopRateExtension() override;

  bool isSupported() const override { return true; }
  void create(const std::string& appId, const RatePromptTexts& defaults, const RateThresholds& thresholds) override;
  void setAutoPrompt(bool on) override { autoPrompt_ = on; }
  void incrementLaunches() override;
  void useAmazonStore() override { amazon_ = true; }
  void setInlineStoreView(bool on) override { inlineStore_ = on; }
  bool areConditionsMet() const override;
  bool didRateCurrentVersion() const override;
  void incrementEvents() override;
  void showPrompt(const RatePromptTexts& texts) override;
  void goToRatingPage() override;
  void resetConditions() override;

  // The store page the rate answer opens; empty when the store does not know the game's id.
  std::string storePage() const;
  const RateCounters& counters() const { return counters_; }
  bool inlineStoreView() const { return inlineStore_; }
  bool promptUp() const;

  static int64_t systemToday();

 private:
  void save();
  void maybeAutoPrompt();
  void answered(RatePromptDialog::Answer a);
  void holdKeys(bool on);

  rt::Runtime& runtime_;
  DesktopRateOptions options_;
  RateCounters counters_;
  RateThresholds thresholds_;
  RatePromptTexts defaults_;
  std::string appId_;
  bool autoPrompt_ = true;
  bool amazon_ = false;
  bool inlineStore_ = false;
  std::weak_ptr<RatePromptDialog> dialog_;
};

}  // namespace dialogs

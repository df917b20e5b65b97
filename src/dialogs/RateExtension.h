#pragma once

#include <string>
#include <string_view>

#include "runtime/EventDispatcher.h"

namespace dialogs {

struct RatePromptTexts {
  std::string title, message, rate, later, never;
  bool rightToLeft = false;  // the texts' language reads right to left: the buttons' order mirrors
};

struct RateThresholds {
  int usesBeforeRating = 2;          // launches
  int eventsBeforeRating = 1;
  int daysBeforeRating = 0;          // since the first launch
  int daysBeforeAskingAgain = 1;     // after the later answer
};

// The platform's rate prompt: it keeps the counts, dates and answers across runs and decides
// when the thresholds are met. Its notifications are dispatched on itself.
class RateExtension : public rt::EventDispatcher {
 public:
  static constexpr std::string_view RATE_CHOSEN = "rateChosen";
  static constexpr std::string_view LATER_CHOSEN = "laterChosen";
  static constexpr std::string_view NEVER_CHOSEN = "neverChosen";
  static constexpr std::string_view PROMPT_SHOWN = "promptShown";
  static constexpr std::string_view NOT_SHOWN_OFFLINE = "promptNotShownOffline";

  virtual bool isSupported() const = 0;
  virtual void create(const std::string& appId, const RatePromptTexts& defaults, const RateThresholds& thresholds) = 0;
  virtual void setAutoPrompt(bool on) = 0;
  virtual void incrementLaunches() = 0;
  virtual void useAmazonStore() = 0;
  virtual void setInlineStoreView(bool on) = 0;
  virtual bool areConditionsMet() const = 0;
  virtual bool didRateCurrentVersion() const = 0;
  virtual void incrementEvents() = 0;
  virtual void showPrompt(const RatePromptTexts& texts) = 0;
  virtual void goToRatingPage() = 0;
  virtual void resetConditions() = 0;

 protected:
  void announce(std::string_view type) {
    rt::Event e{std::string(type)};
    dispatchEvent(e);
  }
};

// Where the platform has no rate prompt: not supported, and every call does nothing.
class RateExtensionNotSupported : public RateExtension {
 public:
  bool isSupported() const override { return false; }
  void create(const std::string&, const RatePromptTexts&, const RateThresholds&) override {}
  void setAutoPrompt(bool) override {}
  void incrementLaunches() override {}
  void useAmazonStore() override {}
  void setInlineStoreView(bool) override {}
  bool areConditionsMet() const override { return false; }
  bool didRateCurrentVersion() const override { return false; }
  void incrementEvents() override {}
  void showPrompt(const RatePromptTexts&) override {}
  void goToRatingPage() override {}
  void resetConditions() override {}
};

}  // namespace dialogs

#pragma once

#include <memory>
#include <string>

#include "dialogs/RateExtension.h"

namespace rt {
class Application;
}

namespace dialogs {

struct RateBoxArguments {
  std::string appId;
  std::string titleLabel = "RATE US";
  std::string messageCustom = "Rate and/or Comment this game if you like it!";
  std::string labelRateNow = "Rate Now";
  std::string askMeLater = "Not Now";
  std::string neverAskAgain = "Don't ask again";
  int numberBeforeRating = 2;
  int numberTimeAfterTriggerEvent = 1;
  int numberDayBeforeRating = 0;
  int numberDayBeforeRatingAskAgain = 1;
};

// The game's controller of the rate prompt: sets the extension up with the game's thresholds
// and texts (in the language current at construction), counts launches and events, and shows
// the prompt when asked. Every line it writes starts with "[RBExample] ".
class RateBoxExample {
 public:
  // `market` is the build's store as Market reports it ("playstore", "amazon", ...).
  RateBoxExample(std::shared_ptr<RateExtension> extension, rt::Application& app, const std::string& market,
                 RateBoxArguments args = {});
  ~RateBoxExample();
  RateBoxExample(const RateBoxExample&) = delete;
  RateBoxExample& operator=(const RateBoxExample&) = delete;

  // The controller whose construction completed last.
  static RateBoxExample* ins() { return ins_; }

  void enableInlineStoreView();
  bool areRatingConditionsMet();
  bool didRateCurrentVersion();
  void showRatingDialog();
  void incrementEventCounter();
  void disableInlineStoreView();
  void setAutoPrompt(bool useAutoPrompt = true);
  void goToRatingPage();
  void resetRateBox();
  void showInfo();

  std::string Title, Message, LabelRate, AskMeLater, NeverAskAgain;
  bool RightToLeft = false;  // the language of the texts above reads right to left

 private:
  std::shared_ptr<RateExtension> extension_;
  rt::Application& app_;
  bool setUp_ = false;  // false where the extension is not supported: every call then does nothing
  static inline RateBoxExample* ins_ = nullptr;
};

}  // namespace dialogs

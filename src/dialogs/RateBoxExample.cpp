/*
 * Connects the game to the rate extension: the constructor looks up the texts, creates the
 * extension, counts a launch and registers listeners, and the other methods forward to the
 * extension. They all test setUp_ first, which turns true only when the constructor has run to its
 * end. The counts and the decision whether a prompt is due stay in the extension. The texts are
 * looked up once, so a later change of language does not reach them by itself.
 */
#include "dialogs/RateBoxExample.h"

#include "localization/TranslateClass.h"
#include "runtime/Application.h"
#include "runtime/Trace.h"

namespace dialogs {
namespace {

// Adding and removing the listener must use this same id.
constexpr std::string_view kActivateId = "RateBoxExample.activate";

void log(std::string_view line) { rt::trace("[RBExample] " + std::string(line)); }

// The current language's text for `key`, or the English default when it has none.
std::string textFor(std::string_view key, const std::string& english) {
  auto* loc = localization::TranslateClass::instance();
  if (!loc) return english;
  auto text = loc->getTxt(key);
  // An empty translation counts as missing, so a blank entry does not leave a button without its
  // label.
  return text && !text->empty() ? *text : english;
}

}  // namespace

RateBoxExample::RateBoxExample(std::shared_ptr<RateExtension> extension, rt::Application& app,
                               const std::string& market, RateBoxArguments args)
    : extension_(std::move(extension)), app_(app) {
  using localization::TranslateClass;
  // A null extension is handled like an unsupported one; the texts stay empty and ins_ keeps its
  // earlier value.
  if (!extension_ || !extension_->isSupported()) {
    log("RateBox is not supported on this platform (not android or ios!)");
    return;
  }
  Title = textFor(TranslateClass::IDS_TR_RATE_US, args.titleLabel);
  Message = textFor(TranslateClass::IDS_TR_RATE_AND_COMMENT, args.messageCustom);
  LabelRate = textFor(TranslateClass::IDS_TR_RATE_NOW, args.labelRateNow);
  AskMeLater = textFor(TranslateClass::IDS_TR_NOT_NOW, args.askMeLater);
  NeverAskAgain = textFor(TranslateClass::IDS_TR_DO_NOT_ASK_AGAIN, args.neverAskAgain);
  if (const auto* loc = TranslateClass::instance()) RightToLeft = loc->rightToLeft();

  // The extension is made with the English texts; the translated ones go with each show.
  extension_->create(args.appId,
                     {args.titleLabel, args.messageCustom, args.labelRateNow, args.askMeLater, args.neverAskAgain},
                     {args.numberBeforeRating, args.numberTimeAfterTriggerEvent, args.numberDayBeforeRating,
                      args.numberDayBeforeRatingAskAgain});
  extension_->setAutoPrompt(false);
  // Construction counts as one launch and each ACTIVATE as another, so one start and one
  // activation reach a numberBeforeRating of 2.
  extension_->incrementLaunches();
  // The weak pointer keeps the listener from prolonging the extension's life.
  std::weak_ptr<RateExtension> ext = extension_;
  app_.addEventListener(rt::Event::ACTIVATE, kActivateId, [ext](rt::Event&) {
    if (auto e = ext.lock()) e->incrementLaunches();
  });
  if (market == "amazon") extension_->useAmazonStore();

  // The handlers capture their line by value and not the controller, so the shared extension can
  // still dispatch to them after the controller is gone.
  auto on = [this](std::string_view type, std::string line) {
    extension_->addEventListener(type, "RateBoxExample", [line](rt::Event&) { log(line); });
  };
  on(RateExtension::RATE_CHOSEN, "User did rate!");
  on(RateExtension::LATER_CHOSEN, "user declined to rate.");
  on(RateExtension::NEVER_CHOSEN, "user will never rate!");
  on(RateExtension::PROMPT_SHOWN, "Prompt is showing");
  on(RateExtension::NOT_SHOWN_OFFLINE, "Prompt could not be shown (internet connection?)");
  setUp_ = true;
  ins_ = this;
}

RateBoxExample::~RateBoxExample() {
  if (setUp_) app_.removeEventListener(rt::Event::ACTIVATE, kActivateId);
  // A newer controller may have taken ins_: with A built before B, destroying A leaves B in place.
  if (ins_ == this) ins_ = nullptr;
}

void RateBoxExample::enableInlineStoreView() {
  if (!setUp_) return;
  log("Will use inline store view.");
  extension_->setInlineStoreView(true);
}

// The flag comes first because extension_ may be null while it is false.
bool RateBoxExample::areRatingConditionsMet() { return setUp_ && extension_->areConditionsMet(); }

bool RateBoxExample::didRateCurrentVersion() { return setUp_ && extension_->didRateCurrentVersion(); }

void RateBoxExample::showRatingDialog() {
  if (!setUp_) return;
  log("Showing dialog...");
  // The values fill RatePromptTexts by position, so swapping two strings would still compile but
  // mislabel the prompt.
  extension_->showPrompt({Title, Message, LabelRate, AskMeLater, NeverAskAgain, RightToLeft});
}

void RateBoxExample::incrementEventCounter() {
  if (!setUp_) return;
  extension_->incrementEvents();
  log("incremented event count.");
}

void RateBoxExample::disableInlineStoreView() {
  if (!setUp_) return;
  log("will not use inline store view.");
  extension_->setInlineStoreView(false);
}

void RateBoxExample::setAutoPrompt(bool useAutoPrompt) {
  if (setUp_) extension_->setAutoPrompt(useAutoPrompt);
}

void RateBoxExample::goToRatingPage() {
  if (setUp_) extension_->goToRatingPage();
}

void RateBoxExample::resetRateBox() {
  if (!setUp_) return;
  extension_->resetConditions();
  log("Reset ratebox.");
}

void RateBoxExample::showInfo() {
  if (!setUp_) return;
  auto b = [](bool v) { return v ? std::string("true") : std::string("false"); };
  log("did rate this=" + b(didRateCurrentVersion()) + ",Conditions met=" + b(areRatingConditionsMet()));
}

}  // namespace dialogs

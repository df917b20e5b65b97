/*
 * Counts launches and events in a stored record and shows a rating prompt once the counters meet
 * the thresholds. create() supplies the texts and thresholds that the increment methods rely on,
 * so it comes first. Each increment saves and then may prompt; the answer comes back through
 * answered(), which updates the same record, announces the choice and, for a rating, opens the
 * store page.
 */
#include "dialogs/DesktopRateExtension.h"

#include <chrono>
#include <ctime>

#include "runtime/Runtime.h"
#include "runtime/Trace.h"

namespace dialogs {
namespace {

// Above the leave dialog's and the cross-promotion library's key handlers.
constexpr int kKeyPriority = 1000;
constexpr std::string_view kKeyListener = "DesktopRateExtension.keys";

}  // namespace

int64_t DesktopRateExtension::systemToday() {
  // The player's calendar day, not UTC's: "later" at 23:59 asks again the next day, not minutes
  // later. Seconds since 1970 in 64 bits, so no date wraps.
  const time_t now = std::time(nullptr);
  std::tm local{};
  // Without a local time, the UTC day has to do.
  if (!localtime_r(&now, &local)) return now / 86'400;
  using namespace std::chrono;
  // tm counts years from 1900 and months from 0. A local date of 2 January 1970 gives 70 and 0,
  // becomes 1970 and 1, and returns 1.
  const year_month_day day{year{local.tm_year + 1900}, month{static_cast<unsigned>(local.tm_mon + 1)},
                           std::chrono::day{static_cast<unsigned>(local.tm_mday)}};
  return sys_days{day}.time_since_epoch().count();
}

DesktopRateExtension::DesktopRateExtension(rt::Runtime& runtime, DesktopRateOptions options)
    : runtime_(runtime), options_(std::move(options)) {
  if (!options_.today) options_.today = systemToday;
  counters_ = RateCounters::fromRecord(runtime_.records().get(kRecordName).data());
}

DesktopRateExtension::~DesktopRateExtension() { holdKeys(false); }

// A platform's prompt holds every key while it is up: the game sees none, and back cancels it.
void DesktopRateExtension::holdKeys(bool on) {
  // Removing first means repeated calls leave at most one listener. With `on` false the method
  // ends before weak_from_this(), which the destructor could no longer use to reach a living
  // object.
  runtime_.app().removeEventListener(rt::KeyboardEvent::KEY_DOWN, kKeyListener);
  if (!on) return;
  std::weak_ptr<DesktopRateExtension> self = weak_from_this();
  runtime_.app().addEventListener(
      rt::KeyboardEvent::KEY_DOWN, kKeyListener,
      [self](rt::Event& e) {
        auto keep = self.lock();
        auto dialog = keep ? keep->dialog_.lock() : nullptr;
        // A prompt that has left the display list no longer holds keys, even if something still
        // keeps it alive.
        if (!dialog || !dialog->parent()) return;
        e.stopImmediatePropagation();
        e.preventDefault();
        if (static_cast<rt::KeyboardEvent&>(e).key == rt::Key::Back) dialog->cancel();
      },
      kKeyPriority);
}

void DesktopRateExtension::create(const std::string& appId, const RatePromptTexts& defaults,
                                  const RateThresholds& thresholds) {
  appId_ = appId;
  defaults_ = defaults;
  thresholds_ = thresholds;
  counters_.startVersion(options_.version, options_.today());
  save();
}

void DesktopRateExtension::save() {
  auto& record = runtime_.records().get(kRecordName);
  record.data() = counters_.toRecord();
  record.flush();
}

void DesktopRateExtension::incrementLaunches() {
  counters_.clampToToday(options_.today());
  // The count stops at kMaxCount instead of growing on. It is saved before the prompt can show, so
  // the launch is kept whatever happens to the prompt.
  counters_.launches = std::min(counters_.launches + 1, RateCounters::kMaxCount);
  save();
  maybeAutoPrompt();
}

void DesktopRateExtension::incrementEvents() {
  counters_.events = std::min(counters_.events + 1, RateCounters::kMaxCount);
  save();
  maybeAutoPrompt();
}

void DesktopRateExtension::maybeAutoPrompt() {
  if (autoPrompt_ && areConditionsMet()) showPrompt(defaults_);
}

bool DesktopRateExtension::areConditionsMet() const {
  return counters_.conditionsMet(thresholds_, options_.version, options_.today());
}

bool DesktopRateExtension::didRateCurrentVersion() const {
  // An empty rated version means none was rated; without the first test it would match an empty
  // current version.
  return !counters_.ratedVersion.empty() && counters_.ratedVersion == options_.version;
}

bool DesktopRateExtension::promptUp() const {
  // Only a weak reference is kept here, so the display list decides how long the prompt lives.
  auto d = dialog_.lock();
  return d && d->parent();
}

void DesktopRateExtension::showPrompt(const RatePromptTexts& texts) {
  // One prompt at a time. The thresholds are not checked here but in maybeAutoPrompt(), so a
  // direct call shows the prompt regardless of the counters.
  if (promptUp()) return;
  // A store's prompt needs the store: without a network it says so instead of showing.
  if (!runtime_.app().networkAvailable()) {
    announce(NOT_SHOWN_OFFLINE);
    return;
  }
  auto timeline = runtime_.library().timeline(RatePromptDialog::kClassName);
  if (!timeline) {
    rt::trace("[RatePrompt] the art has no class RatePromptMc; no prompt shown");
    return;
  }
  auto dialog = std::make_shared<RatePromptDialog>(std::move(timeline));
  dialog->initialize();
  runtime_.stage().addChild(dialog);
  // The dialog may outlive this object; an answer that comes after that is dropped.
  std::weak_ptr<DesktopRateExtension> self = weak_from_this();
  dialog->ask(texts, [self](RatePromptDialog::Answer a) {
    if (auto keep = self.lock()) keep->answered(a);
  });
  // Set before the keys are held, because the key listener looks the dialog up through this field
  // at each key press.
  dialog_ = dialog;
  holdKeys(true);
  announce(PROMPT_SHOWN);
}

void DesktopRateExtension::answered(RatePromptDialog::Answer a) {
  // Keys are given back first, before listeners are told or a page opens. In each case the record
  // is saved ahead of the announcement, so a listener finds the answer already stored.
  holdKeys(false);
  switch (a) {
    case RatePromptDialog::Answer::Rate:
      // Choosing to rate counts as rated, even when storePage() is empty and no page opens.
      counters_.ratedVersion = options_.version;
      save();
      announce(RATE_CHOSEN);
      goToRatingPage();
      break;
    case RatePromptDialog::Answer::Later:
      counters_.answeredLater(options_.today());
      save();
      announce(LATER_CHOSEN);
      break;
    case RatePromptDialog::Answer::Never:
      counters_.never = true;
      save();
      announce(NEVER_CHOSEN);
      break;
  }
}

std::string DesktopRateExtension::storePage() const {
  // iOS is decided first and needs an explicit id. Elsewhere an empty `appId_` falls back to the
  // package id: with "com.example.game" there, the page address ends in "id=com.example.game".
  if (options_.ios) return appId_.empty() ? std::string() : "https://apps.apple.com/app/id" + appId_;
  const std::string& id = appId_.empty() ? options_.packageId : appId_;
  if (id.empty()) return {};
  if (amazon_) return "https://www.amazon.com/gp/mas/dl/android?p=" + id;
  return "https://play.google.com/store/apps/details?id=" + id;
}

void DesktopRateExtension::goToRatingPage() {
  std::string page = storePage();
  if (page.empty()) {
    rt::trace("[RatePrompt] the store has no id of this game; no rating page opened");
    return;
  }
  runtime_.urls().open(page);
}

void DesktopRateExtension::resetConditions() {
  // Drops all counters, the rated version and the "never" answer included, then starts the current
  // version afresh as create() does. Thresholds and texts stay.
  counters_ = RateCounters{};
  counters_.startVersion(options_.version, options_.today());
  save();
}

}  // namespace dialogs

/*
 * Wraps the concrete rating and privacy dialogs in the interfaces the shell uses and supplies the
 * factories that make them. Each factory turns a std::exception into a trace line and a null
 * pointer, which callers must read as a service that does not exist here. The rating factory first
 * reads the application's version and id from its descriptor.
 */
#include "game/services/Dialogs.h"

#include "crosspromo/Market.h"
#include "dialogs/DesktopRateExtension.h"
#include "dialogs/PrivacyPolicy.h"
#include "dialogs/RateBoxExample.h"
#include "runtime/Runtime.h"
#include "runtime/Trace.h"

namespace game::services {
namespace {

// Forwards to the box it owns. box() is reachable only through this class, for set-up calls that
// RatePrompt does not offer.
class RateBox : public RatePrompt {
 public:
  RateBox(std::shared_ptr<dialogs::RateExtension> extension, rt::Runtime& runtime, const std::string& market,
          dialogs::RateBoxArguments args)
      : box_(std::move(extension), runtime.app(), market, std::move(args)) {}
  bool areRatingConditionsMet() override { return box_.areRatingConditionsMet(); }
  bool didRateCurrentVersion() override { return box_.didRateCurrentVersion(); }
  void showRatingDialog() override { box_.showRatingDialog(); }
  void incrementEventCounter() override { box_.incrementEventCounter(); }
  dialogs::RateBoxExample& box() { return box_; }

 private:
  dialogs::RateBoxExample box_;
};

class Privacy : public PrivacyWindow {
 public:
  explicit Privacy(std::shared_ptr<dialogs::PrivacyPolicy> window) : window_(std::move(window)) {}
  void show(rt::Clip& host) override { window_->show(host); }
  void hide() override { window_->hide(); }

 private:
  std::shared_ptr<dialogs::PrivacyPolicy> window_;
};

}  // namespace

// Plain text search, not XML parsing: the first exact opening tag wins, and a tag written with
// attributes is not found. For \"<id>a.b</id>\" and the tag \"id\", the opening is at 0, the text
// starts at 4 and the closing is at 7, so the result is the 3 characters \"a.b\". A missing
// opening or closing tag gives \"\".
std::string descriptorField(const std::string& descriptor, const std::string& tag) {
  std::string open = "<" + tag + ">", close = "</" + tag + ">";
  size_t start = descriptor.find(open);
  if (start == std::string::npos) return {};
  start += open.size();
  size_t end = descriptor.find(close, start);
  return end == std::string::npos ? std::string() : descriptor.substr(start, end - start);
}

RatePromptFactory ratePromptFactory() {
  return [](rt::Runtime& runtime, RatePromptKind kind) -> std::shared_ptr<RatePrompt> {
    // A runtime without storage (or art without the dialog) has no rate prompt; the game goes on.
    try {
    const std::string& descriptor = runtime.device().appDescriptor;
    dialogs::DesktopRateOptions options;
    options.version = descriptorField(descriptor, "versionNumber");
    options.packageId = descriptorField(descriptor, "id");
    options.ios = kind == RatePromptKind::IosInlineStore;
    auto extension = std::make_shared<dialogs::DesktopRateExtension>(runtime, std::move(options));
    dialogs::RateBoxArguments args;  // all the defaults; on iOS too, with the empty app id
    auto prompt = std::make_shared<RateBox>(extension, runtime, crosspromo::Market::getInstance(runtime.device()).getCurrentMarket(), args);
    // Needs the concrete type, which is why the prompt becomes a RatePrompt only on return.
    if (kind == RatePromptKind::IosInlineStore) prompt->box().enableInlineStoreView();
    return prompt;
    } catch (const std::exception& e) {
      rt::trace(std::string("[GameRoot] no rate prompt: ") + e.what());
      return nullptr;
    }
  };
}

// The lambda keeps its own copy of the url, so it can be called long after this function returns.
PrivacyWindowFactory privacyWindowFactory(std::string url) {
  return [url](rt::Runtime& runtime) -> std::shared_ptr<PrivacyWindow> {
    try {
      // A new wrapper is made on each call, around the window that INS hands back.
      return std::make_shared<Privacy>(dialogs::PrivacyPolicy::INS(runtime, {url}));
    } catch (const std::exception& e) {
      rt::trace(std::string("[GameRoot] no privacy window: ") + e.what());
      return nullptr;
    }
  };
}

}  // namespace game::services

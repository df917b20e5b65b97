/*
 * Puts the rate prompt and the privacy window behind the service interfaces. Each factory returns
 * a closure that builds nothing until it is called with a runtime: one feeds descriptor fields to
 * a desktop extension and wraps the box driving it, the other wraps the privacy window. Both
 * closures turn a std::exception into a trace and a null pointer, so a caller must check the
 * result.
 */
#include "dialogs/DialogServices.h"

#include "dialogs/DesktopRateExtension.h"
#include "dialogs/PrivacyPolicy.h"
#include "dialogs/RateBoxExample.h"
#include "runtime/Runtime.h"
#include "runtime/Trace.h"

namespace dialogs {
namespace {

class RateBox : public services::RatePrompt {
 public:
  RateBox(std::shared_ptr<RateExtension> extension, rt::Runtime& runtime, const std::string& market,
          RateBoxArguments args)
      : box_(std::move(extension), runtime.app(), market, std::move(args)) {}
  bool areRatingConditionsMet() override { return box_.areRatingConditionsMet(); }
  bool didRateCurrentVersion() override { return box_.didRateCurrentVersion(); }
  void showRatingDialog() override { box_.showRatingDialog(); }
  void incrementEventCounter() override { box_.incrementEventCounter(); }
  RateBoxExample& box() { return box_; }

 private:
  RateBoxExample box_;
};

class Privacy : public services::PrivacyWindow {
 public:
  explicit Privacy(std::shared_ptr<PrivacyPolicy> window) : window_(std::move(window)) {}
  void show(rt::Clip& host) override { window_->show(host); }
  void hide() override { window_->hide(); }

 private:
  // Owning: PrivacyPolicy::INS keeps only a weak pointer, so the window and its pending downloads
  // end with the last holder.
  std::shared_ptr<PrivacyPolicy> window_;
};

}  // namespace

// Plain text search, not XML parsing: the first exact "<tag>" counts, so one with attributes is
// not found. With tag "id", "<id>a.b</id>" gives "a.b"; without the closing tag the result is
// empty.
std::string descriptorField(const std::string& descriptor, const std::string& tag) {
  std::string open = "<" + tag + ">", close = "</" + tag + ">";
  size_t start = descriptor.find(open);
  if (start == std::string::npos) return {};
  start += open.size();
  size_t end = descriptor.find(close, start);
  return end == std::string::npos ? std::string() : descriptor.substr(start, end - start);
}

RatePromptFactory ratePromptFactory(std::function<std::string(rt::Runtime&)> market) {
  return [market](rt::Runtime& runtime, services::RatePromptKind kind) -> std::shared_ptr<services::RatePrompt> {
    // A runtime without storage (or art without the dialog) has no rate prompt; the game goes on.
    try {
      const std::string& descriptor = runtime.device().appDescriptor;
      DesktopRateOptions options;
      options.version = descriptorField(descriptor, "versionNumber");
      options.packageId = descriptorField(descriptor, "id");
      options.ios = kind == services::RatePromptKind::IosInlineStore;
      auto extension = std::make_shared<DesktopRateExtension>(runtime, std::move(options));
      RateBoxArguments args;  // all the defaults; on iOS too, with the empty app id
      // market runs inside the try, so a throw from it, or an empty function, also ends in no
      // prompt.
      auto prompt = std::make_shared<RateBox>(extension, runtime, market(runtime), args);
      if (kind == services::RatePromptKind::IosInlineStore) prompt->box().enableInlineStoreView();
      return prompt;
    } catch (const std::exception& e) {
      rt::trace(std::string("[GameRoot] no rate prompt: ") + e.what());
      return nullptr;
    }
  };
}

PrivacyWindowFactory privacyWindowFactory(std::string url) {
  return [url](rt::Runtime& runtime) -> std::shared_ptr<services::PrivacyWindow> {
    try {
      // While an earlier window is still held, INS returns that one and this url is ignored;
      // otherwise the new window starts downloading at once.
      return std::make_shared<Privacy>(PrivacyPolicy::INS(runtime, {url}));
    } catch (const std::exception& e) {
      rt::trace(std::string("[GameRoot] no privacy window: ") + e.what());
      return nullptr;
    }
  };
}

}  // namespace dialogs

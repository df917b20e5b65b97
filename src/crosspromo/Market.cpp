/*
 * Picks the target store once for a run and keeps it in the run's context. The constructor takes
 * the content name out of the application descriptor and judges it together with the manufacturer
 * text; later calls of getInstance() return the stored result without looking at their device
 * argument, until release() clears it.
 */
#include "crosspromo/Market.h"

#include <cctype>
#include <memory>

#include "runtime/Context.h"
#include "runtime/Trace.h"

namespace crosspromo {
namespace {

// Only `text` is folded, so `word` must already be in lower case.
bool containsFolded(std::string_view text, std::string_view word) {
  std::string folded(text);
  for (auto& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return folded.find(word) != std::string::npos;
}

}  // namespace

std::string Market::marketFor(std::string_view manufacturer, std::string_view contentName) {
  if (manufacturer.find("iOS") != std::string_view::npos) return "appstore";
  std::string market = "playstore";
  if (containsFolded(contentName, "samsung")) market = "samsung";
  if (containsFolded(contentName, "amazon")) market = "amazon";
  return market;
}

std::string Market::contentName(std::string_view appDescriptor) {
  constexpr std::string_view open = "<content>", close = "</content>";
  const size_t start = appDescriptor.find(open);
  if (start == std::string_view::npos) return {};
  const size_t end = appDescriptor.find(close, start + open.size());
  if (end == std::string_view::npos) return {};
  // With the opening tag at 0 and the closing one at 14, the name is the 14 - 0 - 9 = 5 characters
  // between them.
  return std::string(appDescriptor.substr(start + open.size(), end - start - open.size()));
}

Market::Market(const rt::DeviceInfo& device)
    : _targetMarket(marketFor(device.manufacturer, contentName(device.appDescriptor))) {
  rt::trace("there market" + _targetMarket);
}

Market& Market::getInstance(const rt::DeviceInfo& device) {
  rt::Context& run = rt::Context::current();
  if (Market* market = run.find<Market>()) return *market;
  // The constructor is private, so std::make_shared could not call it.
  auto market = std::shared_ptr<Market>(new Market(device));
  run.set(market);
  return *market;
}

void Market::release() { rt::Context::current().set<Market>(nullptr); }

}  // namespace crosspromo

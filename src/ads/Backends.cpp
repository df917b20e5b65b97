/*
 * Turns a setting's text into a Backend and builds the ads or Chartboost object it selects. Both
 * parsers share one grammar and differ only in the fault names they take; other text gives
 * nullopt, not a default. The factories read the test flag first, so fill counts only when it is
 * set.
 */
#include "ads/Backends.h"

#include "ads/AdsExtension.h"
#include "ads/chartboost/ChartboostSdk.h"
#include "ads/test/TestAdNetwork.h"
#include "ads/test/TestChartboost.h"

namespace ads {
namespace {

std::optional<Backend> parse(std::string_view text, std::initializer_list<std::pair<std::string_view, TestFill>> faults) {
  if (text == "none") return Backend{};
  if (text == "test") return Backend{true, TestFill::Fill};
  // The size test runs first and keeps substr(5) within the text: "test:slow" has 5 + 4
  // characters.
  for (auto [name, fill] : faults)
    if (text.size() == 5 + name.size() && text.substr(0, 5) == "test:" && text.substr(5) == name)
      return Backend{true, fill};
  return std::nullopt;
}

}  // namespace

std::optional<Backend> parseAdsBackend(std::string_view text) {
  return parse(text, {{"nofill", TestFill::NoFill}, {"offline", TestFill::Offline}, {"slow", TestFill::Slow}});
}

std::optional<Backend> parseNetworkBackend(std::string_view text) { return parse(text, {{"nofill", TestFill::NoFill}}); }

std::shared_ptr<AdsExtension> makeAdsExtension(rt::Runtime& runtime, const Backend& backend) {
  if (!backend.test) return std::make_shared<NoAdsExtension>();
  return std::make_shared<test::TestAdNetwork>(runtime, backend.fill);
}

std::shared_ptr<ChartboostSdk> makeChartboostSdk(rt::Runtime& runtime, const Backend& backend) {
  if (!backend.test) return std::make_shared<ChartboostAbsent>();
  // Only NoFill is told apart here; Offline and Slow would pass false, just as Fill does.
  return std::make_shared<test::TestChartboost>(runtime, backend.fill == TestFill::NoFill);
}

}  // namespace ads

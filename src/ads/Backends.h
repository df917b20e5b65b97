#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace rt {
class Runtime;
}

namespace ads {

class AdsExtension;
class ChartboostSdk;

// How the test network answers loads.
enum class TestFill {
  Fill,     // after 1.5 s
  NoFill,   // every load fails with code 3
  Offline,  // every load fails with code 2
  Slow,     // loads after 10 s
};

// Which implementation stands behind an SDK: the absent one (the default on a desktop) or the
// test network drawn by the game.
struct Backend {
  bool test = false;
  TestFill fill = TestFill::Fill;
  bool operator==(const Backend&) const = default;
};

// "none", "test", "test:nofill", "test:offline", "test:slow".
std::optional<Backend> parseAdsBackend(std::string_view text);
// "none", "test", "test:nofill".
std::optional<Backend> parseNetworkBackend(std::string_view text);

std::shared_ptr<AdsExtension> makeAdsExtension(rt::Runtime& runtime, const Backend& backend);
std::shared_ptr<ChartboostSdk> makeChartboostSdk(rt::Runtime& runtime, const Backend& backend);

}  // namespace ads

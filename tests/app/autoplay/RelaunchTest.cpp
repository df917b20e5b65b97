#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "app/autoplay/Autoplay.h"
#include "app/wiring/Wiring.h"
#include "crosspromo/CrossPromotionService.h"
#include "crosspromo/PanelAndBanner.h"
#include "game/Game.h"
#include "gameplay/Gameplay.h"
#include "runtime/TextField.h"
#include "runtime/TextMetrics.h"
#include "runtime/storage/Storage.h"

// Every block this program takes from operator new and has not given back: what a launch leaves
// behind shows as blocks that are still there once its runtime has gone.
namespace {
std::atomic<long> gLiveBlocks{0};
}

void* operator new(std::size_t size) {
  void* p = std::malloc(size ? size : 1);
  if (!p) throw std::bad_alloc();
  gLiveBlocks.fetch_add(1, std::memory_order_relaxed);
  return p;
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  void* p = std::malloc(size ? size : 1);
  if (p) gLiveBlocks.fetch_add(1, std::memory_order_relaxed);
  return p;
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept {
  if (!p) return;
  gLiveBlocks.fetch_sub(1, std::memory_order_relaxed);
  std::free(p);
}
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }

// The game launched again and again in one process over the same storage, as the monkey does:
// each launch must leave nothing behind once its runtime is gone.
namespace autoplaytest {
namespace {

namespace fs = std::filesystem;

// One launch: the whole game with the cross-promotion library's panel and banner (no network),
// the bot from the start-up to the first level, then the end of the runtime.
void launch(const fs::path& dir) {
  rt::RuntimeServices services;
  services.records = std::make_unique<rt::LocalRecords>(dir / "data" / "records");
  services.files = std::make_unique<rt::FileStorage>(dir / "data", dir / "docs", dir / "home");
  services.embedded = std::make_unique<rt::EmbeddedData>(SUDSY_ASSETS_DIR);
  rt::Runtime runtime({}, std::move(services));
  ASSERT_TRUE(runtime.library().loadDirectory((fs::path(SUDSY_ASSETS_DIR) / "symbols").string()).empty());
  game::services::ServiceFactories factories = app::defaultServices();
  factories.crossPromotion = crosspromo::CrossPromotionService::make;
  crosspromo::installPanelAndBanner();
  game::StartOptions start{factories};
  start.installers.push_back([](game::GameRoot& root) { gameplay::install(root); });
  auto root = game::start(runtime, start);
  std::ostringstream out, err;
  autoplay::Options options;
  options.pace = autoplay::Pace::instant();
  options.out = &out;
  options.err = &err;
  options.until = "level1";
  ASSERT_EQ(autoplay::runHeadless(runtime, *root, options), 0) << err.str();
}

TEST(Relaunch, ALaunchLeavesNothingBehindInTheProcess) {
  const fs::path dir = fs::temp_directory_path() / ("sudsy-relaunch-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  for (const char* sub : {"data/records", "docs", "home"}) fs::create_directories(dir / sub);
  rt::FixedTextMetrics metrics;
  rt::TextField::setMetrics(&metrics);
  // The first launches fill what a process keeps once (records written, tables read); from then
  // on every launch is the same one again.
  constexpr int kWarm = 3, kLaunches = 30;
  std::vector<long> live;
  for (int i = 0; i < kLaunches && !HasFatalFailure(); ++i) {
    launch(dir);
    live.push_back(gLiveBlocks.load());
  }
  rt::TextField::setMetrics(nullptr);
  fs::remove_all(dir);
  ASSERT_EQ(live.size(), static_cast<size_t>(kLaunches));
  std::string all;
  for (long n : live) all += std::to_string(n) + " ";
  EXPECT_LE(live.back() - live[kWarm - 1], 0) << "blocks alive after each launch: " << all;
}

}  // namespace
}  // namespace autoplaytest

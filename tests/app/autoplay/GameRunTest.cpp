#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/autoplay/Autoplay.h"
#include "app/wiring/Wiring.h"
#include "game/Game.h"
#include "gameplay/Gameplay.h"
#include "runtime/TextField.h"
#include "runtime/TextMetrics.h"
#include "runtime/storage/Storage.h"

// The bot over the real game and its shipped art, headless, from the start-up to the end page,
// with the game built the way the program builds it (shell, levels, art from assets/).
namespace autoplaytest {
namespace {

namespace fs = std::filesystem;

struct Playthrough {
  std::vector<std::string> screens;  // from the bot's lines, loader page left out
  int status = -1;
  std::string failure;
  double gameSeconds = 0;
  std::string problems;
  std::vector<int> gamesDone;  // as reported at each settled end page
};

Playthrough playTheGame(const autoplay::Pace& pace, int games = 1, std::string until = "") {
  Playthrough run;
  fs::path dir = fs::temp_directory_path() / ("sudsy-autoplay-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  for (const char* sub : {"data/records", "docs", "home"}) fs::create_directories(dir / sub);

  rt::FixedTextMetrics metrics;
  rt::TextField::setMetrics(&metrics);
  {
    rt::RuntimeServices services;
    services.records = std::make_unique<rt::LocalRecords>(dir / "data" / "records");
    services.files = std::make_unique<rt::FileStorage>(dir / "data", dir / "docs", dir / "home");
    services.embedded = std::make_unique<rt::EmbeddedData>(SUDSY_ASSETS_DIR);
    rt::Runtime runtime({}, std::move(services));
    for (const auto& p : runtime.library().loadDirectory((fs::path(SUDSY_ASSETS_DIR) / "symbols").string()))
      run.problems += p + "\n";
    if (run.problems.empty()) {
      game::StartOptions start{app::defaultServices()};
      start.installers.push_back([](game::GameRoot& root) { gameplay::install(root); });
      auto root = game::start(runtime, start);
      std::ostringstream out, err;
      autoplay::Options options;
      options.pace = pace;
      options.out = &out;
      options.err = &err;
      options.games = games;
      options.until = until;
      options.gameDone = [&run](int game) { run.gamesDone.push_back(game); };
      // AUTOPLAY_NARRATE=1 prints what the bot does, step by step, with its game time.
      if (std::getenv("AUTOPLAY_NARRATE")) options.narrate = &std::cout;
      run.status = autoplay::runHeadless(runtime, *root, options);
      run.failure = err.str();
      run.gameSeconds = static_cast<double>(runtime.now().count()) / 1e6;
      std::istringstream lines(out.str());
      for (std::string line; std::getline(lines, line);) {
        const std::string prefix = "autoplay: ";
        if (line.rfind(prefix, 0) != 0) {
          run.screens.push_back("?" + line);
          continue;
        }
        // Without ads the loader page hands over within the done button's press.
        if (line != prefix + "loaderpage") run.screens.push_back(line.substr(prefix.size()));
      }
    }
  }
  rt::TextField::setMetrics(nullptr);
  fs::remove_all(dir);
  return run;
}

std::string joined(const std::vector<std::string>& v) {
  std::string s;
  for (const auto& x : v) s += (s.empty() ? "" : " ") + x;
  return s;
}

// Each finished level back to the selection page (levels 1 and 3 by the loader page), the
// fourth to the end page.
constexpr const char* kWholeRoad =
    "startpage selectionpage level1 selectionpage level2 selectionpage level3 selectionpage level4 endpage";

void expectWholeRoad(const Playthrough& run) {
  ASSERT_EQ(run.problems, "");
  EXPECT_EQ(run.status, 0) << run.failure;
  EXPECT_EQ(run.failure, "");
  EXPECT_EQ(joined(run.screens), kWholeRoad);
}

TEST(GameRun, PlaysFromTheStartPageToTheEndPage) {
  Playthrough run = playTheGame(autoplay::Pace::instant());
  RecordProperty("game_seconds", std::to_string(run.gameSeconds));
  expectWholeRoad(run);
}

// The window's pace, here in virtual time: eased moves, one pointer event per frame, pauses.
TEST(GameRun, PlaysAtHumanPaceToo) {
  Playthrough run = playTheGame(autoplay::Pace::human());
  RecordProperty("game_seconds", std::to_string(run.gameSeconds));
  expectWholeRoad(run);
}

// Replay on the end page starts the game again with only level 1 open; the bot plays each game
// through and reports each end.
TEST(GameRun, PlaysGameAfterGameThroughTheReplayButton) {
  Playthrough run = playTheGame(autoplay::Pace::instant(), 2);
  ASSERT_EQ(run.problems, "");
  EXPECT_EQ(run.status, 0) << run.failure;
  EXPECT_EQ(joined(run.screens), std::string(kWholeRoad) + " " + kWholeRoad);
  EXPECT_EQ(run.gamesDone, (std::vector<int>{1, 2}));
}

// Stopping at a screen: on arrival when it comes, a failure when the game ends without it.
TEST(GameRun, StopsOnTheScreenItWaitsForAndFailsWhenItNeverComes) {
  Playthrough reached = playTheGame(autoplay::Pace::instant(), 1, "level2");
  EXPECT_EQ(reached.status, 0) << reached.failure;
  EXPECT_EQ(joined(reached.screens), "startpage selectionpage level1 selectionpage level2");

  Playthrough never = playTheGame(autoplay::Pace::instant(), 1, "nosuchlabel");
  EXPECT_EQ(never.status, 1);
  EXPECT_NE(never.failure.find("never reached nosuchlabel"), std::string::npos) << never.failure;
}

}  // namespace
}  // namespace autoplaytest

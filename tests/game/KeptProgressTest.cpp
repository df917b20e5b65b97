#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "../support/TempDir.h"
#include "game/KeptProgress.h"
#include "runtime/Trace.h"

namespace {

using game::KeptProgress;

// A run's local records in a folder of their own; `launch` starts over on what the last left.
struct Records {
  testsupport::TempDir dir;
  std::unique_ptr<rt::Runtime> runtime;
  Records() { launch(); }
  void launch() {
    runtime.reset();
    rt::RuntimeServices services;
    services.records = std::make_unique<rt::LocalRecords>(dir.path);
    runtime = std::make_unique<rt::Runtime>(rt::RuntimeConfig{}, std::move(services));
  }
  void write(const std::string& bytes) {
    std::ofstream(dir.path / "progress.json", std::ios::binary) << bytes;
    launch();
  }
  nlohmann::json stored() {
    std::ifstream in(dir.path / "progress.json", std::ios::binary);
    return nlohmann::json::parse(in, nullptr, false);
  }
};

// What a stored record means for a game of four levels: a whole number of finished levels is
// kept (more than the game has: all of them); anything else means level 1 alone, traced and
// rewritten; no record at all means a first launch, nothing said.
TEST(KeptProgress, AStoredRecordMeansWhatItSaysAndADamagedOneLevelOneOnly) {
  const struct {
    const char* record;
    int finished;
    bool damaged;
  } cases[] = {
      {R"({"finished":0})", 0, false},       {R"({"finished":2})", 2, false},
      {R"({"finished":4})", 4, false},       {R"({"finished":9})", 4, false},
      {R"({})", 0, false},                   {R"({"finished":-1})", 0, true},
      {R"({"finished":"2"})", 0, true},      {R"({"finished":2.5})", 0, true},
      {R"({"finished":1e300})", 0, true},    {R"({"finished":true})", 0, true},
      {R"({"finished":1001})", 0, true},     {R"({"finished":null})", 0, true},
      {R"({"finished":{"level":2}})", 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.record);
    Records r;
    r.write(c.record);
    rt::TraceCapture trace;
    EXPECT_EQ(KeptProgress::read(*r.runtime, 4), c.finished);
    EXPECT_EQ(trace.contains("[progress] the kept progress is damaged"), c.damaged);
    if (c.damaged) EXPECT_EQ(r.stored(), nlohmann::json({{"finished", 0}}));
  }
}

// Kept across launches, only ever growing: a replay that finishes level 1 again does not lose
// levels 2 and 3.
TEST(KeptProgress, ProgressIsKeptAcrossLaunchesAndNeverShrinks) {
  Records r;
  EXPECT_EQ(KeptProgress::read(*r.runtime, 4), 0);
  KeptProgress::keep(*r.runtime, 0);
  EXPECT_FALSE(std::filesystem::exists(r.dir.path / "progress.json"));  // nothing to keep yet
  KeptProgress::keep(*r.runtime, 3);
  r.launch();
  EXPECT_EQ(KeptProgress::read(*r.runtime, 4), 3);
  KeptProgress::keep(*r.runtime, 1);
  r.launch();
  EXPECT_EQ(KeptProgress::read(*r.runtime, 4), 3);
  EXPECT_EQ(r.stored(), nlohmann::json({{"finished", 3}}));
}

TEST(KeptProgress, WithoutLocalStorageNothingIsKept) {
  rt::Runtime runtime{rt::RuntimeConfig{}, rt::RuntimeServices{}};
  KeptProgress::keep(runtime, 2);
  EXPECT_EQ(KeptProgress::read(runtime, 4), 0);
}

}  // namespace

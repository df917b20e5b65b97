#include <gtest/gtest.h>

#include <string>

#include "LocFixture.h"
#include "crosspromo/localization/LocLUMIVEX.h"
#include "localization/TranslateClass.h"
#include "runtime/Trace.h"

namespace {

using namespace loctest;

// The language record nested 100,000 deep stopped every start: the engine wrote it back through
// the recursive writer, and the record was never replaced.
TEST(DamagedLanguageRecord, DeepRecordFallsBackToTheDeviceLanguageAndIsReplaced) {
  TempDir dir;
  const size_t depth = 100000;
  writeFile(dir.path / "records" / "localization.json",
            "{\"loc\":" + std::string(depth, '[') + std::string(depth, ']') + "}");
  {
    rt::TraceCapture trace;
    auto runtime = makeRuntime(dir.path, SUDSY_ASSETS_DIR, "de-DE");
    localization::TranslateClass loc(*runtime);
    EXPECT_EQ(loc.langNow()->short_, "DE");
    EXPECT_TRUE(trace.contains("\"localization\""));
  }
  EXPECT_EQ(nlohmann::json::parse(readFile(dir.path / "records" / "localization.json")),
            (nlohmann::json{{"loc", "DE"}}));
  // The next start reads the replaced record without a word.
  rt::TraceCapture trace;
  auto runtime = makeRuntime(dir.path, SUDSY_ASSETS_DIR, "fr-FR");
  localization::TranslateClass loc(*runtime);
  EXPECT_EQ(loc.langNow()->short_, "DE");
  EXPECT_FALSE(trace.contains("storage:"));
}

}  // namespace

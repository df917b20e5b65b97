// The rate prompt's record "ratePrompt" as the game finds it at start-up, read into its counters,
// counted on and written back as the desktop rate prompt does.
#include <algorithm>
#include <fstream>

#include "FuzzSupport.h"
#include "dialogs/DesktopRateExtension.h"
#include "dialogs/RateCounters.h"
#include "runtime/storage/Storage.h"

namespace {

using dialogs::RateCounters;

const std::filesystem::path& folder() {
  static const std::filesystem::path dir = fuzz::scratchFolder() / "rate";
  return dir;
}

// Days from 1970 to 9999, as the counters take them.
constexpr int64_t kLastDay = 2'932'896;

void requireSane(const RateCounters& c) {
  fuzz::require(c.launches >= 0 && c.launches <= RateCounters::kMaxCount, "launches stay within 0..kMaxCount");
  fuzz::require(c.events >= 0 && c.events <= RateCounters::kMaxCount, "events stay within 0..kMaxCount");
  for (const auto& day : {c.firstUseDay, c.laterDay})
    fuzz::require(!day || (*day >= 0 && *day <= kLastDay), "a day is a date from 1970 to 9999");
  fuzz::require(c.trackedVersion.size() <= RateCounters::kMaxVersionBytes &&
                    c.ratedVersion.size() <= RateCounters::kMaxVersionBytes,
                "versions stay within their length");
}

bool same(const RateCounters& a, const RateCounters& b) { return a.toRecord() == b.toRecord(); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::quietTrace();
  std::filesystem::create_directories(folder());
  const std::string name(dialogs::DesktopRateExtension::kRecordName);
  {
    std::ofstream out(folder() / rt::LocalRecords::fileNameFor(name), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  rt::LocalRecords records(folder());
  rt::LocalRecord& record = records.get(name);
  RateCounters counters = RateCounters::fromRecord(record.data());
  requireSane(counters);
  fuzz::require(same(RateCounters::fromRecord(counters.toRecord()), counters), "the counters read back the same");

  // A start of the game: the version's counts, a launch and an event, each saved.
  const int64_t today = std::min(counters.firstUseDay.value_or(20'000) + static_cast<int64_t>(size % 400), kLastDay);
  counters.startVersion("1.0", today);
  counters.launches = std::min(counters.launches + 1, RateCounters::kMaxCount);
  counters.events = std::min(counters.events + 1, RateCounters::kMaxCount);
  requireSane(counters);
  counters.conditionsMet(dialogs::RateThresholds{}, "1.0", today);
  record.data() = counters.toRecord();
  fuzz::require(record.flush(), "the counters can always be saved");

  rt::LocalRecords again(folder());
  fuzz::require(same(RateCounters::fromRecord(again.get(name).data()), counters), "saved counters read back the same");
  return 0;
}

/*
 * Reads and raises the one stored count of finished levels. Both directions judge the stored value
 * with the same helper: read() resets a damaged one to 0 and fits a good one to this game, while
 * keep() writes only a higher count.
 */
#include "game/KeptProgress.h"

#include <algorithm>
#include <string>

#include "runtime/Trace.h"

namespace game {
namespace {

// The stored count, or -1 when absent or unusable (`damaged` says which).
int stored(const nlohmann::json& data, bool& damaged) {
  damaged = false;
  auto it = data.find(std::string(KeptProgress::kKey));
  if (it == data.end()) return -1;
  if (it->is_number_integer()) {
    const int64_t v = it->get<int64_t>();
    // The range is checked on the 64-bit value, before it is narrowed to int.
    if (v >= 0 && v <= KeptProgress::kMaxLevels) return static_cast<int>(v);
  }
  damaged = true;
  return -1;
}

}  // namespace

int KeptProgress::read(rt::Runtime& runtime, int levelCount) {
  if (!runtime.hasRecords()) return 0;
  const nlohmann::json data = runtime.records().get(kRecordName).data();
  bool damaged = false;
  const int finished = data.is_object() ? stored(data, damaged) : -1;
  if (damaged) {
    const std::string value = data.at(std::string(kKey)).dump().substr(0, 64);
    rt::trace("[progress] the kept progress is damaged (\"" + std::string(kKey) + "\": " + value +
              "): level 1 only, rewritten");
    rt::LocalRecord& record = runtime.records().get(kRecordName);
    record.set(kKey, 0);
    record.flush();
    return 0;
  }
  // An absent count arrives as -1 and becomes 0; a kept 6 in a game of four levels becomes 4.
  return std::clamp(finished, 0, std::max(levelCount, 0));
}

void KeptProgress::keep(rt::Runtime& runtime, int finished) {
  if (!runtime.hasRecords() || finished <= 0) return;
  rt::LocalRecord& record = runtime.records().get(kRecordName);
  bool damaged = false;
  // An absent or damaged value counts as -1 here, below any count that gets this far, so it is
  // overwritten.
  if (record.data().is_object() && stored(record.data(), damaged) >= finished) return;
  record.set(kKey, std::min(finished, kMaxLevels));
  record.flush();
}

}  // namespace game

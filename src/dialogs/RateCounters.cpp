/*
 * Holds the prompt's counts and days and judges from them whether it is due. Days come in as plain
 * numbers from the caller, and no clock is read here. Calling clampToToday before conditionsMet
 * keeps a stored future day from stretching a wait.
 */
#include "dialogs/RateCounters.h"

#include <algorithm>

namespace dialogs {
namespace {

std::optional<int64_t> number(const nlohmann::json& r, const char* key, int64_t low, int64_t high) {
  auto it = r.find(key);
  if (it == r.end() || !it->is_number_integer()) return std::nullopt;
  int64_t v = it->get<int64_t>();
  // Out of range means absent, not clamped: a stored launch count of 1'000'001 reads back as 0.
  if (v < low || v > high) return std::nullopt;
  return v;
}

std::string text(const nlohmann::json& r, const char* key) {
  auto it = r.find(key);
  if (it == r.end() || !it->is_string()) return {};
  std::string v = it->get<std::string>();
  return v.size() <= RateCounters::kMaxVersionBytes ? v : std::string();
}

// Days from 1970 to 9999: anything else is no date.
constexpr int64_t kMaxDay = 2'932'896;

}  // namespace

RateCounters RateCounters::fromRecord(const nlohmann::json& r) {
  RateCounters c;
  if (!r.is_object()) return c;
  c.launches = number(r, "launches", 0, kMaxCount).value_or(0);
  c.events = number(r, "events", 0, kMaxCount).value_or(0);
  // This range is wider than plausibleDay's, so a stored 90'000 passes here and is left to
  // clampToToday.
  c.firstUseDay = number(r, "firstUseDay", 0, kMaxDay);
  c.laterDay = number(r, "laterDay", 0, kMaxDay);
  c.trackedVersion = text(r, "trackedVersion");
  c.ratedVersion = text(r, "ratedVersion");
  auto never = r.find("never");
  c.never = never != r.end() && never->is_boolean() && never->get<bool>();
  return c;
}

nlohmann::json RateCounters::toRecord() const {
  nlohmann::json r = {{"launches", launches},         {"events", events},
                      {"trackedVersion", trackedVersion}, {"ratedVersion", ratedVersion},
                      {"never", never}};
  // An unset day is left out, so it reads back as unset and not as day 0.
  if (firstUseDay) r["firstUseDay"] = *firstUseDay;
  if (laterDay) r["laterDay"] = *laterDay;
  return r;
}

void RateCounters::startVersion(const std::string& version, int64_t today) {
  const bool plausible = plausibleDay(today);
  if (trackedVersion == version) {
    // A version counted while the clock was wrong starts its days on the first right one.
    if (!firstUseDay && plausible) firstUseDay = today;
    return;
  }
  trackedVersion = version;
  launches = 0;
  events = 0;
  firstUseDay = plausible ? std::optional<int64_t>(today) : std::nullopt;
  laterDay.reset();
}

void RateCounters::answeredLater(int64_t today) {
  if (plausibleDay(today)) laterDay = today;
}

bool RateCounters::clampToToday(int64_t today) {
  if (!plausibleDay(today)) return false;
  bool changed = false;
  // The first test asks whether the day is set, the second compares it: 20'010 becomes 20'000 when
  // today is 20'000.
  for (auto* day : {&firstUseDay, &laterDay})
    if (*day && **day > today) {
      *day = today;
      changed = true;
    }
  return changed;
}

bool RateCounters::conditionsMet(const RateThresholds& t, const std::string& version, int64_t today) const {
  if (never || (!ratedVersion.empty() && ratedVersion == version)) return false;
  if (launches < t.usesBeforeRating || events < t.eventsBeforeRating) return false;
  // An unset first day counts as zero days of use, which passes only a threshold of 0 or less.
  if (today - firstUseDay.value_or(today) < t.daysBeforeRating) return false;
  // With a later answer on day 20'000 and a wait of 1, the prompt is due again from 20'001.
  return !laterDay || today - *laterDay >= t.daysBeforeAskingAgain;
}

}  // namespace dialogs

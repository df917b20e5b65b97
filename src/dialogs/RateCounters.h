#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "dialogs/RateExtension.h"

namespace dialogs {

// What the desktop rate prompt remembers across runs, in the local record "ratePrompt".
struct RateCounters {
  static constexpr int64_t kMaxCount = 1'000'000;  // counts stop here
  static constexpr size_t kMaxVersionBytes = 64;
  // The days a clock can be right on: none before 2020-01-01, none from 2200-01-01 on. A day
  // outside is never stored, nor does it move a stored day.
  static constexpr int64_t kFirstPlausibleDay = 18'262;
  static constexpr int64_t kLastPlausibleDay = 84'005;
  static bool plausibleDay(int64_t day) { return day >= kFirstPlausibleDay && day <= kLastPlausibleDay; }

  int64_t launches = 0;
  int64_t events = 0;
  std::optional<int64_t> firstUseDay;  // the player's calendar day, counted from 1970-01-01
  std::optional<int64_t> laterDay;     // when the player last answered "later"
  std::string trackedVersion;          // the version the counts belong to
  std::string ratedVersion;            // the version the player rated, if any
  bool never = false;

  // Reads a stored record; a field of the wrong type or out of range is taken as absent.
  static RateCounters fromRecord(const nlohmann::json& record);
  nlohmann::json toRecord() const;

  // A new version starts its counts and dates afresh; the never answer and the rated version stay.
  // The version's first day is today's, unless today is not plausible.
  void startVersion(const std::string& version, int64_t today);
  // A day stored ahead of today (the clock was set back, or was wrong then) becomes today, so a
  // wait never lasts longer than its threshold from now. True when a day changed.
  bool clampToToday(int64_t today);
  // "Later": asked again after the wait from today, when today is a plausible day.
  void answeredLater(int64_t today);
  // The prompt is due when the player has not declined for good, has not rated this version,
  // has launched the game and hit events often enough, has used it for enough days, and, after
  // a later answer, has waited the days before asking again.
  bool conditionsMet(const RateThresholds& t, const std::string& version, int64_t today) const;
};

}  // namespace dialogs

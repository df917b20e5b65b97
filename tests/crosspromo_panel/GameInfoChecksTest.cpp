/*
 * Checks the rules that decide which game data the panel accepts: whether an icon stamp is newer,
 * whether a text is a game key, and whether a JSON object becomes a game record. Tables pair
 * inputs with the expected verdict and print the input that fails. The record test starts from one
 * valid object and spoils copies of it.
 */
#include <gtest/gtest.h>

#include "crosspromo/GameInfoChecks.h"

namespace crosspromo {
namespace {

// The leftmost differing digit decides, not the numeric value: 99 beats 100 because 9 > 1. The
// cases fit an absent or non-digit character counting as zero, so 11 beats 1 while 10 does not.
TEST(IconStamp, ComparedDigitByDigitFromTheLeft) {
  struct Case {
    const char* fresh;
    const char* known;
    bool newer;
  };
  const Case cases[] = {
      {"105", "104", true},  {"104", "105", false}, {"99", "100", true},  {"100", "99", false},
      {"7", "7", false},     {"", "", false},       {"1", "", true},      {"10", "1", false},
      {"11", "1", true},     {"a5", "05", false},   {"5a", "50", false},  {"2024-06-01", "2024-05-30", true},
      {"0", "", false},      {"", "3", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isNewerStamp(c.fresh, c.known), c.newer) << c.fresh << " vs " << c.known;
}

// Each side takes one to nine digits, so the ten in 1234567890_1 are refused; a full-width 1 is no
// digit here.
TEST(GameKey, OnlyDigitsUnderscoreDigits) {
  for (const char* ok : {"1_2", "123456789_987654321", "0_0"}) EXPECT_TRUE(isGameKey(ok)) << ok;
  for (const char* bad : {"", "_", "1_", "_2", "1_2_3", "../1_2", "1_2/..", "1234567890_1", "1_a", "１_2", " 1_2",
                          "1_2\n", "1__2", "-1_2", "1_2%00"})
    EXPECT_FALSE(isGameKey(bad)) << bad;
}

TEST(CheckedGameInfo, TakesEveryFieldAndRefusesWrongTypesAndSizes) {
  nlohmann::json good = {{"campaign_id", 3},      {"id_game", 41},      {"title", "Bubble Bath"},
                         {"icon_url", "https://x/i.png"}, {"icon_last_update", "17"}, {"market_url", "https://s/a"},
                         {"featured", 1},        {"priority", 5},      {"icon_loaded", true}};
  std::string why;
  auto g = checkedGameInfo(good, true, why);
  ASSERT_TRUE(g) << why;
  EXPECT_EQ(g->key(), "3_41");
  EXPECT_EQ(g->title, "Bubble Bath");
  EXPECT_EQ(g->icon_last_update, "17");
  EXPECT_EQ(g->featured, 1);
  EXPECT_TRUE(g->icon_loaded);
  EXPECT_FALSE(checkedGameInfo(good, false, why)->icon_loaded) << "the service's form carries no loaded flag";

  struct Case {
    const char* what;
    const char* field;
    nlohmann::json value;
  };
  // Each case spoils one field of the good record, so a refusal has one cause; the long texts are
  // one byte past their limits.
  const Case bad[] = {
      {"id as text", "campaign_id", "3"},
      {"negative id", "id_game", -1},
      {"id beyond nine digits", "id_game", 1000000000LL},
      {"fractional id", "campaign_id", 3.5},
      {"title as number", "title", 12},
      {"title too long", "title", std::string(kMaxTitleBytes + 1, 'a')},
      {"address too long", "icon_url", std::string(kMaxUrlBytes + 1, 'a')},
      {"stamp as object", "icon_last_update", nlohmann::json::object()},
      {"featured as text", "featured", "yes"},
      {"loaded flag as number", "icon_loaded", 1},
  };
  for (const auto& c : bad) {
    nlohmann::json j = good;
    j[c.field] = c.value;
    EXPECT_FALSE(checkedGameInfo(j, true, why)) << c.what;
    // The reason has to name the field at fault.
    EXPECT_NE(why.find(c.field), std::string::npos) << c.what << ": " << why;
  }
  nlohmann::json noId = good;
  noId.erase("id_game");
  EXPECT_FALSE(checkedGameInfo(noId, true, why));
  EXPECT_FALSE(checkedGameInfo(nlohmann::json::array(), true, why));

  // Absent texts, addresses and flags are accepted; an absent id is not.
  nlohmann::json sparse = {{"campaign_id", 1}, {"id_game", 2}, {"icon_last_update", 2024}};
  auto s = checkedGameInfo(sparse, true, why);
  ASSERT_TRUE(s) << why;
  EXPECT_EQ(s->icon_last_update, "2024") << "a numeric stamp means its digits";
  EXPECT_EQ(s->title, "");
}

}  // namespace
}  // namespace crosspromo

/*
 * Checks the text the cross-promotion client exchanges with its service, without a network.
 * Requests are compared as whole strings, so key order, separators and empty values are part of
 * the contract. The identifier shortening of the trace is checked on addresses made by the same
 * builders, and the demo privacy policy is compared with the keys those builders emit, so a new
 * request field also needs a policy entry. Answers go the other way: the parser applies its limits
 * first, and the lenient field readers and list builders then work on parsed JSON.
 */
#include "crosspromo/Protocol.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>

namespace protocol = crosspromo::protocol;

namespace {

TEST(Protocol, RequestAddressesPutTheValuesInAsTheyAre) {
  const std::string e = "https://s.example/index.php?r=";
  EXPECT_EQ(protocol::authRequest(e, "K", true, "U-1", true, "A,B"),
            e + "getAuth/index&key=K&install=true&udid=U-1&instantiate=true&installed_games=A,B");
  // An empty value keeps its key: `udid=` and `installed_games=` stay in the address with nothing
  // after them.
  EXPECT_EQ(protocol::authRequest(e, "K", false, "", true, ""),
            e + "getAuth/index&key=K&install=false&udid=&instantiate=true&installed_games=");
  EXPECT_EQ(protocol::moreAppsRequest(e, "K", "A"), e + "campaign/viewMoreapps&key=K&installed_games=A");
  EXPECT_EQ(protocol::campaignRequest(e, "K", "A"), e + "campaign/view&key=K&installed_games=A");
  EXPECT_EQ(protocol::panelClick(e, 21, 103, 0, "U"),
            e + "sendData/moreappsClick&id_campaign=21&game_id=103&master_id=0&device_id=U");
  EXPECT_EQ(protocol::panelImpression(e, "", 0, "U"),
            e + "sendData/moreappsImpression&id_campaigns=&master_id=0&device_id=U");
  EXPECT_EQ(protocol::bannerImpression(e, 31, 7, "U", 102),
            e + "sendData/impression&id_campaign=31&master_id=7&device_id=U&game_id=102");
  // This address has a slash between `impression` and the first `&`, and carries a list of
  // campaigns; the single-campaign form above has neither.
  EXPECT_EQ(protocol::bannerImpressionLayout1(e, "31_1,31_2", 7, "U"),
            e + "sendData/impression/&id_campaigns=31_1,31_2&master_id=7&device_id=U");
  EXPECT_EQ(protocol::bannerClickAddress(e), e + "sendData/click");
  using F = std::vector<std::pair<std::string, std::string>>;
  // The vector comparison fixes the order of the pairs as well as their content. The extra
  // parentheses keep the commas inside the braces from being read as macro argument separators.
  EXPECT_EQ(protocol::bannerClickFields("104", "U", 31, 7),
            (F{{"id_game", "104"}, {"device_id", "U"}, {"creative_id", "31"}, {"master_id", "7"}}));
}

// A value from the service or the device holding a line break, "&", "#" or a blank cannot add a
// key, cut the address or make the transfer refuse it.
TEST(Protocol, ValuesOutsideThePlainSetArePercentEncoded) {
  const std::string e = "https://s.example/index.php?r=";
  const std::string bad = "1\r\nX: y&k=v #%+";
  // Traced from `bad`: CR and LF become %0D%0A, the colon %3A, blanks %20, `&` %26, `=` %3D, `#`
  // %23, `%` itself %25 and `+` %2B. Letters and digits stay as they are.
  const std::string enc = "1%0D%0AX%3A%20y%26k%3Dv%20%23%25%2B";
  EXPECT_EQ(protocol::authRequest(e, bad, true, bad, true, bad),
            e + "getAuth/index&key=" + enc + "&install=true&udid=" + enc + "&instantiate=true&installed_games=" + enc);
  EXPECT_EQ(protocol::moreAppsRequest(e, "K", bad), e + "campaign/viewMoreapps&key=K&installed_games=" + enc);
  EXPECT_EQ(protocol::campaignRequest(e, bad, "A"), e + "campaign/view&key=" + enc + "&installed_games=A");
  EXPECT_EQ(protocol::panelClick(e, 1, 2, 3, bad), e + "sendData/moreappsClick&id_campaign=1&game_id=2&master_id=3&device_id=" + enc);
  // The comma is left plain because it separates the list entries, so `21_1,` comes through
  // unchanged ahead of the encoded part.
  EXPECT_EQ(protocol::panelImpression(e, "21_1," + bad, 0, "U"),
            e + "sendData/moreappsImpression&id_campaigns=21_1," + enc + "&master_id=0&device_id=U");
  EXPECT_EQ(protocol::bannerImpression(e, 1, 2, bad, 3),
            e + "sendData/impression&id_campaign=1&master_id=2&device_id=" + enc + "&game_id=3");
  EXPECT_EQ(protocol::bannerImpressionLayout1(e, bad, 7, "U"),
            e + "sendData/impression/&id_campaigns=" + enc + "&master_id=7&device_id=U");
  // Whatever the exact encoding, no blank or control byte may be left. Reading the bytes as
  // unsigned char keeps values above 0x7F from turning negative and failing the comparison.
  for (const std::string& url : {protocol::panelImpression(e, bad, 0, bad), protocol::authRequest(e, bad, 1, bad, 1, bad)})
    for (unsigned char c : url) EXPECT_GT(c, 0x20) << url;
}

// The trace never holds a whole identifier; the request keeps it.
TEST(Protocol, TraceFormsShortenTheIdentifiers) {
  const std::string udid = "3f2a9c1e-7b4d-4e8f-9a6b-1c2d3e4f5a6b";
  const std::string e = "https://s.example/index.php?r=";
  // Four characters of the 36 remain, followed by an ellipsis and the full length. The key and the
  // list of games are not shortened.
  EXPECT_EQ(protocol::forTrace(protocol::authRequest(e, "K", true, udid, true, "A")),
            e + "getAuth/index&key=K&install=true&udid=3f2a\u2026(36)&instantiate=true&installed_games=A");
  // The number of characters kept also depends on the length: half of 7, rounded down, leaves 123
  // of 1234567. Campaign and game ids are left whole.
  EXPECT_EQ(protocol::forTrace(protocol::bannerImpression(e, 31, 1234567, udid, 102)),
            e + "sendData/impression&id_campaign=31&master_id=123\u2026(7)&device_id=3f2a\u2026(36)&game_id=102");
  EXPECT_EQ(protocol::forTrace(protocol::panelImpression(e, "", 7, "")),
            e + "sendData/moreappsImpression&id_campaigns=&master_id=\u2026(1)&device_id=")
      << "a short value keeps at most half of it";
  EXPECT_EQ(protocol::forTrace("https://s.example/x?a=1"), "https://s.example/x?a=1");
}

// The privacy policy lists every field the game sends, and only those: the field list of the demo
// policy against the keys of every request the client builds.
TEST(Protocol, ThePolicyListsExactlyTheFieldsTheRequestsSend) {
  const std::string e = "https://s.example/index.php?r=";
  std::set<std::string> sent;
  // Requiring `&` before the name leaves out the `r` of the `?r=` route, which is part of the
  // endpoint and not a field.
  const std::regex key("&([a-z_]+)=");
  for (const std::string& url :
       {protocol::authRequest(e, "K", true, "U", true, "A"), protocol::moreAppsRequest(e, "K", "A"),
        protocol::campaignRequest(e, "K", "A"), protocol::panelClick(e, 1, 2, 3, "U"),
        protocol::panelImpression(e, "1_2", 3, "U"), protocol::bannerImpression(e, 1, 2, "U", 3),
        protocol::bannerImpressionLayout1(e, "1_2", 3, "U")})
    for (std::sregex_iterator it(url.begin(), url.end(), key), end; it != end; ++it) sent.insert((*it)[1]);
  // The click fields come as name and value pairs rather than inside an address, so their names
  // are collected without the pattern.
  for (const auto& [name, value] : protocol::bannerClickFields("1", "U", 2, 3)) sent.insert(name);

  std::ifstream in(SUDSY_SOURCE_DIR "/tools/demo-service/data/privacy-policy.html");
  const std::string page((std::istreambuf_iterator<char>(in)), {});
  // A file that cannot be opened gives an empty page and so no position here. The assertion below
  // must come before substr, which throws when its start is past the end.
  const size_t from = page.find("id=\"fields\""), to = page.find("</ul>", from);
  ASSERT_NE(from, std::string::npos) << "the policy has no field list";
  const std::string list = page.substr(from, to - from);
  std::set<std::string> listed;
  const std::regex bold("<b>([a-z_]+)</b>");
  for (std::sregex_iterator it(list.begin(), list.end(), bold), end; it != end; ++it) listed.insert((*it)[1]);
  // Comparing sets fails in both directions: a field sent but not listed, and a field listed but
  // not sent. Repeats across requests count once.
  EXPECT_EQ(listed, sent);
}

TEST(Protocol, ImpressionListsTakeTheIdsAsReceivedOrAsIntegers) {
  // The entries are built to tell the two lists apart: `id_game` and `game_id` differ, some ids
  // are text, one campaign id is no number, and `total` is smaller than the array.
  auto list = nlohmann::json::parse(
      R"({"total":2,"games":[{"campaign_id":21,"id_game":"0101","game_id":"5"},{"campaign_id":"x","id_game":2,"game_id":6},{"campaign_id":3,"id_game":3,"game_id":7}]})");
  // The panel list takes `id_game` as received, so the leading zero of 0101 and the campaign `x`
  // survive, and it runs over all three entries although the total is 2.
  EXPECT_EQ(protocol::moreAppsImpressionList(list), "21_0101,x_2,3_3");
  // The banner list takes `game_id` as an integer, turns `x` into 0 and stops after the 2 entries
  // the total names.
  EXPECT_EQ(protocol::bannerImpressionList(list), "21_5,0_6");
  EXPECT_EQ(protocol::moreAppsImpressionList(nlohmann::json::parse(R"({"games":[]})")), "");
  EXPECT_EQ(protocol::moreAppsImpressionList(nullptr), "");
}

// One answer text and the verdict expected of the parser. The name becomes part of the test's
// name, so it may hold only letters, digits and underscores.
struct AnswerCase {
  const char* name;
  std::string text;
  bool ok;
  const char* error;  // a part of the message
};

class Answers : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(Answers, AreRefusedBeyondTheirLimitsWithAClearMessage) {
  const auto& c = GetParam();
  auto a = protocol::parseAnswer(c.text);
  EXPECT_EQ(a.ok(), c.ok) << a.error;
  // An accepted case gives an empty string here, which is found at position 0 in any message, so
  // one check serves both outcomes.
  EXPECT_NE(a.error.find(c.error), std::string::npos) << a.error;
}

// Gives `depth` opening brackets and then as many closing ones: nested(2) is `[[]]`.
std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// The sizes sit at the limits. The outer object counts as one level, so kMaxDepth - 1 arrays
// inside it are just accepted. The long text is one byte over, and the huge answer is
// kMaxAnswerBytes blanks plus 8 bytes of JSON around them.
INSTANTIATE_TEST_SUITE_P(
    Cases, Answers,
    ::testing::Values(AnswerCase{"object", R"({"success":true,"games":[1,2]})", true, ""},
                      AnswerCase{"empty", "", false, "not JSON"},
                      AnswerCase{"html", "<html></html>", false, "not JSON"},
                      AnswerCase{"truncated", R"({"success":tr)", false, "not JSON"},
                      AnswerCase{"array", "[1,2]", false, "not a JSON object"},
                      AnswerCase{"deep", "{\"a\":" + nested(100000) + "}", false, "nested deeper than"},
                      AnswerCase{"just_deep_enough", "{\"a\":" + nested(protocol::kMaxDepth - 1) + "}", true, ""},
                      AnswerCase{"long_text", "{\"a\":\"" + std::string(protocol::kMaxTextBytes + 1, 'x') + "\"}",
                                 false, "longer than"},
                      AnswerCase{"many_entries",
                                 "{\"a\":[" +
                                     [] {
                                       std::string s;
                                       // The loop includes the limit itself, so the array gets
                                       // kMaxArrayItems + 1 entries, one too many.
                                       for (size_t i = 0; i <= protocol::kMaxArrayItems; ++i) s += (i ? ",1" : "1");
                                       return s;
                                     }() +
                                     "]}",
                                 false, "more than"},
                      AnswerCase{"huge", "{\"a\":\"" + std::string(protocol::kMaxAnswerBytes, ' ') + "\"}", false,
                                 "bytes, more than"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Protocol, FieldsAreReadLeniently) {
  // Covers a number, a number as text, text that is no number, a fraction and null. The fraction
  // 2.9 is cut to 2, not rounded, and a fallback is used for `c` and for the absent key.
  auto o = nlohmann::json::parse(R"({"a":5,"b":"6","c":"x","d":2.9,"e":null,"t":7})");
  EXPECT_EQ(protocol::integerField(o, "a"), 5);
  EXPECT_EQ(protocol::integerField(o, "b"), 6);
  EXPECT_EQ(protocol::integerField(o, "c", -1), -1);
  EXPECT_EQ(protocol::integerField(o, "d"), 2);
  EXPECT_EQ(protocol::integerField(o, "missing", 9), 9);
  EXPECT_EQ(protocol::textField(o, "t"), "7");
  EXPECT_EQ(protocol::textField(o, "e"), "");
  // Success is read strictly, unlike the other fields: the text "true" does not count, and neither
  // does a missing key.
  EXPECT_FALSE(protocol::succeeded(nlohmann::json::parse(R"({"success":"true"})")));
  EXPECT_FALSE(protocol::succeeded(nlohmann::json::parse(R"({})")));
  EXPECT_TRUE(protocol::succeeded(nlohmann::json::parse(R"({"success":true})")));
}

}  // namespace

/*
 * Checks how Path builds the entry and picture addresses from a base that can be changed at run
 * time, and how Market picks a market name from the device manufacturer and the application's
 * content name. Both keep static state: the Path tests put it back after each test, and the Market
 * instance test releases the instance before and after its work. The address and market rules are
 * tables, with one parameterised body run per row, so a new rule of the same kind needs a new row
 * and no new body.
 */
#include <gtest/gtest.h>

#include "crosspromo/Market.h"
#include "crosspromo/utils/Path.h"
#include "runtime/Trace.h"

using crosspromo::Market;
using crosspromo::Path;

namespace {

class PathTest : public ::testing::Test {
 protected:
  // A base or uploads host set in one test stays in Path's static state, and without this reset
  // the build settings test would depend on the order of the tests.
  void TearDown() override { Path::reset(); }
};

TEST_F(PathTest, BuildSettingsGiveTheEntryAndTheUploadsOverHttps) {
  EXPECT_EQ(Path::url(), Path::base() + "index.php?r=");
  EXPECT_EQ(Path::base().rfind("https://", 0), 0u);
  // The uploads host is named in its plain form and reached over HTTPS.
  EXPECT_EQ(Path::icon("a.png").rfind("https://", 0), 0u);
  EXPECT_NE(Path::icon("a.png").find("/images/uploads/a.png"), std::string::npos);
}

// Refused rows leave entry and icon empty, because the body then compares with the address from
// before the call.
struct BaseCase {
  const char* address;
  bool taken;
  const char* entry;
  const char* icon;
};

class BaseAddresses : public PathTest, public ::testing::WithParamInterface<BaseCase> {};

TEST_P(BaseAddresses, PlainHttpOnlyOnTheLoopback) {
  const auto& c = GetParam();
  const std::string before = Path::url();
  // setBase answers with an empty text when it takes the address and with a message otherwise, so
  // empty() has to equal taken. A refused address must leave the earlier entry in place.
  EXPECT_EQ(Path::setBase(c.address).empty(), c.taken) << c.address;
  EXPECT_EQ(Path::url(), c.taken ? std::string(c.entry) : before);
  if (c.taken) {
    EXPECT_EQ(Path::icon("i.png"), c.icon);
  }
}

// The row with "/api" gains the missing slash before index.php, while its picture address keeps
// just scheme, host and port. The host has to match as a whole: 127.0.0.1.evil.example begins like
// the loopback and is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, BaseAddresses,
    ::testing::Values(BaseCase{"http://127.0.0.1:8080/", true,
                               "http://127.0.0.1:8080/index.php?r=", "http://127.0.0.1:8080/images/uploads/i.png"},
                      BaseCase{"http://localhost:9/api", true,
                               "http://localhost:9/api/index.php?r=", "http://localhost:9/images/uploads/i.png"},
                      BaseCase{"http://[::1]:77/", true,
                               "http://[::1]:77/index.php?r=", "http://[::1]:77/images/uploads/i.png"},
                      BaseCase{"https://promo.example/v2/", true,
                               "https://promo.example/v2/index.php?r=", "https://promo.example/images/uploads/i.png"},
                      BaseCase{"http://promo.example/", false, "", ""},
                      BaseCase{"http://127.0.0.1.evil.example/", false, "", ""},
                      BaseCase{"http://127.1/", false, "", ""}, BaseCase{"http://127.0.0.300/", false, "", ""},
                      BaseCase{"http://user@127.0.0.1/", false, "", ""}, BaseCase{"ftp://127.0.0.1/", false, "", ""},
                      BaseCase{"127.0.0.1:80", false, "", ""}, BaseCase{"", false, "", ""}));

TEST_F(PathTest, APlainUploadsHostOffTheLoopbackIsFetchedOverHttps) {
  ASSERT_EQ(Path::setBase("https://promo.example/api/"), "");
  ASSERT_EQ(Path::setUploadsHost("http://cdn.promo.example/"), "");
  EXPECT_EQ(Path::icon("x.png"), "https://cdn.promo.example/images/uploads/x.png");
}

struct MarketCase {
  const char* manufacturer;
  const char* content;
  const char* market;
};

class Markets : public ::testing::TestWithParam<MarketCase> {};

TEST_P(Markets, FromTheManufacturerAndTheContentName) {
  const auto& c = GetParam();
  EXPECT_EQ(Market::marketFor(c.manufacturer, c.content), c.market);
}

// Amazon wins over samsung in either order, letter case does not count, and iOS gives appstore
// whatever the content name says.
INSTANTIATE_TEST_SUITE_P(Cases, Markets,
                         ::testing::Values(MarketCase{"Android Linux", "sudsy", "playstore"},
                                           MarketCase{"Android Linux", "Sudsy-SAMSUNG.swf", "samsung"},
                                           MarketCase{"Android Linux", "sudsy_Amazon", "amazon"},
                                           MarketCase{"Android Linux", "samsung-amazon", "amazon"},
                                           MarketCase{"Android Linux", "amazon-samsung", "amazon"},
                                           MarketCase{"iOS", "sudsy-amazon", "appstore"},
                                           MarketCase{"Desktop Linux", "", "playstore"}));

TEST(MarketInstance, ReadsTheDescriptorOnceAndTracesIt) {
  Market::release();
  rt::DeviceInfo device;
  device.manufacturer = "Desktop Linux";
  device.appDescriptor = "<application><initialWindow><content>sudsy-samsung</content></initialWindow></application>";
  EXPECT_EQ(Market::contentName(device.appDescriptor), "sudsy-samsung");
  rt::TraceCapture trace;
  EXPECT_EQ(Market::getInstance(device).getCurrentMarket(), "samsung");
  // Reading the emptied descriptor again would give playstore, as in the last row of the table
  // above, so samsung here proves that the first result was kept.
  device.appDescriptor.clear();
  EXPECT_EQ(Market::getInstance(device).getCurrentMarket(), "samsung");
  EXPECT_EQ(trace.lines(), (std::vector<std::string>{"there marketsamsung"}));
  Market::release();
}

}  // namespace

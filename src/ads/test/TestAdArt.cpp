/*
 * Lists the clip classes the test ads need from the art, with their buttons and text fields.
 */
#include "ads/test/TestAdArt.h"

namespace ads::test {

std::vector<rt::SymbolExpectation> expectations() {
  std::vector<rt::SymbolExpectation> out;
  for (const char* cls : {"TestAdInterstitial", "TestAdRewarded", "TestNetworkInterstitial"}) {
    rt::SymbolExpectation e;
    e.className = cls;
    e.children = {{1, "closeBtn"}, {1, "visitBtn"}};
    out.push_back(e);
  }
  // Index 1 is TestAdRewarded by the order of the names above, so reordering them would move the
  // countdown field to another class.
  out[1].textFields = {{1, "count_txt"}};
  rt::SymbolExpectation banner;
  banner.className = "TestAdBanner";
  banner.children = {{1, "visitBtn"}};
  out.push_back(banner);
  return out;
}

}  // namespace ads::test

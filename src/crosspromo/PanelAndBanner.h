#pragma once

namespace crosspromo {

// Makes LumiVex build this library's more-games panel and banner carousel at init, both wired
// to its events, reports and state (and, when the build asks for one, the parental gate before
// any store page).
void installPanelAndBanner();

}  // namespace crosspromo

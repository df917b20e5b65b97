#pragma once

#include <string_view>
#include <vector>

#include "crosspromo/localization/LocalizationLumivex.h"

namespace crosspromo {

#define SUDSY_LIBRARY_KEYS(X) X(IDS_TR_NEW) X(IDS_TR_INSTALL) X(IDS_TR_MORE_GAMES)

// The library's singleton: its three keys, the table's languages that have a library file, and
// the English fall-back.
class LocLUMIVEX : public LocalizationLumivex {
 public:
#define SUDSY_KEY_CONSTANT(key) static constexpr std::string_view key = #key;
  SUDSY_LIBRARY_KEYS(SUDSY_KEY_CONSTANT)
#undef SUDSY_KEY_CONSTANT

  static const std::vector<std::string_view>& keys();

  // The run's one instance, constructed on first access on `runtime`; later calls return it as
  // is. It lives in the runtime's context and ends as that runtime closes, so a game launched
  // again in the same process gets one of its own, never one that listens to a runtime gone.
  static LocLUMIVEX& INS(rt::Runtime& runtime);
  static LocLUMIVEX& instance(rt::Runtime& runtime) { return INS(runtime); }
  // Ends the current run's instance before its runtime closes (tests start a fresh one).
  static void release();

 private:
  explicit LocLUMIVEX(rt::Runtime& runtime);
};

}  // namespace crosspromo

#include "crosspromo/localization/LocLUMIVEX.h"

#include "runtime/Runtime.h"

namespace crosspromo {

const std::vector<std::string_view>& LocLUMIVEX::keys() {
// Expands the header's key list into the list's elements, so a key added there appears here
// without a change.
#define SUDSY_KEY_ENTRY(key) key,
  static const std::vector<std::string_view> list{SUDSY_LIBRARY_KEYS(SUDSY_KEY_ENTRY)};
#undef SUDSY_KEY_ENTRY
  return list;
}

LocLUMIVEX::LocLUMIVEX(rt::Runtime& runtime) : LocalizationLumivex(runtime, 3, MENU_ALIGNMENT_CENTER) {
  registerLanguages(languages::shipped(), Files::Library);
  loadCookiesOrUseOSlangOrSetDefault();
  // The fall-back, the table's first language (English), arrives only after the first choice;
  // no text has been placed by then.
  reserveDictionary(runtime.embedded().read(languages::libraryPath(languages::shipped().front())).value_or(""));
}

LocLUMIVEX& LocLUMIVEX::INS(rt::Runtime& runtime) {
  rt::Context& run = runtime.context();
  if (LocLUMIVEX* ins = run.find<LocLUMIVEX>()) return *ins;
  std::shared_ptr<LocLUMIVEX> made(new LocLUMIVEX(runtime));
  run.set(made);
  return *made;
}

void LocLUMIVEX::release() { rt::Context::current().set<LocLUMIVEX>(nullptr); }

}  // namespace crosspromo

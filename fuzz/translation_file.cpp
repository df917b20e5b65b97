// Translation files as the engines read them: decoded, parsed, looked up and checked.
#include "FuzzSupport.h"
#include "crosspromo/localization/LocLUMIVEX.h"
#include "crosspromo/localization/LocalizationDictionary.h"
#include "localization/LocalizationDictionary.h"
#include "localization/TranslateClass.h"
#include "localization/core/Unicode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::quietTrace();
  const std::string text = localization::core::decodeLanguageFile(fuzz::bytes(data, size));
  fuzz::require(localization::core::repairUtf8(text) == text, "the decoded file is valid UTF-8");

  localization::LocalizationDictionary game;
  game.parseAndFillDic(text);
  game.checkForError(localization::TranslateClass::keys());
  for (const auto& [key, value] : game.dic()) {
    fuzz::require(key.find('\n') == std::string::npos, "a key never spans two lines");
    fuzz::require(value.find('\\') == std::string::npos, "every backslash became a line break");
    game.getTxt(key);
  }
  // The library's dictionary with the same file as its fall-back answers at least as much.
  crosspromo::LocalizationDictionary library;
  library.reserveDictionary(fuzz::bytes(data, size));
  library.parseAndFillDic("");
  for (const auto& [key, value] : game.dic())
    if (!value.empty()) fuzz::require(library.getTxt(key) == value, "the fall-back answers for its file");
  library.checkForError(crosspromo::LocLUMIVEX::keys());
  return 0;
}

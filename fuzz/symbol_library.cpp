// Symbol documents as the game loads its art: read, cross-checked, and (when sound) built and
// played for a few frames.
#include "FuzzSupport.h"
#include "runtime/Runtime.h"
#include "runtime/symbols/SymbolLibrary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::quietTrace();
  rt::Runtime runtime({}, {});
  rt::SymbolLibrary& lib = runtime.library();
  auto problems = lib.loadJson(fuzz::bytes(data, size), "fuzz.json");
  auto more = lib.validate();
  problems.insert(problems.end(), more.begin(), more.end());
  for (const auto& p : problems) fuzz::require(p.rfind("fuzz.json", 0) == 0, "every message names the file");
  lib.check({{"GameRoot", 9, {"startpage"}, {{1, "a.b"}}, {{1, "t"}}, {{1, "stop"}}}});
  if (!problems.empty()) return 0;
  int built = 0;
  for (const auto& name : lib.classNames()) {
    if (++built > 4) break;
    try {
      auto clip = lib.create(name);
      runtime.stage().addChild(clip);
      clip->play();
      runtime.advanceFrames(3);
      clip->gotoAndStop(clip->totalFrames());
      runtime.stage().removeChild(*clip);
    } catch (const std::exception&) {
      // A label or class the art names but lacks; the game reports these at start-up.
    }
  }
  return 0;
}

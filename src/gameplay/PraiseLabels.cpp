/*
 * Registers a TextLabel factory for each praise symbol, so that the library can build the clip
 * with its own text key.
 */
#include "gameplay/PraiseLabels.h"

#include <string_view>
#include <utility>

#include "game/clips/ButtonClips.h"

namespace gameplay::praise {

void registerClasses(rt::SymbolLibrary& library) {
  static constexpr std::pair<std::string_view, std::string_view> kLabels[] = {
      {"Symbol55copy_315", "IDS_TR_FANTASTIC"}, {"Symbol55copy4_317", "IDS_TR_FABULOUS"},
      {"Symbol55copy2_318", "IDS_TR_AWESOME"},  {"Symbol55copy3_319", "IDS_TR_GREAT_JOB"},
      {"Symbol55copy5_592", "IDS_TR_WELL_DONE"},
  };
  // The stored factory may run after this function returns; capturing `key` by value is enough,
  // since it views a string literal.
  for (auto [cls, key] : kLabels)
    library.registerClass(std::string(cls), [key](std::shared_ptr<const rt::Timeline> t) {
      return std::make_shared<game::clips::TextLabel>(std::move(t), key, false);
    });
}

}  // namespace gameplay::praise

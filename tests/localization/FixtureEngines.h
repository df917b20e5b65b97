/*
 * Lets tests run either engine over languages they make up. The constructor writes each language
 * to a file below the assets directory, registers it under its embedded path and then has the
 * engine choose its language, so the runtime has to use that same assets directory.
 */
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "LocFixture.h"
#include "crosspromo/localization/LocalizationLumivex.h"
#include "localization/Localization.h"

namespace loctest {

struct FixtureLanguage {
  std::string iconLabel, shortCode;
  std::vector<std::pair<std::string, std::string>> entries;
};

// Writes each language's file below `assets` and returns its embedded path.
inline std::string writeLanguage(const fs::path& assets, const FixtureLanguage& lang) {
  std::string relative = "lang/test/" + lang.iconLabel + ".txt";
  writeFile(assets / relative, languageFile(lang.entries));
  return relative;
}

// An engine over fixture languages, built the way the singletons build theirs.
template <class Engine>
class FixtureEngine : public Engine {
 public:
  FixtureEngine(rt::Runtime& runtime, const fs::path& assets, const std::vector<FixtureLanguage>& langs)
      : Engine(runtime) {
    for (const FixtureLanguage& lang : langs)
      this->addLanguage(writeLanguage(assets, lang), lang.iconLabel, lang.shortCode, lang.iconLabel);
    // Comes after the loop because the choice is made among the registered languages; with an
    // empty list there is none to choose.
    if (!langs.empty()) this->loadCookiesOrUseOSlangOrSetDefault();
  }
  using Engine::removeFromAreaList;

  const localization::core::Language& lang(std::string_view iconLabel) const {
    for (const auto& l : this->languages())
      if (l->iconLabel == iconLabel) return *l;
    // Returning a reference leaves no way to report a miss, so a mistyped label throws.
    throw std::out_of_range(std::string(iconLabel));
  }
};

using GameEngine = FixtureEngine<localization::Localization>;
using LibraryEngine = FixtureEngine<crosspromo::LocalizationLumivex>;

}  // namespace loctest

/*
 * Adds art to the symbol library, then checks it in one pass against the expectations gathered
 * from the game, dialog and ad code. The checks of sound cues, scripts and catalogue add to the
 * same list of problems.
 */
#include "app/LibraryCheck.h"

#include "ads/test/TestAdArt.h"
#include "dialogs/PrivacyPolicy.h"
#include "dialogs/RatePromptDialog.h"
#include "game/Game.h"
#include "game/leave/LeaveClips.h"
#include "gameplay/Gameplay.h"

namespace app {

std::vector<std::string> loadAndCheckLibrary(rt::SymbolLibrary& library, const std::filesystem::path& dir) {
  return addAndCheckLibrary(library, rt::SymbolLibrary::readDirectory(dir.string()));
}

std::vector<std::string> addAndCheckLibrary(rt::SymbolLibrary& library, rt::SymbolFiles art) {
  auto problems = library.add(std::move(art));
  // Problems in adding the art are returned alone: none of the checks below has run then, so the
  // list may not be complete.
  if (!problems.empty()) return problems;
  auto expected = game::expectations(gameplay::slots(gameplay::catalog()));
  for (auto& e : game::leave::expectations()) expected.push_back(std::move(e));
  for (auto& e : gameplay::expectations()) expected.push_back(std::move(e));
  for (auto& e : ads::test::expectations()) expected.push_back(std::move(e));
  for (auto& e : dialogs::privacyExpectations()) expected.push_back(std::move(e));
  for (auto& e : dialogs::rateExpectations()) expected.push_back(std::move(e));
  // This assignment replaces the list, which is empty here; the later checks append to it.
  problems = library.check(expected);
  for (auto& p : gameplay::checkSoundCues(library)) problems.push_back(std::move(p));
  for (auto& p : gameplay::checkScripts(gameplay::scripts())) problems.push_back(std::move(p));
  for (auto& p : gameplay::checkCatalog(gameplay::catalog())) problems.push_back(std::move(p));
  return problems;
}

}  // namespace app

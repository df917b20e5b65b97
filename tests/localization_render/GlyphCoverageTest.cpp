/*
 * Lays out translated texts with the real fonts and fails when a font lacks a glyph for one of
 * them. Two tests hand an engine and its key list to one helper, which tries each language, key
 * and case mode; a third crosses the current language with the language names. Problems are
 * collected as strings and checked at the end, so one run counts them all. The engine must be
 * switched to a language before a text is written.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RenderFixture.h"
#include "crosspromo/localization/LocLUMIVEX.h"
#include "languages/LanguageTable.h"
#include "localization/Localization.h"
#include "localization/TranslateClass.h"

namespace {

using localization::Localization;
using localization::TranslateClass;
using localization::core::EngineCore;

// The case modes the callers use; "caseUpFirst" only touches a–z, so it adds no glyph.
constexpr std::string_view kCases[] = {EngineCore::CASE_NO, EngineCore::CASE_UP, EngineCore::CASE_LOW};

// Places every key in every case the way a label of the game does (a button-sized field, two
// lines, the field's size + 1 down) and counts what the fonts lack in the fitted layout.
std::vector<std::string> missingGlyphs(EngineCore& engine, const std::vector<std::string_view>& keys,
                                       std::string_view engineName) {
  std::vector<std::string> problems;
  for (const auto& lang : engine.languages()) {
    engine.changeLang(*lang);
    const std::string tag = Localization::contentLanguage(lang->iconLabel);
    for (std::string_view key : keys) {
      for (std::string_view mode : kCases) {
        // A new field for each combination starts again at size 24; a reused one would start from
        // the size fitted to the text before it.
        auto field = std::make_shared<rt::TextField>();
        field->setWidth(260);
        field->setHeight(64);
        rt::TextFormat format;
        format.size = 24;
        field->setTextFormat(format);
        field->setLang(tag);
        engine.locText(*field, key, 2, true, mode);
        if (int missing = rendertest::unknownGlyphs(*field))
          problems.push_back(std::string(engineName) + " " + lang->iconLabel + " " + std::string(key) + " " +
                             std::string(mode) + " at " + std::to_string(field->getTextFormat().size) + ": " +
                             std::to_string(missing) + " missing in \"" + field->text() + "\"");
      }
    }
  }
  return problems;
}

// Test bodies keep their engine as a local or release it themselves, so it is gone before the
// base's TearDown destroys the runtime it was built on.
class GlyphCoverage : public rendertest::RenderTest {};

TEST_F(GlyphCoverage, EveryGameKeyInEveryLanguageAndCaseHasAllItsGlyphs) {
  TranslateClass loc(makeRuntime("en-US"));
  // Guards against an empty pass: with no languages the helper's loops would not run and would
  // report no problems.
  ASSERT_EQ(loc.languages().size(), languages::gameLanguageCount());
  auto problems = missingGlyphs(loc, TranslateClass::keys(), "game");
  EXPECT_TRUE(problems.empty()) << problems.size() << " texts lack glyphs, first: " << problems.front();
}

TEST_F(GlyphCoverage, EveryLibraryKeyInEveryLanguageAndCaseHasAllItsGlyphs) {
  auto& loc = crosspromo::LocLUMIVEX::INS(makeRuntime("en-US"));
  ASSERT_EQ(loc.languages().size(), languages::libraryLanguageCount());
  auto problems = missingGlyphs(loc, crosspromo::LocLUMIVEX::keys(), "library");
  // This engine is no local of the test, so it is released by hand while the runtime still exists.
  // The problems own their strings and outlive it.
  crosspromo::LocLUMIVEX::release();
  EXPECT_TRUE(problems.empty()) << problems.size() << " texts lack glyphs, first: " << problems.front();
}

// The picker writes every language's name whatever language is current, each in its own script.
TEST_F(GlyphCoverage, EveryLanguageNameHasAllItsGlyphsUnderEveryCurrentLanguage) {
  TranslateClass loc(makeRuntime("en-US"));
  std::vector<std::string> problems;
  for (const auto& current : loc.languages()) {
    loc.changeLang(*current);
    for (const auto& named : loc.languages()) {
      for (bool capitals : {false, true}) {
        auto field = std::make_shared<rt::TextField>();
        field->setWidth(98);
        field->setHeight(32);
        // The tag follows the name being written, not the current language.
        field->setLang(Localization::contentLanguage(named->iconLabel));
        loc.writeInArea(*field, capitals ? loc.applyCase(named->long_, EngineCore::CASE_UP) : named->long_, 1,
                        capitals ? 20 : 12);
        if (int missing = rendertest::unknownGlyphs(*field))
          problems.push_back(current->iconLabel + ": " + std::to_string(missing) + " missing in \"" +
                             field->text() + "\"");
      }
    }
  }
  EXPECT_TRUE(problems.empty()) << problems.size() << " names lack glyphs, first: " << problems.front();
}

}  // namespace

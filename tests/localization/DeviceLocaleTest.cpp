#include <gtest/gtest.h>

#include <string>

#include "LocFixture.h"
#include "crosspromo/localization/LocLUMIVEX.h"
#include "localization/TranslateClass.h"

namespace {

using namespace loctest;
using crosspromo::LocLUMIVEX;
using localization::TranslateClass;

struct LocaleCase {
  const char* device;
  const char* code;  // the language both engines start in, by its stored code
};

void PrintTo(const LocaleCase& c, std::ostream* os) { *os << c.device; }

class DeviceLocale : public testing::TestWithParam<LocaleCase> {};

// The device's language decides the first start of both engines, whichever comes first.
TEST_P(DeviceLocale, StartsBothEnginesInTheLanguageItsSpeakersRead) {
  const LocaleCase& c = GetParam();
  {
    TempDir dir;
    auto runtime = makeRuntime(dir.path, SUDSY_ASSETS_DIR, c.device);
    TranslateClass game(*runtime);
    EXPECT_EQ(game.langNow()->short_, c.code) << game.langNow()->long_;
    EXPECT_EQ(LocLUMIVEX::INS(*runtime).langNow()->short_, c.code);
    LocLUMIVEX::release();
  }
  TempDir dir;
  auto runtime = makeRuntime(dir.path, SUDSY_ASSETS_DIR, c.device);
  EXPECT_EQ(LocLUMIVEX::INS(*runtime).langNow()->short_, c.code) << "the library alone";
  LocLUMIVEX::release();
}

INSTANTIATE_TEST_SUITE_P(
    Locales, DeviceLocale,
    testing::Values(
        // Only a two-letter primary subtag stands for a two-letter language: Filipino is not
        // Finnish, Konkani not Korean, Taita not Danish. They get the first language.
        LocaleCase{"fil", "EN-US"}, LocaleCase{"fil-PH", "EN-US"}, LocaleCase{"fil_PH.UTF-8", "EN-US"},
        LocaleCase{"kok", "EN-US"}, LocaleCase{"kok-IN", "EN-US"}, LocaleCase{"dav-KE", "EN-US"},
        LocaleCase{"fi-FI", "FI"}, LocaleCase{"ko-KR", "KO"}, LocaleCase{"da-DK", "DA"},
        // Traditional Chinese by region or by script; Simplified elsewhere and by script.
        LocaleCase{"zh-TW", "ZH-TW"}, LocaleCase{"zh-HK", "ZH-TW"}, LocaleCase{"zh-MO", "ZH-TW"},
        LocaleCase{"zh_TW.UTF-8", "ZH-TW"}, LocaleCase{"zh-Hant", "ZH-TW"}, LocaleCase{"zh-Hant-TW", "ZH-TW"},
        LocaleCase{"zh-Hant-HK", "ZH-TW"}, LocaleCase{"zh-Hant-CN", "ZH-TW"}, LocaleCase{"zh", "ZH"},
        LocaleCase{"zh-CN", "ZH"}, LocaleCase{"zh-SG", "ZH"}, LocaleCase{"zh-Hans", "ZH"}, LocaleCase{"zh-Hans-HK", "ZH"},
        // Latin-American Spanish reads Mexican; Uruguay and Paraguay say "vos" as Argentina does.
        LocaleCase{"es-419", "MX"}, LocaleCase{"es-US", "MX"}, LocaleCase{"es-CO", "MX"}, LocaleCase{"es_CL.UTF-8", "MX"},
        LocaleCase{"es-PE", "MX"}, LocaleCase{"es-VE", "MX"}, LocaleCase{"es-MX", "MX"}, LocaleCase{"es-AR", "ES-AR"},
        LocaleCase{"es-UY", "ES-AR"}, LocaleCase{"es-PY", "ES-AR"}, LocaleCase{"es-ES", "ES"}, LocaleCase{"es", "ES"},
        // Every Norwegian device reads Bokmål.
        LocaleCase{"no", "NB"}, LocaleCase{"no-NO", "NB"}, LocaleCase{"nn", "NB"}, LocaleCase{"nn-NO", "NB"},
        LocaleCase{"nb-NO", "NB"}, LocaleCase{"nb", "NB"},
        // Unchanged: English by region, Portuguese, Arabic.
        LocaleCase{"en-US", "EN-US"}, LocaleCase{"en-GB", "EN"}, LocaleCase{"en-IN", "EN"}, LocaleCase{"pt-BR", "BR"},
        LocaleCase{"pt-PT", "PT"}, LocaleCase{"ar-SA", "AR"}, LocaleCase{"ara", "EN-US"}),
    [](const testing::TestParamInfo<LocaleCase>& info) {
      std::string name;
      for (char c : std::string(info.param.device)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

}  // namespace

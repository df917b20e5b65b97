/*
 * Runs build settings through their form check, with valid and malformed values for each form. A
 * sound value comes back unchanged and without a trace. A malformed one comes back as an empty
 * string and leaves one trace line with the setting's name, while an empty one is simply absent.
 */
#include <gtest/gtest.h>

#include "game/SettingForms.h"
#include "runtime/Trace.h"

namespace {

using game::settings::Form;

TEST(BuildSettings, AMalformedSettingIsTracedByNameNeverByValueAndTreatedAsAbsent) {
  struct Case {
    const char* value;
    Form form;
    bool sound;
  };
  // An ad unit id needs 16 digits, a slash and 10 digits after its prefix. The hex forms take
  // either case but need their exact length: a trailing blank is not trimmed and makes 41
  // characters.
  const Case cases[] = {
      {"ca-app-pub-7315048265190437/4829160573", Form::AdMobUnitId, true},
      {"ca-app-pub-731504826519043/4829160573", Form::AdMobUnitId, false},   // 15 digits
      {"ca-app-pub-7315048265190437/482916057a", Form::AdMobUnitId, false},  // a letter
      {"ca-app-pub-7315048265190437-4829160573", Form::AdMobUnitId, false},  // no slash
      {"pub-7315048265190437/4829160573", Form::AdMobUnitId, false},
      {"5e8f1c2a9b3d4e6f7a8b9c0d", Form::Hex24, true},
      {"5E8F1C2A9B3D4E6F7A8B9C0D", Form::Hex24, true},
      {"5e8f1c2a9b3d4e6f7a8b9c0", Form::Hex24, false},
      {"IOS_APP_ID", Form::Hex24, false},
      {"0123456789abcdef0123456789abcdef01234567", Form::Hex40, true},
      {"0123456789abcdef0123456789abcdef0123456g", Form::Hex40, false},
      {"0123456789abcdef0123456789abcdef01234567 ", Form::Hex40, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    rt::TraceCapture trace;
    std::string got = game::settings::checked("SUDSY_SECRET", c.value, c.form);
    EXPECT_EQ(got, c.sound ? c.value : "");
    if (c.sound) {
      EXPECT_TRUE(trace.lines().empty());
    } else {
      ASSERT_EQ(trace.lines().size(), 1u);
      // Comparing the whole line, not a part of it, proves that the value is not in it.
      EXPECT_EQ(trace.lines()[0], "[GameRoot] build setting SUDSY_SECRET is malformed; treated as absent");
    }
  }
}

TEST(BuildSettings, AnEmptySettingIsAbsentWithoutATrace) {
  rt::TraceCapture trace;
  EXPECT_EQ(game::settings::checked("SUDSY_CHARTBOOST_ANDROID_SIGNATURE", "", Form::Hex40), "");
  EXPECT_TRUE(trace.lines().empty());
}

}  // namespace

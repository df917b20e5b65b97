#include "runtime/Trace.h"

#include <gtest/gtest.h>

namespace {

// A value from outside with a line break would split a line, or forge a second one that reads as
// the game's own; the tab stays, since some of the game's lines indent with it.
TEST(Trace, ControlCharactersAreEscapedSoOneCallIsOneLine) {
  rt::TraceCapture trace;
  rt::trace("plain line");
  rt::trace("\t\t[banner Impression GAME_ID]:31_102");
  rt::trace("id=7\r\n[AdMob] forged line\x01\x7f");
  ASSERT_EQ(trace.lines().size(), 3u);
  EXPECT_EQ(trace.lines()[0], "plain line");
  EXPECT_EQ(trace.lines()[1], "\t\t[banner Impression GAME_ID]:31_102");
  EXPECT_EQ(trace.lines()[2], "id=7\\r\\n[AdMob] forged line\\x01\\x7f");
  EXPECT_EQ(rt::escapeControls("\xc3\xa9t\xc3\xa9"), "\xc3\xa9t\xc3\xa9") << "UTF-8 passes unchanged";
}

}  // namespace

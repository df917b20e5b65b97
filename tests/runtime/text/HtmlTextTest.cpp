/*
 * Checks how HTML becomes plain text, first through the converter alone and then through a
 * TextField, which keeps the HTML source beside the converted text.
 */
#include <gtest/gtest.h>

#include "runtime/TextField.h"

namespace rt {
namespace {

TEST(HtmlToPlainText, StripsTagsAndDecodesEntities) {
  // In the "bad" case the two invalid code points vanish, leaving both spaces around them, while
  // malformed or unknown entities stay as written.
  const std::pair<const char*, const char*> cases[] = {
      {"<p>Hello <b>you</b></p><p>there</p>", "Hello you\nthere"},
      {"a<br>b<br/>c", "a\nb\nc"},
      {"Tom &amp; Jerry &lt;3 &quot;x&quot;", "Tom & Jerry <3 \"x\""},
      {"caf&#233; &#x1F600; &#X41;", "caf\xC3\xA9 \xF0\x9F\x98\x80 A"},
      {"bad &#xD800;&#0; &#; &#12a; &unknown;", "bad  &#; &#12a; &unknown;"},
      {"a&nbsp;b", "a\xC2\xA0" "b"},
      {"<h1>Title</h1>Body", "Title\nBody"},
      {"open <tag without end", "open "},
  };
  for (auto [html, plain] : cases) EXPECT_EQ(htmlToPlainText(html), plain) << html;
}

TEST(TextField, SettingHtmlKeepsTheSourceAndThePlainText) {
  TextField tf;
  tf.setHtmlText("<p>caf&#233;</p>");
  EXPECT_TRUE(tf.isHtml());
  EXPECT_EQ(tf.text(), "caf\xC3\xA9");
  EXPECT_EQ(tf.htmlText(), "<p>caf&#233;</p>");
  // Only a change of the version matters, not its value.
  uint64_t before = tf.contentVersion();
  tf.setText("plain");
  EXPECT_FALSE(tf.isHtml());
  EXPECT_NE(tf.contentVersion(), before);
}

}  // namespace
}  // namespace rt

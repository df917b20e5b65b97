/*
 * Checks the conversion of the game's HTML and style sheets into Pango markup. Most tests convert
 * a snippet with a given sheet and base size, then either compare the markup itself or let Pango
 * parse it and compare the text that remains. The style sheet is also queried on its own, to show
 * how selectors match and how sizes resolve against a base size.
 */
#include <gtest/gtest.h>
#include <pango/pango.h>

#include "backend/text/HtmlMarkup.h"
#include "runtime/TextField.h"

namespace backend {
namespace {

// Either the text or the error is filled, depending on whether the parse succeeded.
struct Parsed {
  bool ok = false;
  std::string plain;
  std::string error;
};

// Pango allocates the text on success and the error on failure, and the caller must free whichever
// it got. Length -1 means the markup ends at its zero byte; accelerator marker 0 means there is
// none.
Parsed parse(const std::string& markup) {
  Parsed out;
  char* text = nullptr;
  GError* error = nullptr;
  out.ok = pango_parse_markup(markup.c_str(), -1, 0, nullptr, &text, nullptr, &error);
  if (out.ok) {
    out.plain = text;
    g_free(text);
  } else {
    out.error = error->message;
    g_error_free(error);
  }
  return out;
}

// Whatever the HTML, the markup parses and its text is the runtime's plain text of the field,
// so measuring, drawing and the field's text agree on every character and line.
TEST(HtmlMarkup, AnyInputGivesValidMarkupWithTheRuntimesPlainText) {
  const char* inputs[] = {
      "plain",
      "<p>one</p><p>two</p>",
      "<p align='center'>a<br>b<br/>c</p>",
      "<b>bold <i>both</b> italic?</i> none",
      "<font size=\"+4\" color=\"#ff0000\">red</font> & <u>under</u>",
      "<a href=\"https://x.example/?a=1&b=2\">link</a>",
      "a < b and c > d",
      "<unknown attr=1>kept text</unknown>",
      "</p>stray close<b>",
      "&amp; &lt; &gt; &quot; &apos; &#39; &bogus; &",
      "<span class='big title'>\"quoted\" 'single'</span>",
      "<h1>Title</h1><h2>Sub</h2>body",
      "<p>trailing</p><p></p><br>",
      "<!-- a comment --><b>after</b>",
      "<li>one</li><li>two</li>",
      "x<",
  };
  StyleSheet css(".big { font-size: 30px; color: #00f } .title { font-weight: bold; text-align: right }");
  for (const char* html : inputs) {
    PangoMarkup m = htmlToPangoMarkup(html, css, 20);
    Parsed p = parse(m.markup);
    ASSERT_TRUE(p.ok) << html << " -> " << m.markup << ": " << p.error;
    std::string expected = rt::htmlToPlainText(html);
    // The runtime keeps a non-breaking space as a plain one.
    std::string plain = p.plain;
    // The character takes two bytes in UTF-8, hence the 2. Each replacement removes one, so the
    // search comes to an end.
    for (size_t at; (at = plain.find("\u00A0")) != std::string::npos;) plain.replace(at, 2, " ");
    EXPECT_EQ(plain, expected) << html << " -> " << m.markup;
  }
}

// A reference to code point 0 vanishes, since a zero would end the markup early, while one with
// invalid digits stays as literal text.
TEST(HtmlMarkup, NumericCharacterReferencesAreDecoded) {
  Parsed p = parse(htmlToPangoMarkup("caf&#233; &#x263A;&#0; &#xZZ;", StyleSheet(), 12).markup);
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_EQ(p.plain, "caf\u00E9 \u263A &#xZZ;");
}

TEST(HtmlMarkup, StylesBecomeSpans) {
  // Pango sizes are in 1024ths: with the base of 20, 150% gives 30 and so 30720, and "-5" gives 15
  // and so 15360. A heading without a rule of its own is bold at 1.5 times the base; a class can
  // take the bold away again.
  StyleSheet css("p { color: #102030 } .big { fontSize: 150% } h1 { font-size: 50px } .plain { font-weight: normal }");
  const struct {
    const char* html;
    const char* markup;
  } cases[] = {
      {"<b>x</b>", "<span weight=\"bold\">x</span>"},
      {"<i>x</i><u>y</u>", "<span style=\"italic\">x</span><span underline=\"single\">y</span>"},
      {"<a href='u'>x</a>", "x"},  // a link looks as the style sheet says, nothing more
      {"<font size='30' color='#abc'>x</font>", "<span size=\"30720\" foreground=\"#AABBCC\">x</span>"},
      {"<font size='-5'>x</font>", "<span size=\"15360\">x</span>"},
      {"<p>x</p>", "<span foreground=\"#102030\">x</span>"},
      {"<span class='big'>x</span>", "<span size=\"30720\">x</span>"},
      {"<h1 class='plain'>x</h1>", "<span size=\"51200\" weight=\"normal\">x</span>"},
      {"<h2>x</h2>y", "<span size=\"30720\" weight=\"bold\">x</span>\ny"},
  };
  for (const auto& c : cases) EXPECT_EQ(htmlToPangoMarkup(c.html, css, 20).markup, c.markup) << c.html;
}

// Alignment belongs to the whole text, so one value is returned. It is taken from blocks, by
// attribute or class; an inline element leaves it unset.
TEST(HtmlMarkup, TheFirstBlockAlignmentWins) {
  StyleSheet css(".r { text-align: right }");
  EXPECT_EQ(htmlToPangoMarkup("<p align='center'>a</p><p class='r'>b</p>", css, 12).align, rt::TextAlign::Center);
  EXPECT_EQ(htmlToPangoMarkup("<p class='r'>b</p>", css, 12).align, rt::TextAlign::Right);
  EXPECT_FALSE(htmlToPangoMarkup("<span class='r'>inline</span>", css, 12).align.has_value());
}

TEST(StyleSheet, SizesColoursAndSelectors) {
  StyleSheet css(
      "/* a comment { } */ p, .note { font-size: 14px; color: #FF8800 }\n"
      "p.note { font-weight: 700 } .tiny { font-size: 50% } .step { font-size: +3 }");
  TextStyle p = css.styleFor("p", "");
  ASSERT_TRUE(p.size && p.color);
  // A pixel size ignores the base it is resolved against, here 99. The relative ones below use it:
  // 50% of 30 is 15, and +3 makes 33.
  EXPECT_EQ(p.size->resolve(99), 14);
  EXPECT_EQ(*p.color, 0xFF8800u);
  // The weight comes from "p.note", which needs both the tag and the class. The lookup below finds
  // it for an upper-case "P" too.
  EXPECT_FALSE(p.bold.has_value());
  TextStyle pn = css.styleFor("P", "note");
  ASSERT_TRUE(pn.bold.has_value());
  EXPECT_TRUE(*pn.bold);
  EXPECT_EQ(css.styleFor("span", "tiny").size->resolve(30), 15);
  EXPECT_EQ(css.styleFor("span", "step").size->resolve(30), 33);
  // Without a matching rule the size is unset rather than zero, so a caller can tell that nothing
  // was said about it.
  EXPECT_FALSE(css.styleFor("span", "").size.has_value());
}

}  // namespace
}  // namespace backend

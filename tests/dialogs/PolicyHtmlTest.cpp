/*
 * Tests the conversion of a privacy policy page into the small HTML subset a text view can show.
 * policyToSimpleHtml returns the simple HTML and an error text, and the tables compare both for
 * each page. Beyond exact output, the tests check that converting a result again leaves it
 * unchanged, that a real page keeps its words and links, and that a page over a limit gives a
 * reason and no HTML. The last test stays on the accepted side of those limits.
 */
#include "dialogs/PolicyHtml.h"

#include <gtest/gtest.h>

#include "DialogFixture.h"
#include "runtime/HtmlText.h"

using dialogs::PolicyHtmlLimits;
using dialogs::policyToSimpleHtml;

namespace {

TEST(PolicyHtml, ReducesAPageToTheTextViewsSubset) {
  struct Case {
    const char* name;
    std::string page;
    std::string simple;
  };
  // Output is compared byte for byte. List markers become text inside the item, with four no-break
  // spaces for a nested level. Only https links keep an address; others get an empty href, and an
  // anchor without href becomes text. Font values are normalised or dropped one by one: #ABC
  // becomes #aabbcc, while size 999 disappears. In preformatted text a run of two spaces becomes a
  // space and a no-break space, which white-space collapsing cannot merge.
  const Case cases[] = {
      {"paragraphs get a blank line between them", "<p>One</p><p>Two</p>", "<p>One</p><br><p>Two</p>"},
      {"white space collapses as a browser shows it", "<p>  a \n\t b  </p>", "<p>a b</p>"},
      {"line breaks inside a paragraph", "<p>a<br>b</p>", "<p>a<br>b</p>"},
      {"bold, italic and underline in their simple forms",
       "<p><strong>s</strong> <em>e</em> <b>b</b> <i>i</i> <u>u</u> <ins>n</ins></p>",
       "<p><b>s</b> <i>e</i> <b>b</b> <i>i</i> <u>u</u> <u>n</u></p>"},
      {"an https link keeps its address", "<p>see <a href=\"https://x.example/a?b=1&amp;c=2\" class=k>here</a></p>",
       "<p>see <a href=\"https://x.example/a?b=1&amp;c=2\">here</a></p>"},
      {"links that are not https keep their look without an address",
       "<p><a href=\"http://x.example\">h</a> <a href=\"javascript:alert(1)\">j</a> <a href=\"/rel\">r</a> "
       "<a href=\"mailto:privacy@x.example\">m</a> <a name=\"top\">t</a></p>",
       "<p><a href=\"\">h</a> <a href=\"\">j</a> <a href=\"\">r</a> <a href=\"\">m</a> t</p>"},
      {"font colour and size kept when well-formed", "<p><font color=\"#ABC\" size=\"+2\" face=\"x\">f</font></p>",
       "<p><font color=\"#aabbcc\" size=\"+2\">f</font></p>"},
      {"a font with nothing usable is only text", "<p><font color=\"red;x\" size=\"999\">f</font></p>", "<p>f</p>"},
      {"headings become big bold paragraphs", "<h1>T</h1><h3>S</h3>",
       "<p><font size=\"+8\"><b>T</b></font></p><br><p><font size=\"+4\"><b>S</b></font></p>"},
      {"bullet lists, one item a line", "<ul><li>a</li><li>b</li></ul>", "<li>\u2022 a</li><li>\u2022 b</li>"},
      {"numbered lists count", "<ol><li>a<li>b</ol>", "<li>1. a</li><li>2. b</li>"},
      {"a nested list is indented",
       "<ul><li>a<ul><li>b</li></ul></li></ul>",
       "<li>\u2022 a</li><li>\u00a0\u00a0\u00a0\u00a0\u2022 b</li>"},
      {"inline styles open across a block split are closed and reopened", "<b>a<p>b</p></b>",
       "<p><b>a</b></p><br><p><b>b</b></p>"},
      {"scripts, styles, the head and forms' controls vanish",
       "<head><title>T</title><style>p{}</style></head><body><script>x<y</script><p>a</p><select><option>o</select>"
       "<noscript>n</noscript></body>",
       "<p>a</p>"},
      {"other elements give their text", "<div><span>a</span> <code>b</code> <table><tr><td>c<td>d</table></div>",
       "<p>a b</p><br><p>c d</p>"},
      {"text is escaped for the text view", "<p>1 &lt; 2 &amp; \"q\"</p>", "<p>1 &lt; 2 &amp; &quot;q&quot;</p>"},
      {"preformatted text keeps its lines and spaces", "<pre>a  b\n  c\td </pre>",
       "<p>a \u00a0b<br>\u00a0\u00a0c d\u00a0</p>"},
      {"a link inside a link is only text", "<a href='https://a.example'>a<table><td><a href='https://b.example'>b</table></a>",
       "<p><a href=\"https://a.example\">a</a></p><br><p><a href=\"https://a.example\">b</a></p>"},
      {"broken markup is repaired, not refused", "<p><b>a<i>b</p>c</b>d<p", "<p><b>a<i>b</i></b></p><br><p><b><i>c</i></b><i>d</i></p>"},
      {"an empty page gives nothing", "", ""},
  };
  for (const auto& c : cases) {
    auto r = policyToSimpleHtml(c.page);
    // Checked for every page, so broken markup and the empty page must count as successes, not as
    // refusals.
    EXPECT_EQ(r.error, "") << c.name;
    EXPECT_EQ(r.html, c.simple) << c.name;
  }
}

// The window caches what the text view holds and reads it back through the same converter.
TEST(PolicyHtml, ConvertingTheResultAgainChangesNothing) {
  // These pages produce output that a second pass could easily read differently: list markers that
  // are now text and must not be doubled, no-break spaces from preformatted text, control
  // characters, spaces at the start of an item, and blocks inside links.
  const std::string pages[] = {
      dialogtest::demoPolicy(),
      "<h2>A</h2><p>x <b>y <a href='https://e.example'>z</a></b></p><ol><li>1<ul><li>2</ul></ol><pre>p\nq</pre>",
      "<b>a<p>b</p></b><font color=#123456>c</font><br><br>d",
      "<pre>\n  indented\ttab  two  spaces \nend </pre><p>after</p>",
      "<p>one \x01 two</p><pre>a \x02 b</pre>",
      "<pre>a\n<table><tr><td>b</td></tr></table></pre>",
      "<ol><li> one</li><li>  <b> two</b></li></ol>",
      "<p><a href='https://a.example'>a <table><tr><td><a href='https://b.example'>b</a> c</td></tr></table> d</a></p>",
  };
  for (const auto& page : pages) {
    auto once = policyToSimpleHtml(page);
    auto twice = policyToSimpleHtml(once.html);
    // The first 60 bytes of the page tell which one failed.
    EXPECT_EQ(twice.html, once.html) << page.substr(0, 60);
  }
}

TEST(PolicyHtml, TheDemoPolicyKeepsItsTextAndLinks) {
  auto r = policyToSimpleHtml(dialogtest::demoPolicy());
  ASSERT_EQ(r.error, "");
  std::string plain = rt::htmlToPlainText(r.html);
  EXPECT_NE(plain.find("device identifier"), std::string::npos);
  // Words from the page's script and style blocks, whose contents must not turn into visible text.
  EXPECT_EQ(plain.find("documentElement"), std::string::npos) << "script text leaked";
  EXPECT_EQ(plain.find("font-family"), std::string::npos) << "style text leaked";
  auto links = rt::htmlLinks(r.html);
  // Fatal, because the lines below index the first link.
  ASSERT_EQ(links.size(), 3u);
  EXPECT_EQ(links[0].href, "https://policies.google.com/privacy");
  // A link's begin and end are offsets into the plain text, not into the HTML, with end one past
  // the last character.
  EXPECT_EQ(plain.substr(links[0].begin, links[0].end - links[0].begin), "Google privacy policy");
}

TEST(PolicyHtml, PagesBeyondTheLimitsAreRefusedWithAReason) {
  struct Case {
    const char* name;
    std::string page;
    const char* reason;
  };
  auto repeat = [](const std::string& s, size_t n) {
    std::string out;
    for (size_t i = 0; i < n; ++i) out += s;
    return out;
  };
  // The expected reason tells which limit refused the page, so a page stopped by the wrong check
  // fails. The size and nesting cases begin one step over the limit. In the inline case each
  // paragraph repeats 16 font tags of 32 bytes and their 7-byte ends, 624 bytes, and a thousand
  // paragraphs make about 624 KB. Character references are counted once decoded: &#769; is the
  // same accent as the bytes CC 81, and 20 on one letter are already too many.
  const Case cases[] = {
      {"too large", std::string(PolicyHtmlLimits::kMaxPageBytes + 1, 'a'), "exceeds"},
      {"nested divs", repeat("<div>", PolicyHtmlLimits::kMaxNesting + 1), "nests"},
      // The parser keeps these open although each is "closed" by a stray end tag.
      {"stray end tags do not hide the nesting", repeat("<div></span>", PolicyHtmlLimits::kMaxNesting + 1), "nests"},
      {"formatting kept open by the repair of misnested tags", repeat("<b><div></b>", PolicyHtmlLimits::kMaxNesting),
       "nests"},
      // Every block reopens the 16 tags around it: 600 KB of simple HTML from 4.5 KB.
      {"inline tags around many blocks", repeat("<font color=\"#123456\" size=\"+1\">", 16) + repeat("<p>x", 1000),
       "bytes of simple HTML"},
      // Within the byte limit, but minutes of the shaper's time for the main thread.
      {"a letter under 250,000 accents", "<p>a" + repeat("\xCC\x81", 250'000) + "</p>", "combining marks"},
      {"accents as character references", "<p>a" + repeat("&#769;", 20) + "</p>", "combining marks"},
      {"more characters than one layout takes", "<p>" + std::string(PolicyHtmlLimits::kMaxClusters + 1, 'w') + "</p>",
       "characters to lay out"},
  };
  for (const auto& c : cases) {
    auto r = policyToSimpleHtml(c.page);
    // A refused page gives no partial HTML, so a caller cannot show half a policy.
    EXPECT_EQ(r.html, "") << c.name;
    EXPECT_NE(r.error.find(c.reason), std::string::npos) << c.name << ": " << r.error;
  }
}

TEST(PolicyHtml, DeepButLegalPagesAndManyUnclosedItemsAreRead) {
  std::string page;
  // Exactly the limit, one less than the nested page refused above.
  for (size_t i = 0; i < PolicyHtmlLimits::kMaxNesting; ++i) page += "<div>";
  page += "deep";
  std::string items = "<ul>";
  // A new list item implicitly closes the one before it, so 2500 unclosed items stand side by side
  // and do not add up to nesting.
  for (int i = 0; i < 2500; ++i) items += "<li>item<p>text";
  EXPECT_EQ(policyToSimpleHtml(page).html, "<p>deep</p>");
  // Formatting deeper than the limit gives its text only; the tags around it stay balanced.
  std::string bold, closed;
  // Builds the opening and closing tags together, so both strings hold exactly the allowed number.
  for (size_t i = 0; i < PolicyHtmlLimits::kMaxInlineNesting; ++i) bold += "<b>", closed += "</b>";
  // The input nests twice the allowed formatting. The inner half is dropped with its end tags, and
  // " y" must still come out after all bold has closed, which shows that the dropped ends did not
  // close outer tags early.
  EXPECT_EQ(policyToSimpleHtml("<p>" + bold + bold + "x" + closed + closed + " y</p>").html,
            "<p>" + bold + "x" + closed + " y</p>");
  auto r = policyToSimpleHtml(items);
  EXPECT_EQ(r.error, "");
  size_t bullets = 0;
  // Searching on from at + 1 finds each item once, and the count shows that none was lost or
  // merged.
  for (size_t at = r.html.find("<li>\u2022 item"); at != std::string::npos; at = r.html.find("<li>\u2022 item", at + 1))
    ++bullets;
  EXPECT_EQ(bullets, 2500u);
}

}  // namespace

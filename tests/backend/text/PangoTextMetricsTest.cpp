#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <set>
#include <string>

#include "BackendTestSupport.h"
#include "backend/text/FontFamilies.h"
#include "runtime/Trace.h"

namespace backend {
namespace {

using test::sharedMetrics;

// Owns the strings and the format of one case, with defaults for plain English text at size 20, so
// a test spells out what differs. The constructor is not explicit, which lets a braced list stand
// for a Request in calls such as measure({"", 20}).
struct Request {
  Request(std::string text, double size = 20, bool bold = false, std::string lang = "en", bool html = false,
          double box = 0, std::string css = "")
      : text(std::move(text)), size(size), bold(bold), lang(std::move(lang)), html(html), box(box), css(std::move(css)) {}

  std::string text;
  double size;
  bool bold;
  std::string lang;
  bool html;
  double box;  // wrap width, 0 for no wrapping
  std::string css;

  // The returned request points at this object's own format, so the Request has to outlive every
  // use of the result. A temporary is enough within a single call, since it lives to the end of
  // the full expression. The format is filled in afresh here each time, so changing size or bold
  // before another call takes effect.
  rt::TextLayoutRequest get() const {
    format.size = size;
    format.bold = bold;
    rt::TextLayoutRequest r;
    r.text = text;
    r.html = html;
    r.styleSheet = css;
    r.format = &format;
    r.boxWidth = box;
    r.wordWrap = box > 0;
    r.lang = lang;
    return r;
  }
  // Mutable because get() is const yet has to write the format it hands out by address.
  mutable rt::TextFormat format;
};

rt::TextExtent measure(const Request& r) { return sharedMetrics().measure(r.get()); }

// Texts of the game's scripts, in regular and bold, as the localization draws them.
TEST(PangoTextMetrics, EveryScriptOfTheGameHasAllItsGlyphs) {
  const struct {
    const char* lang;
    const char* text;
  } samples[] = {
      {"ar", "العب واجعل كل شيء نظيفاً ولامعاً! ١٢٣"},
      {"th", "เล่นเลย ทำความสะอาดให้สะอาดเอี่ยม"},
      {"hi", "खेलें और सब कुछ चमका दें! क्षत्रिय"},
      {"zh", "开始游戏，把一切都洗得干干净净！"},
      {"ja", "あそぶ！ぜんぶピカピカにしよう。直"},
      {"ko", "놀자! 모든 것을 반짝반짝하게 닦아요."},
      {"ru", "Играть! Всё чисто и блестит."},
      {"tr", "Oyna! Her şeyi tertemiz yap, ığüşöç"},
      {"pl", "Graj! Zażółć gęślą jaźń"},
      {"de", "Spielen! Größe, Übermaß"},
  };
  for (const auto& s : samples)
    for (bool bold : {false, true}) {
      Request r{s.text, 24, bold, s.lang};
      EXPECT_EQ(sharedMetrics().unknownGlyphs(r.get()), 0) << s.lang << (bold ? " bold" : "");
    }
  // The count is real: a code point no font has is reported.
  EXPECT_GT(sharedMetrics().unknownGlyphs(Request{"a\U000F0001b"}.get()), 0);
}

TEST(PangoTextMetrics, OnlyTheProjectsNotoFontsAreKnown) {
  auto families = sharedMetrics().fonts().families();
  ASSERT_FALSE(families.empty());
  // rfind with position 0 can match at the very start or not at all, so this is a prefix test.
  for (const auto& f : families) EXPECT_EQ(f.rfind("Noto", 0), 0u) << f;
}

// The set keeps the families the game shapes with and nothing else: each face in it costs time
// at every new size.
TEST(PangoTextMetrics, TheFontSetHoldsTheGamesFamiliesOnly) {
  const std::vector<std::string> families = sharedMetrics().fonts().families();
  const std::set<std::string> kept(families.begin(), families.end());
  for (const std::string& family : kept)
    EXPECT_NE(std::find(PrivateFonts::kFamilies.begin(), PrivateFonts::kFamilies.end(), family),
              PrivateFonts::kFamilies.end())
        << family;
  for (const char* lang : {"en", "ar", "th", "hi", "ja", "ko", "zh", "zh-TW", "ru"}) {
    // Splits the list at each ", ". For "Noto Sans CJK SC, Noto Sans" (27 characters) the first
    // piece ends at 16 and the next starts at 18. No separator follows it, so find gives npos, min
    // turns that into 27, and start becomes 29, which ends the loop.
    std::string list = fontFamiliesFor(lang);
    for (size_t start = 0; start < list.size();) {
      size_t end = std::min(list.find(", ", start), list.size());
      EXPECT_TRUE(kept.count(list.substr(start, end - start))) << lang << ": " << list.substr(start, end - start);
      start = end + 2;
    }
  }
  EXPECT_LE(sharedMetrics().fonts().fontCount(), 60);
}

// Names the family that Pango really picked for the start of the text, after any fallback, not the
// one that was asked for. The run belongs to the layout, so t has to stay alive while the iterator
// is read. A text without a first run gives an empty string.
std::string firstRunFamily(const Request& r) {
  LaidOutText t = sharedMetrics().layOut(r.get());
  PangoLayoutIter* it = pango_layout_get_iter(t.layout.get());
  PangoLayoutRun* run = pango_layout_iter_get_run_readonly(it);
  std::string family;
  if (run) {
    PangoFontDescription* d = pango_font_describe(run->item->analysis.font);
    // The name is owned by the description, so it is copied into the string before the description
    // is freed.
    family = pango_font_description_get_family(d);
    pango_font_description_free(d);
  }
  pango_layout_iter_free(it);
  return family;
}

// Gives the glyph's index in its font, not its code point, so one character can yield different
// numbers under different languages. Without a run the result is -1.
int firstGlyph(const Request& r) {
  LaidOutText t = sharedMetrics().layOut(r.get());
  PangoLayoutIter* it = pango_layout_get_iter(t.layout.get());
  PangoLayoutRun* run = pango_layout_iter_get_run_readonly(it);
  int glyph = run ? static_cast<int>(run->glyphs->glyphs[0].glyph) : -1;
  pango_layout_iter_free(it);
  return glyph;
}

TEST(PangoTextMetrics, EachLanguageGetsItsOwnFaces) {
  EXPECT_EQ(firstRunFamily({"مرحبا", 20, false, "ar"}), "Noto Sans Arabic UI");
  EXPECT_EQ(firstRunFamily({"สวัสดี", 20, false, "th"}), "Noto Sans Thai UI");
  EXPECT_EQ(firstRunFamily({"नमस्ते", 20, false, "hi"}), "Noto Sans Devanagari UI");
  EXPECT_EQ(firstRunFamily({"Hello", 20, false, "de"}), "Noto Sans");
  // One Han character, drawn the Chinese way and the Japanese way.
  int zh = firstGlyph({"直", 20, false, "zh"}), ja = firstGlyph({"直", 20, false, "ja"});
  // If neither layout had a run, both values would be -1 and this would fail too, so it cannot
  // pass on missing text.
  EXPECT_NE(zh, ja);
}

TEST(PangoTextMetrics, TwoInstancesMeasureAlike) {
  // A second, separately built object. Widths and heights are compared exactly, without a
  // tolerance, so a result may not depend on what the shared instance measured before.
  PangoTextMetrics other;
  const Request cases[] = {
      {"Play", 20},
      {"Play", 33.5, true},
      {"Two\nlines", 18},
      {"العب الآن", 26, true, "ar"},
      {"เล่นเลย", 22, false, "th"},
      {"ゲームをはじめよう", 30, false, "ja", false, 120},
      {"<p class='t'>Big <b>and</b> bold</p>", 20, false, "en", true, 0, ".t { font-size: 40px }"},
  };
  for (const auto& c : cases) {
    rt::TextExtent a = sharedMetrics().measure(c.get()), b = other.measure(c.get());
    EXPECT_EQ(a.width, b.width) << c.text;
    EXPECT_EQ(a.height, b.height) << c.text;
    EXPECT_EQ(a.lines, b.lines) << c.text;
    EXPECT_GT(a.width, 0) << c.text;
  }
}

// Each step changes one thing against the same text at size 20 or 40, so the expected values come
// from other measurements and not from fixed pixel numbers that would depend on the font files.
TEST(PangoTextMetrics, SizeBoldLinesWrappingAndMarkupChangeTheExtent) {
  rt::TextExtent base = measure({"Clean the bubbles", 20});
  rt::TextExtent twice = measure({"Clean the bubbles", 40});
  // Unhinted: the extent scales with the size.
  EXPECT_NEAR(twice.width / base.width, 2.0, 0.01);
  EXPECT_NEAR(twice.height / base.height, 2.0, 0.01);
  EXPECT_GT(measure({"Clean the bubbles", 20, true}).width, base.width);

  rt::TextExtent two = measure({"Clean the\nbubbles", 20});
  EXPECT_EQ(two.lines, 2);
  EXPECT_NEAR(two.height, 2 * base.height, 0.5);
  // The width is that of the widest line, and here both lines are shorter than the unbroken text.
  EXPECT_LT(two.width, base.width);

  rt::TextExtent wrapped = measure({"Clean the bubbles and the soap", 20, false, "en", false, 120});
  EXPECT_GE(wrapped.lines, 2);
  EXPECT_LE(wrapped.width, 120);

  rt::TextExtent big = measure({"<font size='40'>Clean</font> the bubbles", 20, false, "en", true});
  // One word at 40 is enough to raise the line to the height of the text measured wholly at 40,
  // although the rest stays at 20.
  EXPECT_NEAR(big.height, twice.height, 0.5) << "the tallest run sets the line height";
  rt::TextExtent styled = measure({"<p class='huge'>Clean the bubbles</p>", 20, false, "en", true, 0, ".huge{font-size:40px}"});
  EXPECT_NEAR(styled.width, twice.width, 0.5);

  rt::TextExtent empty = measure({"", 20});
  // Empty text has no extent at all, not even the height of one blank line.
  EXPECT_EQ(empty.width, 0);
  EXPECT_EQ(empty.height, 0);
}

// A fit that found no size leaves sizes at or below zero (the last size tried). Pango takes none
// of them (a critical warning, then its own default size): they draw at the smallest size.
TEST(PangoTextMetrics, SizesAtOrBelowZeroMeasureAsTheSmallest) {
  static int criticals = 0;
  const guint handler = g_log_set_handler(
      "Pango", static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING),
      [](const gchar*, GLogLevelFlags, const gchar*, gpointer) { ++criticals; }, nullptr);
  const rt::TextExtent smallest = measure({"Clean the bubbles", 1});
  for (double size : {0.0, -0.4, -1.0, -80.0}) {
    const rt::TextExtent extent = measure({"Clean the bubbles", size});
    EXPECT_EQ(extent.width, smallest.width) << size;
    EXPECT_EQ(extent.height, smallest.height) << size;
    const rt::TextExtent html = measure({"<b>Clean</b> the bubbles", size, false, "en", true});
    EXPECT_LT(html.width, measure({"<b>Clean</b> the bubbles", 4, false, "en", true}).width) << size;
  }
  g_log_remove_handler("Pango", handler);
  EXPECT_EQ(criticals, 0);
}

TEST(PangoTextMetrics, CursorPositionsNeverSplitACharacterAsPeopleSeeIt) {
  const struct {
    const char* text;
    const char* lang;
    // Byte offsets into the UTF-8 text, including 0 and the end. The acute accent takes two bytes,
    // so "e" with it ends at 3. A Thai or Devanagari letter or mark takes three, so letter plus
    // vowel sign ends at 6. The flag is two code points of four bytes, hence 8.
    std::vector<size_t> expected;
  } cases[] = {
      {"abc", "en", {0, 1, 2, 3}},
      {"e\u0301a", "fr", {0, 3, 4}},          // e + combining acute is one character
      {"กิน", "th", {0, 6, 9}},                // consonant + vowel mark, consonant
      {"किम", "hi", {0, 6, 9}},                // ka + vowel sign i, ma
      {"日本", "ja", {0, 3, 6}},
      {"\U0001F1E9\U0001F1EA!", "de", {0, 8, 9}},  // a flag is two regional indicators
  };
  for (const auto& c : cases) EXPECT_EQ(sharedMetrics().cursorPositions(c.text, c.lang), c.expected) << c.text;
}

// The pieces' advances come from one layout and add up to what a layout of the whole measures,
// and a prefix's to about what a layout of the prefix measures, in every direction and script.
TEST(PangoTextMetrics, AdvancesOfThePiecesAddUpToTheLayout) {
  const Request cases[] = {
      {"Clean the bubbles", 20},     {"Clean the bubbles", 31, true}, {"ab\ncdef gh", 20},
      {"العب الآن يا صديقي", 26, true, "ar"}, {"เล่นเลย ทำความสะอาด", 22, false, "th"},
      {"खेलें और सब", 24, true, "hi"}, {"ゲームをはじめよう", 30, false, "ja"},
      {"e\u0301tape suivante", 20, false, "fr"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::vector<size_t> cursors = sharedMetrics().cursorPositions(c.text, c.lang);
    const std::vector<double> advances = sharedMetrics().advances(c.get(), cursors);
    // Positions are boundaries, so n pieces have n + 1 of them, and piece k runs from cursors[k]
    // to cursors[k + 1].
    ASSERT_EQ(advances.size() + 1, cursors.size());
    double line = 0, widest = 0, half = 0;
    for (size_t k = 0; k < advances.size(); ++k) {
      EXPECT_GE(advances[k], 0);
      // A line break has no width and starts a new line. The sum restarts there because a layout's
      // width is that of its widest line, not of all lines together.
      if (c.text.substr(cursors[k], cursors[k + 1] - cursors[k]) == "\n") {
        EXPECT_EQ(advances[k], 0);
        line = 0;
        continue;
      }
      line += advances[k];
      widest = std::max(widest, line);
      // Sums the first half of the pieces, rounded down. "Clean the bubbles" has 17 pieces, so the
      // first 8 are added, and the prefix below is cut at cursors[8], giving "Clean th".
      if (k < advances.size() / 2) half += advances[k];
    }
    EXPECT_NEAR(widest, measure(c).width, 0.5);
    // Texts with a line break are left out, since half would add up pieces from several lines
    // while measure reports the widest one.
    if (c.text.find('\n') == std::string::npos) {
      Request prefix = c;
      prefix.text = c.text.substr(0, cursors[advances.size() / 2]);
      // Joining and kerning at the cut may differ by a little.
      EXPECT_NEAR(half, measure(prefix).width, 0.06 * measure(c).width);
    }
  }
}

// The order in a list is the order of preference, so whole strings are compared. Codes match in
// either case, a region may follow "-" or "_", and zh_TW gets the TC face where plain zh gets SC.
// Languages without a list of their own, and an empty code, get plain Noto Sans.
TEST(FontFamilies, PerLanguageLists) {
  const struct {
    const char* lang;
    const char* families;
  } cases[] = {
      {"ar", "Noto Sans Arabic UI, Noto Sans Arabic, Noto Naskh Arabic UI, Noto Sans"},
      {"AR", "Noto Sans Arabic UI, Noto Sans Arabic, Noto Naskh Arabic UI, Noto Sans"},
      {"th", "Noto Sans Thai UI, Noto Sans Thai, Noto Sans"},
      {"hi-IN", "Noto Sans Devanagari UI, Noto Sans Devanagari, Noto Sans"},
      {"zh", "Noto Sans CJK SC, Noto Sans"},
      {"zh_TW", "Noto Sans CJK TC, Noto Sans"},
      {"ja", "Noto Sans CJK JP, Noto Sans"},
      {"ko", "Noto Sans CJK KR, Noto Sans"},
      {"en-GB", "Noto Sans"},
      {"", "Noto Sans"},
  };
  for (const auto& c : cases) EXPECT_EQ(fontFamiliesFor(c.lang), c.families) << c.lang;
}

// A centred label that ends in a full-width "！" loses the mark's blank half; elsewhere in the
// text, and in a label that is not centred, the mark keeps its whole em.
TEST(PangoTextMetrics, ACentredLabelTrimsTheBlankOfItsClosingFullWidthMark) {
  const auto width = [](const std::string& text, rt::TextAlign align) {
    Request r(text, 40, true, "ja");
    r.format.align = align;
    return sharedMetrics().measure(r.get()).width;  // get() keeps the alignment
  };
  using A = rt::TextAlign;
  {
    const std::string mark = "！";
    const double word = width("すごい", A::Center);
    const double left = width("すごい" + mark, A::Left);
    const double centred = width("すごい" + mark, A::Center);
    EXPECT_NEAR(left - word, 40, 2) << "a whole em";
    EXPECT_LT(centred - word, 0.6 * 40) << "about half of it";
    EXPECT_GT(centred - word, 0.3 * 40) << "the mark itself stays";
    // Inside the label the mark is no closing one.
    EXPECT_NEAR(width("すご" + mark + "い", A::Center), left, 2);
    // A closing mark of each line counts.
    EXPECT_NEAR(width("すごい" + mark + "\nすごい" + mark, A::Center), centred, 1);
  }
}

}  // namespace
}  // namespace backend


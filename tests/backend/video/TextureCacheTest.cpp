/*
 * Drives a small stage through the compositor and reads the cache's counters, to check when art
 * and text are rasterised, when a cached texture is reused and when it is let go. The fixture puts
 * a two-frame clip and a label on the stage; a test changes something, composes, and compares the
 * rasterisations counted since its last reading. Taking a reading moves the baseline, so several
 * tests read once after the first composition and drop the result. Two further groups need no
 * stage: the scale bucket arithmetic, and the search for a texture's opaque rectangle.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "BackendTestSupport.h"
#include "runtime/Timeline.h"
#include "runtime/Trace.h"

namespace backend {
namespace {

using test::clipWith;
using test::textField;

std::shared_ptr<const rt::VectorArt> box(rt::Color c, double w = 80, double h = 60) {
  return rt::VectorArt::filledRect({0, 0, w, h}, c);
}

// A two-frame symbol: a red box on frame 1, a blue one on frame 2.
std::shared_ptr<rt::Timeline> twoFrameSymbol() {
  auto t = std::make_shared<rt::Timeline>();
  t->className = "Lamp";
  t->totalFrames = 2;
  for (int f = 1; f <= 2; ++f) {
    rt::TimelineChild c;
    c.kind = rt::TimelineChild::Kind::Shape;
    c.name = f == 1 ? "off" : "on";
    c.art = box(f == 1 ? rt::Color{255, 0, 0, 255} : rt::Color{0, 0, 255, 255});
    // Each shape lives on exactly one frame, so going from frame 1 to frame 2 swaps one art for
    // another instead of altering it.
    c.firstFrame = c.lastFrame = f;
    c.keys = {{f, rt::Placement{}}};
    t->children.push_back(c);
  }
  return t;
}

// With both objects on the stage from the start, the first composition costs one art and one text
// rasterisation, the "1 1" that tests start from.
class TextureCacheTest : public test::HeadlessTest {
 protected:
  TextureCacheTest() {
    lamp = std::make_shared<rt::Clip>(twoFrameSymbol());
    lamp->setName("lamp");
    stage().addChild(lamp);
    lamp->initialize();
    // Held on frame 1, so the playhead moves only when a test calls gotoAndStop().
    lamp->stop();
    label = textField("label", "Hello");
    // Clear of the lamp, which is 60 high, so neither covers the other.
    label->setY(200);
    stage().addChild(label);
  }

  const TextureCache::Stats& stats() { return renderer().cache().stats(); }
  // Rasterisations since the last call, as "art text".
  std::string rasterisedSince() {
    auto s = stats();
    std::string out = std::to_string(s.artRasterizations - art_) + " " + std::to_string(s.textRasterizations - text_);
    // Moves the baseline, so the next call counts only what follows: totals of 3 and 2 against
    // stored values of 2 and 2 give "1 0".
    art_ = s.artRasterizations;
    text_ = s.textRasterizations;
    return out;
  }

  rt::ClipPtr lamp;
  std::shared_ptr<rt::TextField> label;
  // Totals at the last rasterisedSince() call; starting at zero makes the first call report
  // everything counted so far.
  uint64_t art_ = 0, text_ = 0;
};

TEST_F(TextureCacheTest, AFrameChangeRasterisesOnlyArtNotSeenBefore) {
  ASSERT_TRUE(compose());
  EXPECT_EQ(rasterisedSince(), "1 1");
  EXPECT_FALSE(compose()) << "nothing changed, nothing composed";
  lamp->setX(300);
  // Neither position nor alpha is part of what a texture holds, so both can change without a new
  // one.
  lamp->setAlpha(0.5);
  ASSERT_TRUE(compose());
  EXPECT_EQ(rasterisedSince(), "0 0") << "moving and fading reuse the textures";
  lamp->gotoAndStop(2);
  ASSERT_TRUE(compose());
  EXPECT_EQ(rasterisedSince(), "1 0");
  lamp->gotoAndStop(1);
  ASSERT_TRUE(compose());
  EXPECT_EQ(rasterisedSince(), "0 0") << "frame 1's art is still cached";
}

TEST_F(TextureCacheTest, TextIsRedrawnWhenWhatItShowsChangesAndNotWhenItComesBack) {
  ASSERT_TRUE(compose());
  rasterisedSince();
  // The steps build on one another, so their order matters. Scale 0.95 still rounds up to the
  // bucket of scale 1, while 2 is four buckets higher. Own language "ja" finds the texture drawn
  // when "ja" was the default, and the default no longer matters once the field has its own.
  const struct {
    const char* what;
    std::function<void()> change;
    const char* expected;
  } steps[] = {
      {"same text again", [&] { label->setText("Hello"); }, "0 0"},
      {"moved", [&] { label->setX(40); }, "0 0"},
      {"new text", [&] { label->setText("Bonjour"); }, "0 1"},
      {"the earlier text again", [&] { label->setText("Hello"); }, "0 0"},
      {"new format", [&] { rt::TextFormat f = label->getTextFormat(); f.bold = true; label->setTextFormat(f); }, "0 1"},
      {"scaled within its bucket", [&] { label->setScaleX(0.95); }, "0 0"},
      {"scaled to another bucket", [&] { label->setScaleX(2); }, "0 1"},
      {"default language", [&] { rt::TextField::setDefaultLang("ja"); }, "0 1"},
      {"own language overrides", [&] { label->setLang("ko"); }, "0 1"},
      {"own language the same as the default", [&] { label->setLang("ja"); }, "0 0"},
      {"default language again", [&] { rt::TextField::setDefaultLang("en"); }, "0 0"},
  };
  for (const auto& s : steps) {
    s.change();
    // Not asserted, since a step such as setting the same text may leave nothing to compose.
    compose();
    EXPECT_EQ(rasterisedSince(), s.expected) << s.what;
  }
  // The default language is shared by all fields in the process, so it is put back whatever the
  // steps above left.
  rt::TextField::setDefaultLang("en");
}

TEST_F(TextureCacheTest, InstancesOfOneArtShareATexturePerScaleBucket) {
  // One art object for all six clips. The five leaves share bucket 0 and the large one falls in
  // bucket 7, as 4 * log2(3) is about 6.3; with the lamp's own art that makes three.
  auto art = box({0, 128, 0, 255});
  for (int i = 0; i < 5; ++i) {
    auto c = clipWith("leaf" + std::to_string(i), art);
    c->setX(100.0 * i);
    c->setY(400);
    stage().addChild(c);
  }
  auto big = clipWith("bigLeaf", art);
  big->setScaleX(3);
  big->setScaleY(3);
  stage().addChild(big);
  ASSERT_TRUE(compose());
  EXPECT_EQ(rasterisedSince(), "3 1") << "lamp, the leaf at 1x and at 3x, and the label";
}

TEST_F(TextureCacheTest, TexturesNotDrawnForAWhileAreReleasedAndRebuiltWhenNeeded) {
  ASSERT_TRUE(compose());
  ASSERT_EQ(stats().artTextures, 1u);
  rasterisedSince();
  lamp->setVisible(false);
  // The 60 extra frames keep the test from depending on the exact frame at which a texture is let
  // go.
  for (uint64_t i = 0; i < TextureCache::kEvictAfterFrames + 60; ++i) {
    // Flips between 0 and 1 so that there is something to compose each time; an unchanged stage
    // would compose nothing and no frames would pass. On the first round, hiding the lamp is
    // already a change.
    label->setX(static_cast<double>(i % 2));
    ASSERT_TRUE(compose());
  }
  EXPECT_EQ(stats().artTextures, 0u);
  EXPECT_EQ(stats().textTextures, 1u) << "the label was drawn all along";
  lamp->setVisible(true);
  ASSERT_TRUE(compose());
  EXPECT_EQ(rasterisedSince(), "1 0");
}

TEST_F(TextureCacheTest, ARemovedTextFieldsTextureGoesOnceNothingDrawsItForAWhile) {
  ASSERT_TRUE(compose());
  stage().removeChild(*label);
  // The fixture's reference goes too, so the texture has to age out with no help from the field.
  label.reset();
  for (uint64_t i = 0; i < TextureCache::kEvictAfterFrames + 60; ++i) {
    lamp->setX(static_cast<double>(i % 2));
    ASSERT_TRUE(compose());
  }
  EXPECT_EQ(stats().textTextures, 0u);
  // Checked besides the count because the text budget is measured in bytes.
  EXPECT_EQ(stats().textBytes, 0u);
}

// Fields showing the same text the same way draw one texture; any difference in what they show
// is another texture.
TEST_F(TextureCacheTest, TextsShowingTheSameShareOneTexture) {
  ASSERT_TRUE(compose());
  rasterisedSince();
  const struct {
    const char* what;
    std::function<void(rt::TextField&)> differ;
    const char* expected;
  } cases[] = {
      {"the same", [](rt::TextField&) {}, "0 0"},
      {"another text", [](rt::TextField& f) { f.setText("Hello!"); }, "0 1"},
      {"as markup", [](rt::TextField& f) { f.setHtmlText("Hello"); }, "0 1"},
      {"wider", [](rt::TextField& f) { f.setWidth(301); }, "0 1"},
      {"taller", [](rt::TextField& f) { f.setHeight(61); }, "0 1"},
      {"another colour", [](rt::TextField& f) { rt::TextFormat t = f.getTextFormat(); t.color = 0xFF0000; f.setTextFormat(t); }, "0 1"},
      {"centred", [](rt::TextField& f) { rt::TextFormat t = f.getTextFormat(); t.align = rt::TextAlign::Center; f.setTextFormat(t); }, "0 1"},
      {"another size", [](rt::TextField& f) { rt::TextFormat t = f.getTextFormat(); t.size = 21; f.setTextFormat(t); }, "0 1"},
      {"another language", [](rt::TextField& f) { f.setLang("tr"); }, "0 1"},
      {"wrapped", [](rt::TextField& f) { f.setWordWrap(true); }, "0 1"},
      {"larger on screen", [](rt::TextField& f) { f.setScaleX(2); }, "0 1"},
  };
  // A case's texture can stay cached after its field is removed, so a new case must not look like
  // an earlier one: a second "Hello!" would count "0 0".
  for (const auto& c : cases) {
    auto other = textField("other", "Hello");
    c.differ(*other);
    other->setY(400);
    stage().addChild(other);
    ASSERT_TRUE(compose());
    EXPECT_EQ(rasterisedSince(), c.expected) << c.what;
    stage().removeChild(*other);
  }
}

// A list of a thousand games recycles a few rows: the titles of the rows just seen are kept,
// the text textures together stay within their budget, and a title let go is drawn again.
TEST_F(TextureCacheTest, RecycledTitlesAreKeptWithinTheTextBudget) {
  // A larger field takes more bytes per texture, so fewer titles fill the budget.
  label->setWidth(400);
  label->setHeight(100);
  ASSERT_TRUE(compose());
  // Only the label has been drawn, so the total is the size of one title; the field keeps its size
  // from here on, and the sums below rely on that.
  const size_t perTitle = stats().textBytes;
  ASSERT_GT(perTitle, 0u);
  // Three budgets' worth: if 40 titles fitted, 120 would be drawn and about 80 would have to go.
  const int titles = static_cast<int>(3 * TextureCache::kTextBudgetBytes / perTitle);
  rasterisedSince();
  size_t most = 0;
  for (int i = 0; i < titles; ++i) {
    label->setText("Bubble game " + std::to_string(i));
    ASSERT_TRUE(compose());
    // The peak is taken after every composition, so the budget has to hold all the way and not
    // just at the end.
    most = std::max(most, stats().textBytes);
  }
  EXPECT_EQ(rasterisedSince(), "0 " + std::to_string(titles));
  EXPECT_LE(most, TextureCache::kTextBudgetBytes);
  EXPECT_GT(most, TextureCache::kTextBudgetBytes - 2 * perTitle) << "the budget is used, not wasted";
  // The last title, titles - 1, is still on show, so the way back starts one before it and covers
  // 18 titles.
  for (int i = titles - 2; i > titles - 20; --i) {
    label->setText("Bubble game " + std::to_string(i));
    ASSERT_TRUE(compose());
  }
  EXPECT_EQ(rasterisedSince(), "0 0") << "the titles just seen are still there";
  // Title 0 is about two budgets behind the oldest title that could still fit.
  label->setText("Bubble game 0");
  ASSERT_TRUE(compose());
  EXPECT_EQ(rasterisedSince(), "0 1") << "the oldest title was let go";
}

TEST_F(TextureCacheTest, OffScreenArtIsNotRasterised) {
  auto far = clipWith("far", box({1, 2, 3, 255}));
  // Far outside the view. Were it rasterised, the count would be "2 1".
  far->setX(5000);
  stage().addChild(far);
  ASSERT_TRUE(compose());
  EXPECT_EQ(rasterisedSince(), "1 1");
}

// Bucket b stands for the scale 2^(b/4), and a scale takes the lowest bucket that is not below it.
// 2^(1/4) is about 1.1892, so 1.189 gets bucket 1 and 1.19 gets bucket 2. Scales 0 and 1e6 are
// clamped to the ends of the range.
TEST(ScaleBuckets, QuarterStepsRoundedUp) {
  const struct {
    double scale;
    int bucket;
  } cases[] = {{1, 0}, {1.0001, 1}, {1.18, 1}, {1.189, 1}, {1.19, 2}, {1.5, 3}, {2, 4}, {0.5, -4}, {0.45, -4}, {0.0, -24}, {1e6, 12}};
  for (const auto& c : cases) {
    EXPECT_EQ(TextureCache::bucketFor(c.scale), c.bucket) << c.scale;
    // The clamped ends are left out: bucket 12 stands for scale 8, which cannot cover 1e6.
    if (c.bucket > TextureCache::kMinBucket && c.bucket < TextureCache::kMaxBucket) {
      EXPECT_GE(TextureCache::bucketScale(c.bucket), c.scale) << "a texture is never magnified";
    }
  }
}

// Bad art: a texture the renderer cannot make is traced once with the art's name, and the
// frame goes on without it.
TEST_F(TextureCacheTest, ATextureThatCannotBeMadeIsTracedOnceAndSkipped) {
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(host->window().sdlRenderer(), &info);
  // Longer than both of the renderer's limits, so the failure comes from the renderer, while the
  // cache below is told that far larger sizes are fine.
  int tooLong = std::max(info.max_texture_width, info.max_texture_height) + 100;
  // A cache that believes in larger textures than the renderer has.
  TextureCache cache(host->window().sdlRenderer(), test::sharedMetrics(), renderer().premultiplied(), 1 << 20);
  // The trace names art by its parent's class and its own name, so the shape needs both to give
  // "Ribbon/band".
  auto holder = std::make_shared<rt::Clip>(std::make_shared<rt::Timeline>(rt::Timeline{.className = "Ribbon"}));
  auto shape = std::make_shared<rt::Shape>(box({9, 9, 9, 255}, tooLong, 2));
  shape->setName("band");
  holder->addChild(shape);
  rt::TraceCapture trace;
  const CachedTexture& first = cache.art(*shape, 0);
  const CachedTexture& again = cache.art(*shape, 0);
  EXPECT_EQ(first.texture, nullptr);
  EXPECT_EQ(again.texture, nullptr);
  EXPECT_EQ(cache.stats().artRasterizations, 1u) << "a failure is remembered, not retried every frame";
  ASSERT_EQ(trace.lines().size(), 1u);
  EXPECT_TRUE(trace.contains("Ribbon/band"));
}

// Bad text: glyphs the fonts lack are traced once per field and language, and drawn anyway.
TEST_F(TextureCacheTest, MissingGlyphsAreTracedOnceWithTheFieldsName) {
  auto holder = std::make_shared<rt::Clip>(std::make_shared<rt::Timeline>(rt::Timeline{.className = "Sign"}));
  stage().addChild(holder);
  // U+F0001 and U+F0002 are private-use code points, for which the fonts here have no glyph.
  auto odd = textField("caption", "x\U000F0001y");
  holder->addChild(odd);
  rt::TraceCapture trace;
  ASSERT_TRUE(compose());
  // Another missing glyph in the same field and language: the text is drawn anew, but no second
  // line is traced.
  odd->setText("z\U000F0002");
  ASSERT_TRUE(compose());
  ASSERT_EQ(trace.lines().size(), 1u);
  EXPECT_TRUE(trace.contains("Sign/caption"));
  odd->setLang("ja");
  ASSERT_TRUE(compose());
  EXPECT_EQ(trace.lines().size(), 2u) << "another language is another report";
  EXPECT_GT(stats().textTextures, 1u);
  // Another field showing the same draws no texture of its own, and is reported as itself.
  const uint64_t rasterised = stats().textRasterizations;
  // Same text and language as the caption, so the texture is shared; the report goes by field, not
  // by texture, and so a third line appears.
  auto twin = textField("twin", "z\U000F0002");
  twin->setLang("ja");
  holder->addChild(twin);
  ASSERT_TRUE(compose());
  EXPECT_EQ(stats().textRasterizations, rasterised) << "the twin shares the caption's texture";
  ASSERT_EQ(trace.lines().size(), 3u);
  EXPECT_TRUE(trace.contains("Sign/twin"));
}

}  // namespace
}  // namespace backend

namespace backend {
namespace {

// A texture's opaque area is what lets the compositor leave out what it hides, so every texel
// in it must be opaque; over the shapes art takes it should still be most of the shape.
TEST(OpaqueArea, HoldsOnlyOpaqueTexelsAndMostOfASolidShape) {
  struct Case {
    const char* what;
    int w, h;
    std::function<bool(int, int)> opaque;
    double leastShare;  // of the texture's area the result must cover
    // The share must equal leastShare instead of just reaching it, for cases where the answer is
    // all or nothing.
    bool exactly = false;
  };
  auto inRoundedRect = [](int w, int h, int r) {
    return [=](int x, int y) {
      // How far a texel reaches into a corner square, zero between the corners. With w 300 and r
      // 30, x = 0 gives 30, x = 29 gives 1 and x = 30 gives 0. Texel (0, 0) then has 900 + 900 >
      // 900 and is clear; (0, 100) has 900 and is opaque.
      int dx = std::max({r - x, x - (w - 1 - r), 0}), dy = std::max({r - y, y - (h - 1 - r), 0});
      return dx * dx + dy * dy <= r * r;
    };
  };
  const Case cases[] = {
      {"solid", 200, 120, [](int, int) { return true; }, 1.0, true},
      {"clear", 200, 120, [](int, int) { return false; }, 0, true},
      {"a rounded panel", 300, 200, inRoundedRect(300, 200, 30), 0.6},
      {"a disc", 101, 101, [](int x, int y) { return (x - 50) * (x - 50) + (y - 50) * (y - 50) <= 50 * 50; }, 0.4},
      {"a ring (clear in the middle)", 120, 120,
       [](int x, int y) {
         int d = (x - 60) * (x - 60) + (y - 60) * (y - 60);
         return d <= 60 * 60 && d >= 40 * 40;
       },
       0},
      {"a frame with a clear window", 200, 100,
       [](int x, int y) { return x < 20 || x >= 180 || y < 20 || y >= 80; }, 0.15},
      {"one clear texel in the middle row", 64, 64, [](int x, int y) { return !(x == 31 && y == 32); }, 0.45},
      {"too thin to matter", 300, 10, [](int, int) { return true; }, 0, true},
  };
  for (const Case& c : cases) {
    std::vector<uint32_t> px(static_cast<size_t>(c.w) * c.h);
    // Texels outside the shape get half alpha, not zero, so anything short of full alpha must
    // count as not opaque.
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) px[size_t(y) * c.w + x] = c.opaque(x, y) ? 0xFF3366CCu : 0x80193366u;
    TexelRect r = opaqueArea(px.data(), c.w, c.h, c.w * 4);
    // The far edges x1 and y1 are exclusive.
    for (int y = r.y0; y < r.y1; ++y)
      for (int x = r.x0; x < r.x1; ++x) ASSERT_TRUE(c.opaque(x, y)) << c.what << ": texel " << x << "," << y;
    EXPECT_TRUE(r.x0 >= 0 && r.y0 >= 0 && r.x1 <= c.w && r.y1 <= c.h) << c.what;
    double share = r.empty() ? 0 : double(r.x1 - r.x0) * (r.y1 - r.y0) / (double(c.w) * c.h);
    // The bounds leave some room below the best rectangle. One clear texel at (31, 32) in 64 by 64
    // still leaves rows 0 to 31, a share of 0.5 against the 0.45 asked; the frame's top strip is
    // 200 by 20, or 0.2 against 0.15.
    EXPECT_GE(share, c.leastShare) << c.what;
    if (c.exactly) {
      EXPECT_EQ(share, c.leastShare) << c.what;
    }
  }
}

}  // namespace
}  // namespace backend

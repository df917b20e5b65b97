/*
 * Checks which parts of the output have to be redrawn when the list of drawn items changes from
 * one frame to the next. A tracker is given each frame's items in stacking order, bottom first,
 * and answers with a few rectangles or with "full". The first tests compare that answer with
 * hand-worked areas and check how rectangles are merged. The last one repaints just the damage in
 * a small model of the screen, over hundreds of random edits, and compares the result with a full
 * repaint.
 */
#include "backend/video/DamageTracker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

namespace backend {
namespace {

constexpr int kW = 200, kH = 100;

// A blit of `key` (an id standing for the object) at `r` with look `look`.
DrawnItem item(uintptr_t key, PixelRect r, uint64_t look = 1) {
  // The key is a plain number dressed as a pointer. The tests compare it or cast it back and do
  // not follow it. tx and ty are taken from the bounds, so an item built at a new place differs in
  // look as well as in bounds.
  DrawnItem d;
  d.key = reinterpret_cast<const void*>(key);
  d.look.texture = look;
  d.look.tx = r.x0;
  d.look.ty = r.y0;
  d.look.alpha = 255;
  d.bounds = r;
  return d;
}

// Sorts a copy by left edge and then top edge, so the expected strings do not depend on the order
// in which the tracker lists its rectangles.
std::string str(const Damage& d) {
  if (d.full) return "full";
  std::vector<PixelRect> rects = d.rects;
  std::sort(rects.begin(), rects.end(), [](auto& a, auto& b) { return std::tie(a.x0, a.y0) < std::tie(b.x0, b.y0); });
  std::string s;
  for (const auto& r : rects)
    s += (s.empty() ? "" : " ") + std::to_string(r.x0) + "," + std::to_string(r.y0) + "-" + std::to_string(r.x1) + "," +
         std::to_string(r.y1);
  return s.empty() ? "none" : s;
}

struct Case {
  const char* what;
  std::vector<DrawnItem> before, after;
  std::string damage;
};

// Items 1 (10..20 x 10..20), 2 (100..120 x 50..70) and 3 over 2 (110..130 x 55..75).
std::vector<DrawnItem> scene() {
  // Items 2 and 3 share the area 110,55-120,70. That overlap is what makes their order visible
  // when a case swaps them.
  return {item(1, {10, 10, 20, 20}), item(2, {100, 50, 120, 70}), item(3, {110, 55, 130, 75})};
}

TEST(DamageTracker, DamagesTheOldAndNewBoundsOfWhatChanged) {
  auto moved = scene();
  moved[0] = item(1, {160, 10, 170, 20});
  auto faded = scene();
  faded[1].look.alpha = 128;
  auto redrawn = scene();
  redrawn[2].look.texture = 9;
  auto gone = scene();
  // Takes out item 2, which lies partly under item 3. The expected damage is item 2's bounds
  // alone, as item 3 itself looks the same.
  gone.erase(gone.begin() + 1);
  auto added = scene();
  added.push_back(item(4, {150, 0, 160, 10}));
  auto swapped = scene();
  // Either item's bounds would cover the overlap that changes. The case expects those of item 3,
  // 110,55-130,75.
  std::swap(swapped[1], swapped[2]);
  auto nudged = scene();
  // Old area 10,10-20,20 and new area 12,10-22,20 overlap, so one rectangle around both,
  // 10,10-22,20, is expected. The far move to 160 keeps two.
  nudged[0] = item(1, {12, 10, 22, 20});
  const Case cases[] = {
      {"nothing changed", scene(), scene(), "none"},
      {"moved far: two areas", scene(), moved, "10,10-20,20 160,10-170,20"},
      {"moved a little: one area", scene(), nudged, "10,10-22,20"},
      {"alpha", scene(), faded, "100,50-120,70"},
      {"new texture, same place", scene(), redrawn, "110,55-130,75"},
      {"removed", scene(), gone, "100,50-120,70"},
      {"added", scene(), added, "150,0-160,10"},
      {"restacked: where the one lifted lies", scene(), swapped, "110,55-130,75"},
      {"clipped to the output", {item(5, {190, 90, 240, 140})}, {}, "190,90-200,100"},
  };
  for (const auto& c : cases) {
    // A new tracker for each case, so nothing carries over. Its first update has no earlier frame
    // to compare with and has to report everything.
    DamageTracker t;
    EXPECT_EQ(str(t.update(c.before, kW, kH)), "full") << c.what << ": the first frame";
    EXPECT_EQ(str(t.update(c.after, kW, kH)), c.damage) << c.what;
  }
}

TEST(DamageTracker, RedrawsWholeWhenThePixelsAreUnknownOrMostlyChanged) {
  DamageTracker t;
  t.update(scene(), kW, kH);
  EXPECT_EQ(str(t.update(scene(), kW + 1, kH)), "full") << "a new output size";
  t.reset();
  // Keeps the width of the update before, so the reset alone can be the reason for a full redraw.
  EXPECT_EQ(str(t.update(scene(), kW + 1, kH)), "full") << "after a reset";
  auto big = scene();
  // Covers 150 x 90 = 13,500 of 201 x 100 = 20,100 pixels, about two thirds of the output.
  big.push_back(item(7, {0, 0, 150, 90}));
  EXPECT_EQ(str(t.update(big, kW + 1, kH)), "full") << "most of the output changed";
}

// Two unchanged blits that keep their own neighbours but change order between each other (a
// clip of two shapes lifted above another clip of two) restack where they overlap.
TEST(DamageTracker, AGroupMovedUpTheStackDamagesWhatItOverlaps) {
  std::vector<DrawnItem> before = {item(1, {0, 0, 5, 5}), item(2, {40, 40, 60, 60}), item(3, {150, 0, 155, 5}),
                                   item(4, {50, 50, 70, 70})};
  // The order 1, 2, 3, 4 becomes 3, 4, 1, 2. The pairs 1-2 and 3-4 stay neighbours, so looking at
  // neighbours within them shows no change, yet 2 now lies over 4.
  std::vector<DrawnItem> after = {before[2], before[3], before[0], before[1]};
  DamageTracker t;
  t.update(before, kW, kH);
  Damage d = t.update(after, kW, kH);
  ASSERT_FALSE(d.full);
  bool covered = false;
  // Items 2 and 4 overlap in 50,50-60,60. One single rectangle has to contain all of it, so an
  // overlap covered by two pieces would not count.
  for (const auto& r : d.rects) covered |= r.x0 <= 50 && r.y0 <= 50 && r.x1 >= 60 && r.y1 >= 60;
  EXPECT_TRUE(covered) << "the overlap of 2 and 4 is not redrawn: " << str(d);
}

TEST(DamageTracker, MergesIntoAFewRectanglesCoveringEveryInput) {
  // The fixed seed gives the same rectangles on every run, so a failure can be repeated.
  std::mt19937 rng(7);
  std::vector<PixelRect> in;
  for (int i = 0; i < 40; ++i) {
    int x = static_cast<int>(rng() % 190), y = static_cast<int>(rng() % 90);
    in.push_back({x, y, x + 2 + static_cast<int>(rng() % 8), y + 2 + static_cast<int>(rng() % 8)});
  }
  auto out = DamageTracker::merge(in, kW, kH, DamageTracker::kMaxRects);
  EXPECT_LE(out.size(), DamageTracker::kMaxRects);
  // Checks that no input pixel is lost. Merged rectangles may cover more than the inputs did, and
  // that is not counted against them.
  for (const auto& r : in) {
    PixelRect c = r.clipped(kW, kH);
    for (int y = c.y0; y < c.y1; ++y)
      for (int x = c.x0; x < c.x1; ++x) {
        bool hit = std::any_of(out.begin(), out.end(), [&](auto& o) { return x >= o.x0 && x < o.x1 && y >= o.y0 && y < o.y1; });
        ASSERT_TRUE(hit) << "pixel " << x << "," << y << " of an input is not covered";
      }
  }
  EXPECT_EQ(DamageTracker::merge({{10, 10, 20, 20}, {15, 15, 25, 25}}, kW, kH, 8).size(), 1u) << "overlapping";
  EXPECT_EQ(DamageTracker::merge({{0, 0, 10, 10}, {150, 80, 160, 90}}, kW, kH, 8).size(), 2u) << "far apart";
  // Right and bottom edges are exclusive, so a rectangle from 0 to 0 is empty. The other one
  // starts at 300, beyond the width of 200.
  EXPECT_EQ(DamageTracker::merge({{0, 0, 0, 10}, {300, 0, 310, 10}}, kW, kH, 8).size(), 0u) << "empty and outside";
}

// A model compositor: every blit stirs its look into the pixels it covers, so order, look and
// place all show. Redrawing only the damage over the last frame must give the whole frame.
class Model {
 public:
  std::vector<uint64_t> px = std::vector<uint64_t>(kW * kH, 0);
  void paint(const std::vector<DrawnItem>& items, const PixelRect& area) {
    PixelRect a = area.clipped(kW, kH);
    // The area is cleared first because the mixing below builds on the old value. This also lets
    // overlapping damage rectangles be painted one after the other with the same result.
    for (int y = a.y0; y < a.y1; ++y)
      for (int x = a.x0; x < a.x1; ++x) px[y * kW + x] = 0;
    for (const auto& it : items) {
      PixelRect r = it.bounds.clipped(kW, kH);
      for (int y = std::max(r.y0, a.y0); y < std::min(r.y1, a.y1); ++y)
        for (int x = std::max(r.x0, a.x0); x < std::min(r.x1, a.x1); ++x) {
          uint64_t& p = px[y * kW + x];
          // Multiplying the old value before adding makes order count: A then B gives A * 1000003
          // + B, which in general differs from B * 1000003 + A. Overflow simply wraps, as the type
          // is unsigned.
          p = p * 1000003u + it.look.texture * 31 + it.look.alpha + reinterpret_cast<uintptr_t>(it.key);
        }
    }
  }
};

TEST(DamageTracker, RedrawingTheDamageGivesTheWholeFrameOverRandomEdits) {
  std::mt19937 rng(2024);
  // Gives 0 to n - 1, so n must be above zero.
  auto rnd = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  std::vector<DrawnItem> items;
  uintptr_t nextKey = 1;
  for (int i = 0; i < 30; ++i) {
    int x = rnd(kW), y = rnd(kH);
    items.push_back(item(nextKey++, {x, y, x + 5 + rnd(40), y + 5 + rnd(30)}));
  }
  DamageTracker tracker;
  Model shown;
  tracker.update(items, kW, kH);
  shown.paint(items, {0, 0, kW, kH});
  for (int frame = 0; frame < 400; ++frame) {
    // Counts down to 0 inclusive, so a frame gets one to three edits.
    for (int edits = rnd(3); edits >= 0; --edits) {
      size_t i = static_cast<size_t>(rnd(static_cast<int>(items.size())));
      switch (rnd(6)) {
        case 0: {  // move
          int dx = rnd(7) - 3, dy = rnd(7) - 3;
          // Key and texture are kept, but item() sets alpha back to 255, so a move can undo an
          // earlier fade in the same step.
          items[i] = item(reinterpret_cast<uintptr_t>(items[i].key),
                          {items[i].bounds.x0 + dx, items[i].bounds.y0 + dy, items[i].bounds.x1 + dx, items[i].bounds.y1 + dy},
                          items[i].look.texture);
          break;
        }
        case 1: items[i].look.alpha = static_cast<uint8_t>(rnd(256)); break;
        case 2: {  // a run of blits lifted to the top
          // Limits the run to what is left: with 30 items and i = 28, a wish for 3 becomes 2. The
          // rotation keeps the run's inner order, and a run that already ends the list stays where
          // it is.
          size_t n = std::min(items.size() - i, static_cast<size_t>(1 + rnd(3)));
          std::rotate(items.begin() + static_cast<long>(i), items.begin() + static_cast<long>(i + n), items.end());
          break;
        }
        case 3: items.erase(items.begin() + static_cast<long>(i)); break;
        case 4: {
          int x = rnd(kW), y = rnd(kH);
          items.insert(items.begin() + static_cast<long>(i), item(nextKey++, {x, y, x + 5 + rnd(30), y + 5 + rnd(20)}));
          break;
        }
        default: items[i].look.texture += 1; break;
      }
      // Keeps at least five items after each edit, so the random index above has something to
      // choose from. The new item reaches the bottom right corner and starts inside the output, so
      // it is not empty.
      if (items.size() < 5) items.push_back(item(nextKey++, {rnd(kW), rnd(kH), kW, kH}));
    }
    Damage d = tracker.update(items, kW, kH);
    if (d.full) {
      shown.paint(items, {0, 0, kW, kH});
    } else {
      // The model keeps its pixels from frame to frame, so an area the tracker leaves out still
      // shows the old picture and is caught by the comparison below.
      for (const auto& r : d.rects) shown.paint(items, r);
    }
    Model whole;
    whole.paint(items, {0, 0, kW, kH});
    ASSERT_EQ(shown.px, whole.px) << "a stale pixel after frame " << frame;
  }
}

}  // namespace
}  // namespace backend

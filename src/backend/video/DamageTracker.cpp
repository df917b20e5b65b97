/*
 * Works out which output rectangles must be redrawn by comparing this frame's blits with the
 * previous frame's. update() pairs items by key, collects the old and new bounds of whatever
 * differs, and hands them to merge(), which reduces them to a short list of clipped rectangles.
 * Each update stores its items and size as the basis for the next comparison, so it has to be
 * called once for every frame that is drawn, in order.
 */
#include "backend/video/DamageTracker.h"

#include <algorithm>
#include <unordered_map>

namespace backend {
namespace {

// Merging two rectangles costs at most this many extra pixels without a second thought.
constexpr int64_t kSlackPixels = 32 * 32;
// Beyond this many rectangles after the cheap merges, the pairwise search would cost more than
// drawing their common bounds.
constexpr size_t kMaxSearched = 64;

// Negative when the rectangles overlap enough, since the shared pixels are then counted twice in
// the sum; two 10 x 10 squares side by side give 0.
int64_t waste(const PixelRect& a, const PixelRect& b) { return a.united(b).area() - a.area() - b.area(); }

// Marks the members of one longest strictly increasing subsequence of `values`.
std::vector<char> longestIncreasing(const std::vector<size_t>& values) {
  std::vector<size_t> tails;  // index into values of the smallest tail of each length
  std::vector<size_t> before(values.size(), SIZE_MAX);
  for (size_t i = 0; i < values.size(); ++i) {
    // Each value replaces the first tail not smaller than it, or extends the list. For {2, 0, 1}
    // the tails end as indices 1 and 2, and following `before` back from 2 marks the members 0 and
    // 1.
    auto pos = std::lower_bound(tails.begin(), tails.end(), values[i],
                                [&](size_t t, size_t v) { return values[t] < v; });
    if (pos != tails.begin()) before[i] = *(pos - 1);
    if (pos == tails.end()) tails.push_back(i);
    else *pos = i;
  }
  std::vector<char> member(values.size(), 0);
  for (size_t i = tails.empty() ? SIZE_MAX : tails.back(); i != SIZE_MAX; i = before[i]) member[i] = 1;
  return member;
}

}  // namespace

PixelRect PixelRect::united(const PixelRect& o) const {
  if (empty()) return o;
  if (o.empty()) return *this;
  return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

PixelRect PixelRect::clipped(int width, int height) const {
  PixelRect r{std::max(x0, 0), std::max(y0, 0), std::min(x1, width), std::min(y1, height)};
  return r.empty() ? PixelRect{} : r;
}

std::vector<PixelRect> DamageTracker::merge(std::vector<PixelRect> rects, int width, int height, size_t maxRects) {
  std::vector<PixelRect> out;
  for (const auto& r : rects)
    if (PixelRect c = r.clipped(width, height); !c.empty()) out.push_back(c);
  // A merge enlarges out[i], which may bring it close to a rectangle already passed over, so
  // passes repeat until one merges nothing. Each merge removes an element, so the loop ends.
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < out.size(); ++i)
      for (size_t j = i + 1; j < out.size();) {
        if (waste(out[i], out[j]) <= kSlackPixels) {
          out[i] = out[i].united(out[j]);
          // The last rectangle fills the gap and j stays put, so the moved one is tested next.
          out[j] = out.back();
          out.pop_back();
          merged = true;
        } else {
          ++j;
        }
      }
  }
  if (out.size() > kMaxSearched) {
    PixelRect all;
    for (const auto& r : out) all = all.united(r);
    return {all};
  }
  while (out.size() > std::max<size_t>(maxRects, 1)) {
    size_t bi = 0, bj = 1;
    int64_t best = INT64_MAX;
    for (size_t i = 0; i < out.size(); ++i)
      for (size_t j = i + 1; j < out.size(); ++j)
        if (int64_t w = waste(out[i], out[j]); w < best) {
          best = w;
          bi = i;
          bj = j;
        }
    // bj is greater than bi, so moving the last element into bj cannot disturb the union just
    // stored.
    out[bi] = out[bi].united(out[bj]);
    out[bj] = out.back();
    out.pop_back();
  }
  return out;
}

Damage DamageTracker::update(std::vector<DrawnItem> items, int width, int height) {
  Damage damage;
  if (!valid_ || width != width_ || height != height_) {
    damage.full = true;
  } else {
    std::unordered_map<const void*, size_t> lastIndex;
    lastIndex.reserve(last_.size());
    // With duplicate keys emplace keeps the first index; later duplicates stay unmatched and count
    // as damage.
    for (size_t j = 0; j < last_.size(); ++j) lastIndex.emplace(last_[j].key, j);

    std::vector<PixelRect> rects;
    std::vector<char> kept(last_.size(), 0);
    std::vector<size_t> keptNew, keptLast;  // unchanged blits: index now, index before
    for (size_t i = 0; i < items.size(); ++i) {
      auto it = lastIndex.find(items[i].key);
      if (it != lastIndex.end() && !kept[it->second] && last_[it->second].look == items[i].look &&
          last_[it->second].bounds == items[i].bounds) {
        kept[it->second] = 1;
        keptNew.push_back(i);
        keptLast.push_back(it->second);
      } else {
        rects.push_back(items[i].bounds);
      }
    }
    // Unchanged blits whose order among each other changed restack what they overlap.
    std::vector<char> inOrder = longestIncreasing(keptLast);
    // keptLast lists old positions in the new order, so blits outside the increasing run are the
    // ones treated as moved.
    for (size_t k = 0; k < keptNew.size(); ++k)
      if (!inOrder[k]) {
        rects.push_back(items[keptNew[k]].bounds);
        kept[keptLast[k]] = 0;
      }
    for (size_t j = 0; j < last_.size(); ++j)
      if (!kept[j]) rects.push_back(last_[j].bounds);

    damage.rects = merge(std::move(rects), width, height, kMaxRects);
    int64_t area = 0;
    for (const auto& r : damage.rects) area += r.area();
    // Overlapping rectangles count twice here. On a 1000 x 500 output, more than 300000 pixels
    // makes the frame full.
    if (static_cast<double>(area) > kFullShare * static_cast<double>(width) * height) {
      damage.full = true;
      damage.rects.clear();
    }
  }
  // Stored after full frames too, or the next frame would have nothing valid to compare with.
  last_ = std::move(items);
  width_ = width;
  height_ = height;
  valid_ = true;
  return damage;
}

}  // namespace backend

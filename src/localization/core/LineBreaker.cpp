#include "localization/core/LineBreaker.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <set>

namespace localization::core {

LineBreaker::LineBreaker(std::string text, std::vector<size_t> cursors, std::vector<double> advances,
                         const std::vector<size_t>& opportunities)
    : text_(std::move(text)), cursors_(std::move(cursors)) {
  if (cursors_.size() < 2 || advances.size() + 1 != cursors_.size()) {
    // Without usable boundaries the whole text is one piece.
    cursors_ = {0, text_.size()};
    double total = 0;
    for (double a : advances) total += a;
    advances = {total};
  }
  prefix_.assign(advances.size() + 1, 0);
  for (size_t k = 0; k < advances.size(); ++k) prefix_[k + 1] = prefix_[k] + advances[k];
  for (size_t offset : opportunities) {
    auto at = std::lower_bound(cursors_.begin(), cursors_.end(), offset);
    const auto k = static_cast<size_t>(at - cursors_.begin());
    if (at != cursors_.end() && *at == offset && k > 0 && k + 1 < cursors_.size() &&
        (breakable_.empty() || breakable_.back() < k))
      breakable_.push_back(k);
  }
}

std::string_view LineBreaker::piece(size_t k) const {
  return std::string_view(text_).substr(cursors_[k], cursors_[k + 1] - cursors_[k]);
}

LineBreaker::Result LineBreaker::breakAt(double scale, double factor, int boxWidth, int widthMargin) const {
  const size_t n = prefix_.size() - 1;
  const auto width = [&](size_t from, size_t to) { return (prefix_[to] - prefix_[from]) * scale; };
  // The whole part, as the fit compares, kept in floating point: no width is too large for it.
  const auto overflows = [&](double w) { return std::trunc(w * factor) + widthMargin > boxWidth; };

  Result out;
  std::vector<bool> broken(n, false);      // the piece (a blank) becomes the break
  std::vector<bool> breakBefore(n, false);  // a break goes in before the piece
  // The lines before the current one: where each starts → where it ends, and their widths, so
  // that splitting one of them again costs a look-up, not a walk over the text.
  std::map<size_t, size_t> earlier;
  std::multiset<double> earlierWidths;
  const auto addLine = [&](size_t from, size_t to) {
    earlier[from] = to;
    earlierWidths.insert(width(from, to));
  };
  const auto widestEarlier = [&] { return earlierWidths.empty() ? 0.0 : *earlierWidths.rbegin(); };

  size_t lineStart = 0;
  std::vector<size_t> blanks;  // blanks not yet turned into breaks, in order
  for (size_t k = 0; k < n; ++k) {
    if (piece(k) == "\n") {
      addLine(lineStart, k);
      lineStart = k + 1;
    } else if (piece(k) == " ") {
      blanks.push_back(k);
    }
    if (!overflows(std::max(widestEarlier(), width(lineStart, k + 1)))) continue;
    ++out.lines;
    size_t at = k;
    if (blanks.empty()) {
      // The last opportunity on this line, if it leaves something on the line.
      auto next = std::upper_bound(breakable_.begin(), breakable_.end(), k);
      if (next != breakable_.begin() && *std::prev(next) > lineStart) {
        const size_t start = *std::prev(next);
        breakBefore[start] = true;
        addLine(lineStart, start);
        lineStart = start;
        continue;
      }
      out.lines += 1000;
    } else {
      at = blanks.back();
      blanks.pop_back();
    }
    if (broken[at] || piece(at) == "\n") continue;
    broken[at] = true;
    if (at >= lineStart) {
      addLine(lineStart, at);
      lineStart = at + 1;
    } else {
      auto line = std::prev(earlier.upper_bound(at));
      const size_t from = line->first, to = line->second;
      earlierWidths.erase(earlierWidths.find(width(from, to)));
      earlier.erase(line);
      addLine(from, at);
      addLine(at + 1, to);
    }
  }

  out.widest = std::max(widestEarlier(), width(lineStart, n));
  out.shownLines = static_cast<int>(earlier.size()) + 1;
  out.text.reserve(text_.size());
  for (size_t k = 0; k < n; ++k) {
    if (breakBefore[k]) out.text += '\n';
    out.text += broken[k] ? std::string_view("\n") : piece(k);
  }
  return out;
}

}  // namespace localization::core

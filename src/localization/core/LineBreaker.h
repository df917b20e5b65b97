#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace localization::core {

// The fitting's line breaker, on widths measured once. The text is rebuilt one piece (a
// user-perceived character) at a time; whenever the widest line gets wider than the box, the
// last blank so far (earlier lines included) becomes a line break. A text without blanks breaks
// instead before the last of its opportunities on the current line (see unspacedBreaks). Where
// neither is left, a break inside a word counts 1000 extra lines so that the fit goes on to a
// smaller size. Widths of lines are sums of the pieces' advances, scaled to the size being tried.
class LineBreaker {
 public:
  struct Result {
    std::string text;   // with the breaks
    int lines = 1;      // the count the fit compares with its line limit
    int shownLines = 1; // lines as laid out: breaks made plus those already in the text, plus 1
    double widest = 0;  // the widest line, scaled
  };

  // `cursors` are the piece boundaries in `text` (first 0, last text.size()); `advances` the
  // width of each piece at the size the scale of breakAt counts from; `opportunities` the byte
  // offsets where a text without blanks may break (those that are no piece boundary are ignored).
  LineBreaker(std::string text, std::vector<size_t> cursors, std::vector<double> advances,
              const std::vector<size_t>& opportunities = {});

  // Breaks for a box `boxWidth` wide, widths multiplied by `scale` and then by the field's
  // width factor `factor`, as the fit compares them (whole parts, plus the width margin).
  Result breakAt(double scale, double factor, int boxWidth, int widthMargin) const;

 private:
  std::string_view piece(size_t k) const;

  std::string text_;
  std::vector<size_t> cursors_;
  std::vector<double> prefix_;  // prefix_[k]: the summed advances of the pieces before k
  std::vector<size_t> breakable_;  // ascending piece indices a line may start with
};

}  // namespace localization::core

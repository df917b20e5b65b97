/*
 * Turns SVG path text into a flat list of absolute move, line, quadratic, cubic and close
 * commands. parseSvgPath() takes a command letter, then loops over its parameter sets while
 * another number follows, pulling values from a Reader that holds the read position and throws
 * SvgPathError on bad input. The current point, the subpath start and the last control points
 * carry over between segments, so relative values and smooth curves depend on what came before.
 * Arcs go through arcTo(), which appends cubics or a straight line.
 */
#include "runtime/symbols/SvgPath.h"

#include "runtime/symbols/SymbolReader.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>

namespace rt {
namespace {

using Op = PathCommand::Op;

bool isSeparator(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == ','; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
// The zero test matters: strchr() also finds the terminating NUL, so peek()'s end-of-data value
// would otherwise pass as a command.
bool isCommand(char c) { return c != 0 && std::strchr("MmLlHhVvCcSsQqTtAaZz", c) != nullptr; }

class Reader {
 public:
  explicit Reader(std::string_view s) : s_(s) {}

  bool atEnd() { skip(); return i_ >= s_.size(); }
  size_t pos() const { return i_; }
  char peek() { skip(); return i_ < s_.size() ? s_[i_] : 0; }
  char take() { return s_[i_++]; }
  bool atNumber() {
    char c = peek();
    return isDigit(c) || c == '-' || c == '+' || c == '.';
  }

  double number() {
    skip();
    size_t start = i_, j = i_;
    if (j < s_.size() && (s_[j] == '+' || s_[j] == '-')) ++j;
    // Counts digits on both sides of the point, so "5." and ".5" pass while "." and "-" fail.
    size_t digits = 0;
    while (j < s_.size() && isDigit(s_[j])) ++j, ++digits;
    // A second '.' ends the number: "-.5.5" is -0.5 then 0.5.
    if (j < s_.size() && s_[j] == '.') {
      ++j;
      while (j < s_.size() && isDigit(s_[j])) ++j, ++digits;
    }
    if (digits == 0) fail("expected a number", start);
    if (j < s_.size() && (s_[j] == 'e' || s_[j] == 'E')) {
      // The exponent counts only when a digit follows. In "2em" the number ends after the 2, and
      // i_ is left at the 'e' for the caller.
      size_t k = j + 1;
      if (k < s_.size() && (s_[k] == '+' || s_[k] == '-')) ++k;
      if (k < s_.size() && isDigit(s_[k])) {
        while (k < s_.size() && isDigit(s_[k])) ++k;
        j = k;
      }
    }
    size_t from = start + (s_[start] == '+' ? 1 : 0);  // from_chars takes no leading '+'
    double v = 0;
    auto res = std::from_chars(s_.data() + from, s_.data() + j, v);
    if (res.ec != std::errc() || res.ptr != s_.data() + j || std::fabs(v) > SymbolLimits::kMaxCoordinate)
      fail("number out of range", start);
    i_ = j;
    return v;
  }

  // Arc flags are single characters and need no separator: "a1 1 0 0010 10" is valid.
  bool flag() {
    skip();
    if (i_ < s_.size() && (s_[i_] == '0' || s_[i_] == '1')) return s_[i_++] == '1';
    fail("expected a flag (0 or 1)", i_);
  }

  [[noreturn]] void fail(const std::string& what, size_t at) const {
    std::string msg = what + " at position " + std::to_string(at);
    if (at < s_.size()) msg += ", near \"" + std::string(s_.substr(at, 8)) + "\"";
    else msg += " (end of data)";
    throw SvgPathError(msg, at);
  }

 private:
  void skip() {
    while (i_ < s_.size() && isSeparator(s_[i_])) ++i_;
  }

  std::string_view s_;
  size_t i_ = 0;
};

PathCommand command(Op op, std::initializer_list<double> values) {
  PathCommand c{op};
  size_t k = 0;
  for (double v : values) c.p[k++] = v;
  return c;
}

// Signed angle from u to v in radians, between -pi and pi, from cross and dot product; (1,0) to
// (0,1) gives pi/2. Neither vector needs unit length.
double vectorAngle(double ux, double uy, double vx, double vy) {
  return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
}

// Endpoint to centre parameterisation as in the SVG implementation notes, then one cubic per
// quarter turn or less (control distance 4/3 tan(delta/4) of the radius).
void arcTo(std::vector<PathCommand>& out, Point from, double rx, double ry, double rotationDeg, bool large,
           bool sweep, Point to) {
  if (from.x == to.x && from.y == to.y) return;
  rx = std::fabs(rx);
  ry = std::fabs(ry);
  if (rx == 0 || ry == 0) {
    out.push_back(command(Op::LineTo, {to.x, to.y}));
    return;
  }
  double phi = rotationDeg * M_PI / 180.0;
  double cs = std::cos(phi), sn = std::sin(phi);
  double dx2 = (from.x - to.x) / 2, dy2 = (from.y - to.y) / 2;
  double x1 = cs * dx2 + sn * dy2, y1 = -sn * dx2 + cs * dy2;
  double lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
  // Radii too small to span the endpoints grow by the same factor until they just do. From (0,0)
  // to (10,0) with radius 1, x1 is -5 and lambda 25, so both radii become 5 and the centre lands
  // midway.
  if (lambda > 1) {
    double s = std::sqrt(lambda);
    rx *= s;
    ry *= s;
  }
  double num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
  double den = rx * rx * y1 * y1 + ry * ry * x1 * x1;
  // For radii scaled up above, num comes out near zero and rounding can push it below; max() keeps
  // sqrt() from returning NaN.
  double coef = den == 0 ? 0 : std::sqrt(std::max(0.0, num / den));
  // Two ellipses fit the endpoints; the sign picks the centre that suits the two flags.
  if (large == sweep) coef = -coef;
  double cxp = coef * rx * y1 / ry, cyp = -coef * ry * x1 / rx;
  double cx = cs * cxp - sn * cyp + (from.x + to.x) / 2;
  double cy = sn * cxp + cs * cyp + (from.y + to.y) / 2;
  double ux = (x1 - cxp) / rx, uy = (y1 - cyp) / ry;
  double vx = (-x1 - cxp) / rx, vy = (-y1 - cyp) / ry;
  double theta = vectorAngle(1, 0, ux, uy);
  double delta = vectorAngle(ux, uy, vx, vy);
  // atan2 gives the shorter way round; the sweep flag fixes the direction. A delta of -90 degrees
  // with sweep set becomes 270.
  if (!sweep && delta > 0) delta -= 2 * M_PI;
  if (sweep && delta < 0) delta += 2 * M_PI;
  // Radii far below the distance overflow the scaling above; such an arc is drawn as the line
  // it looks like, and no NaN reaches the segment count.
  for (double v : {rx, ry, cx, cy, theta, delta})
    if (!std::isfinite(v)) {
      out.push_back(command(Op::LineTo, {to.x, to.y}));
      return;
    }

  // The small subtraction keeps a quarter turn that rounding made slightly too long from costing a
  // second segment; a half turn gives 2. max() covers a delta of zero.
  int segments = std::max(1, static_cast<int>(std::ceil(std::fabs(delta) / (M_PI / 2) - 1e-9)));
  double step = delta / segments;
  double k = 4.0 / 3.0 * std::tan(step / 4);
  auto map = [&](double x, double y) {
    return Point{cx + rx * cs * x - ry * sn * y, cy + rx * sn * x + ry * cs * y};
  };
  for (int i = 0; i < segments; ++i) {
    double a = theta + i * step, b = a + step;
    Point c1 = map(std::cos(a) - k * std::sin(a), std::sin(a) + k * std::cos(a));
    Point c2 = map(std::cos(b) + k * std::sin(b), std::sin(b) - k * std::cos(b));
    // The last piece ends on `to` itself, not on a computed point, so rounding leaves no gap
    // before the next segment.
    Point end = i + 1 == segments ? to : map(std::cos(b), std::sin(b));
    out.push_back(command(Op::CubicTo, {c1.x, c1.y, c2.x, c2.y, end.x, end.y}));
  }
}

}  // namespace

std::vector<PathCommand> parseSvgPath(std::string_view data) {
  std::vector<PathCommand> out;
  Reader in(data);
  Point cur, start;
  Point lastCubic, lastQuad;  // second control point of the previous C/S, control of the previous Q/T
  char prev = 0;              // upper-case letter of the previous segment
  bool closed = false;        // a Z was the last thing drawn

  while (!in.atEnd()) {
    size_t at = in.pos();
    char c = in.peek();
    if (!isCommand(c)) {
      if (std::isalpha(static_cast<unsigned char>(c))) in.fail(std::string("unknown command '") + c + "'", at);
      in.fail(out.empty() ? "path data must start with 'M' or 'm'" : "expected a command", at);
    }
    in.take();
    char op = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    bool rel = c != op;
    if (out.empty() && op != 'M') in.fail("path data must start with 'M' or 'm'", at);
    // "M0 0 L10 0 Z L5 5" yields a MoveTo 0 0 between the Close and the second LineTo. `cur` is
    // already the subpath start here, since Z put it back.
    if (closed && op != 'M' && op != 'Z') out.push_back(command(Op::MoveTo, {cur.x, cur.y}));
    closed = false;

    if (op == 'Z') {
      out.push_back(command(Op::Close, {}));
      cur = start;
      closed = true;
      prev = 'Z';
      continue;
    }

    bool first = true;
    do {
      const size_t segmentStart = out.size();
      // Taken anew for each parameter set: "l1 0 1 0" from the origin goes to x 1, then x 2.
      // Control points and end point of one segment share this offset.
      double ox = rel ? cur.x : 0, oy = rel ? cur.y : 0;
      switch (op) {
        case 'M': {
          // Each declarator is complete before the next begins, so x is read before y; as
          // arguments of one call the order would be open.
          double x = in.number() + ox, y = in.number() + oy;
          // Pairs after the first of a moveto are implicit linetos.
          out.push_back(command(first ? Op::MoveTo : Op::LineTo, {x, y}));
          cur = {x, y};
          if (first) start = cur;
          break;
        }
        case 'L': {
          double x = in.number() + ox, y = in.number() + oy;
          out.push_back(command(Op::LineTo, {x, y}));
          cur = {x, y};
          break;
        }
        case 'H': {
          double x = in.number() + ox;
          out.push_back(command(Op::LineTo, {x, cur.y}));
          cur.x = x;
          break;
        }
        case 'V': {
          double y = in.number() + oy;
          out.push_back(command(Op::LineTo, {cur.x, y}));
          cur.y = y;
          break;
        }
        case 'C':
        case 'S': {
          Point c1;
          if (op == 'C') {
            c1.x = in.number() + ox;
            c1.y = in.number() + oy;
          } else {
            // Mirrors the previous second control point through the current point: cur (10,0) and
            // lastCubic (8,3) give (12,-3). After another kind of segment the control point is
            // `cur` itself.
            c1 = (prev == 'C' || prev == 'S') ? Point{2 * cur.x - lastCubic.x, 2 * cur.y - lastCubic.y} : cur;
          }
          double c2x = in.number() + ox, c2y = in.number() + oy;
          double x = in.number() + ox, y = in.number() + oy;
          out.push_back(command(Op::CubicTo, {c1.x, c1.y, c2x, c2y, x, y}));
          lastCubic = {c2x, c2y};
          cur = {x, y};
          break;
        }
        case 'Q':
        case 'T': {
          Point q;
          if (op == 'Q') {
            q.x = in.number() + ox;
            q.y = in.number() + oy;
          } else {
            q = (prev == 'Q' || prev == 'T') ? Point{2 * cur.x - lastQuad.x, 2 * cur.y - lastQuad.y} : cur;
          }
          double x = in.number() + ox, y = in.number() + oy;
          out.push_back(command(Op::QuadTo, {q.x, q.y, x, y}));
          // Stored for a T as well, so a run of T segments keeps mirroring the computed control
          // point.
          lastQuad = q;
          cur = {x, y};
          break;
        }
        case 'A': {
          double rx = in.number(), ry = in.number(), rot = in.number();
          bool large = in.flag(), sweep = in.flag();
          double x = in.number() + ox, y = in.number() + oy;
          arcTo(out, cur, rx, ry, rot, large, sweep, {x, y});
          cur = {x, y};
          break;
        }
      }
      // Relative steps within the limit can still add up beyond it.
      for (const PathCommand* c = out.data() + segmentStart; c != out.data() + out.size(); ++c)
        for (double v : c->p)
          if (!std::isfinite(v) || std::fabs(v) > SymbolLimits::kMaxCoordinate) in.fail("coordinate out of range", at);
      prev = op == 'M' ? 'L' : op;
      first = false;
    } while (in.atNumber());
  }
  return out;
}

}  // namespace rt

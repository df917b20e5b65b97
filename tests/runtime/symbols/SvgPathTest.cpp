#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "runtime/symbols/SvgPath.h"

namespace rt {
namespace {

// Commands as "M10,20 L15,25 C... Q... Z", coordinates rounded to 3 decimals.
std::string describe(const std::vector<PathCommand>& path) {
  auto num = [](double v) {
    double r = std::round(v * 1000) / 1000;
    if (r == 0) r = 0;  // no "-0"
    std::ostringstream s;
    s << r;
    return s.str();
  };
  std::string out;
  for (const auto& c : path) {
    if (!out.empty()) out += ' ';
    int pairs = 0;
    switch (c.op) {
      case PathCommand::Op::MoveTo: out += 'M'; pairs = 1; break;
      case PathCommand::Op::LineTo: out += 'L'; pairs = 1; break;
      case PathCommand::Op::QuadTo: out += 'Q'; pairs = 2; break;
      case PathCommand::Op::CubicTo: out += 'C'; pairs = 3; break;
      case PathCommand::Op::Close: out += 'Z'; break;
    }
    for (int i = 0; i < pairs; ++i) out += (i ? " " : "") + num(c.p[2 * i]) + "," + num(c.p[2 * i + 1]);
  }
  return out;
}

struct PathCase {
  const char* data;
  const char* expected;
};

// Arc control points use k = 4/3 tan(pi/8) = 0.5523 of the radius per quarter turn.
const PathCase kPaths[] = {
    {"M10 20 l5 5 h10 v-5 H0 V0 z", "M10,20 L15,25 L25,25 L25,20 L0,20 L0,0 Z"},
    {"M0,0 10,0 10,10", "M0,0 L10,0 L10,10"},
    {"m1 1 2 2 l1-1", "M1,1 L3,3 L4,2"},
    {"M-.5.5 1e-3-2E1", "M-0.5,0.5 L0.001,-20"},
    {"M+1,+2L3e1,4.5e+1", "M1,2 L30,45"},
    {"M0 0 C10 0 20 10 20 20 S30 40 40 40", "M0,0 C10,0 20,10 20,20 C20,30 30,40 40,40"},
    {"M0 0 c10 0 20 10 20 20 s10 20 20 20", "M0,0 C10,0 20,10 20,20 C20,30 30,40 40,40"},
    {"M5 5 S10 10 20 20", "M5,5 C5,5 10,10 20,20"},
    {"M0 0 Q10 10 20 0 T40 0 t20 0", "M0,0 Q10,10 20,0 Q30,-10 40,0 Q50,10 60,0"},
    {"M0 0 L10 0 T20 10", "M0,0 L10,0 Q10,0 20,10"},
    {"M0 0 C1 1 2 2 3 3 T9 9", "M0,0 C1,1 2,2 3,3 Q3,3 9,9"},
    {"M10 10 h10 z l0 5", "M10,10 L20,10 Z M10,10 L10,15"},
    {"M0 0 L5 5 Z M1 1 L2 2", "M0,0 L5,5 Z M1,1 L2,2"},
    // Half circle above the chord (positive sweep is clockwise on screen, y down).
    {"M0 0 A10 10 0 0 1 20 0", "M0,0 C0,-5.523 4.477,-10 10,-10 C15.523,-10 20,-5.523 20,0"},
    // Radii too small for the chord are scaled up to fit: the same half circle.
    {"M0 0 A1 1 0 0 1 20 0", "M0,0 C0,-5.523 4.477,-10 10,-10 C15.523,-10 20,-5.523 20,0"},
    // Relative, negative sweep, flags and number written together.
    {"M10 10 a10 10 0 0020 0", "M10,10 C10,15.523 14.477,20 20,20 C25.523,20 30,15.523 30,10"},
    // Large arc: three quarters round the centre (10,0).
    {"M0 0 A10 10 0 1 1 10 10",
     "M0,0 C0,-5.523 4.477,-10 10,-10 C15.523,-10 20,-5.523 20,0 C20,5.523 15.523,10 10,10"},
    // Ellipse turned 90 degrees: its 20 radius runs down the chord, the 10 radius bulges to +x.
    {"M0 0 A20 10 90 0 1 0 40", "M0,0 C5.523,0 10,8.954 10,20 C10,31.046 5.523,40 0,40"},
    {"M0 0 A0 5 0 0 1 10 0", "M0,0 L10,0"},
    {"M5 5 A5 5 0 0 1 5 5 L6 6", "M5,5 L6,6"},
};

TEST(SvgPath, ParsesCommandsToAbsolutePoints) {
  for (const auto& c : kPaths) {
    SCOPED_TRACE(c.data);
    EXPECT_EQ(describe(parseSvgPath(c.data)), c.expected);
  }
}

TEST(SvgPath, ArcSegmentsStayOnTheCircle) {
  // The control distance 4/3 tan(delta/4) puts each cubic's midpoint exactly on the circle, so a
  // wrong centre, sweep or segment order shows up here.
  auto path = parseSvgPath("M0 0 A10 10 0 1 1 10 10");
  ASSERT_EQ(path.size(), 4u);
  Point from{0, 0};
  for (size_t i = 1; i < path.size(); ++i) {
    const double* p = path[i].p;
    double mx = 0.125 * from.x + 0.375 * p[0] + 0.375 * p[2] + 0.125 * p[4];
    double my = 0.125 * from.y + 0.375 * p[1] + 0.375 * p[3] + 0.125 * p[5];
    EXPECT_NEAR(std::hypot(mx - 10, my - 0), 10, 1e-9) << "segment " << i;
    from = {p[4], p[5]};
  }
}

struct BadPath {
  const char* data;
  size_t position;
  const char* message;
};

const BadPath kBadPaths[] = {
    {"M10 x", 4, "expected a number at position 4, near \"x\""},
    {"L10 10", 0, "path data must start with 'M' or 'm' at position 0, near \"L10 10\""},
    {"10 10", 0, "path data must start with 'M' or 'm' at position 0, near \"10 10\""},
    {"M0 0 Q1 2 3", 11, "expected a number at position 11 (end of data)"},
    {"M0 0 A1 1 0 2 1 5 5", 12, "expected a flag (0 or 1) at position 12, near \"2 1 5 5\""},
    {"M0 0 K3", 5, "unknown command 'K' at position 5, near \"K3\""},
    {"M0 0 Z 5", 7, "expected a command at position 7, near \"5\""},
    {"M0 0 L.e5 1", 6, "expected a number at position 6, near \".e5 1\""},
    {"M1e999 0", 1, "number out of range at position 1, near \"1e999 0\""},
};

TEST(SvgPath, ErrorsNameTheOffendingPosition) {
  for (const auto& c : kBadPaths) {
    SCOPED_TRACE(c.data);
    try {
      parseSvgPath(c.data);
      ADD_FAILURE() << "no error";
    } catch (const SvgPathError& e) {
      EXPECT_EQ(e.position(), c.position);
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

}  // namespace
}  // namespace rt

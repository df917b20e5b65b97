// SVG path data of the art: every point that comes out is finite and within the limits.
#include <cmath>

#include "FuzzSupport.h"
#include "runtime/symbols/SvgPath.h"
#include "runtime/symbols/SymbolReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    for (const rt::PathCommand& c : rt::parseSvgPath(fuzz::bytes(data, size)))
      for (double v : c.p)
        fuzz::require(std::isfinite(v) && std::fabs(v) <= 4 * rt::SymbolLimits::kMaxCoordinate,
                      "path points are finite and near the coordinate limit");
  } catch (const rt::SvgPathError& e) {
    fuzz::require(e.position() <= size, "an error points into the data");
  }
  return 0;
}

#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/VectorArt.h"

namespace rt {

// Malformed path data; `position` is the 0-based offset of the offending character.
class SvgPathError : public std::runtime_error {
 public:
  SvgPathError(const std::string& what, size_t position) : std::runtime_error(what), position_(position) {}
  size_t position() const { return position_; }

 private:
  size_t position_;
};

// Parses SVG path data into absolute commands. Quadratic segments stay quadratic; elliptical arcs
// become cubic curves of at most 90 degrees each. A drawing command right after a close starts
// its subpath with an explicit MoveTo, so consumers need not know the close-path rule.
std::vector<PathCommand> parseSvgPath(std::string_view data);

}  // namespace rt

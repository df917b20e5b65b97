#pragma once

#include <initializer_list>
#include <string_view>

namespace rt {

class Clip;

// Places the named children of `parent`, given in their left-to-right reading order, on the
// places they take together: from the left in that order, or from the right in a language that
// reads right to left. The set of places never changes, so calling it again for either direction
// is always right. Missing children are left out.
void placeInReadingOrder(Clip& parent, std::initializer_list<std::string_view> leftToRight, bool rightToLeft);

}  // namespace rt

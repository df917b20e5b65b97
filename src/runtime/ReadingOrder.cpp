/*
 * Collects the x positions the named children hold now, sorts them and deals them back out, so
 * only who stands where changes.
 */
#include "runtime/ReadingOrder.h"

#include <algorithm>
#include <vector>

#include "runtime/Clip.h"

namespace rt {

void placeInReadingOrder(Clip& parent, std::initializer_list<std::string_view> leftToRight, bool rightToLeft) {
  std::vector<DisplayObject*> children;
  std::vector<double> places;
  for (std::string_view name : leftToRight)
    if (DisplayObject* child = parent.getChildByName(name)) {
      children.push_back(child);
      places.push_back(child->x());
    }
  std::sort(places.begin(), places.end());
  // Places 10, 50, 90 become 90, 50, 10: the first name lands rightmost.
  if (rightToLeft) std::reverse(places.begin(), places.end());
  for (size_t i = 0; i < children.size(); ++i) children[i]->setX(places[i]);
}

}  // namespace rt

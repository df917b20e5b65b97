#include "runtime/Shape.h"

namespace rt {

DisplayObject* Shape::pointerTarget(Point local) {
  // Shapes are not interactive on their own; the caller substitutes the holding clip.
  if (!visible()) return nullptr;
  return hitsContent(local) ? this : nullptr;
}

}  // namespace rt

#pragma once

namespace gameplay {

// How a rubbing tool feels on the dirt: soapy tools build lather, wet ones splash and rinse it,
// dry ones (dusters, dryers, towels, the puff) leave only the trail of the finger.
enum class RubFeel { Lather, Water, Dry };

}  // namespace gameplay

#pragma once

#include "runtime/symbols/SymbolLibrary.h"

// The small praise words the level art places; each writes its word into its text field `txt`
// on its first frame.
namespace gameplay::praise {

void registerClasses(rt::SymbolLibrary& library);

}  // namespace gameplay::praise

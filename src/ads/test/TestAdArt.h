#pragma once

#include <vector>

#include "runtime/symbols/SymbolLibrary.h"

namespace ads::test {

// The clip classes the test networks draw, with the buttons and fields they drive.
std::vector<rt::SymbolExpectation> expectations();

}  // namespace ads::test

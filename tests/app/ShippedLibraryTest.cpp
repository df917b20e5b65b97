#include <gtest/gtest.h>

#include "app/LibraryCheck.h"

namespace {

// The art the game ships must hold every clip, frame, label, child, text field and cue that the
// code relies on; the program refuses to start otherwise.
TEST(ShippedLibrary, MeetsEveryExpectationOfTheCode) {
  rt::SymbolLibrary library;
  auto problems = app::loadAndCheckLibrary(library, std::filesystem::path(SUDSY_ASSETS_DIR) / "symbols");
  std::string all;
  for (const auto& p : problems) all += p + "\n";
  EXPECT_TRUE(problems.empty()) << all;
  EXPECT_TRUE(library.has("GameRoot"));
}

}  // namespace

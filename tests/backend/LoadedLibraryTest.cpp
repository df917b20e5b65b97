#include <gtest/gtest.h>

#include <cmath>

#include "backend/LoadedLibrary.h"

namespace backend {
namespace {

// The sound and the HTTP client go without their library when it cannot be loaded: what they
// then say must name the library and what is missing of it.
TEST(LoadedLibrary, TellsWhatIsMissingAndKeepsTheFirstFault) {
  LoadedLibrary absent("libsudsy-absent.so.0");
  double (*cosine)(double) = &::cos;
  EXPECT_FALSE(absent.resolve("cos", cosine));
  EXPECT_EQ(cosine, nullptr);
  EXPECT_FALSE(absent.ok());
  EXPECT_EQ(absent.error().rfind("cannot load libsudsy-absent.so.0", 0), 0u) << absent.error();

  LoadedLibrary math("libm.so.6");
  ASSERT_TRUE(math.resolve("cos", cosine)) << math.error();
  EXPECT_DOUBLE_EQ(cosine(0), 1.0);
  EXPECT_TRUE(math.ok());
  void (*none)() = nullptr;
  EXPECT_FALSE(math.resolve("sudsy_no_such_function", none));
  EXPECT_FALSE(math.resolve("sudsy_another_missing", none));
  math.fail("a later fault");
  EXPECT_EQ(math.error(), "libm.so.6 has no sudsy_no_such_function");
}

}  // namespace
}  // namespace backend

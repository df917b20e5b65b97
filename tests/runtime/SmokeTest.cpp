/*
 * Builds a runtime from empty arguments and checks that its stage is 1280 wide.
 */
#include <gtest/gtest.h>
#include "runtime/Runtime.h"
TEST(Smoke, Builds) { rt::Runtime r({}, {}); EXPECT_EQ(r.stage().stageWidth(), 1280); }

#include "crosspromo/CrossPromotionService.h"

#include <gtest/gtest.h>

#include "crosspromo/LumiVex.h"
#include "runtime/Trace.h"

using crosspromo::LumiVex;

namespace {

// A platform that gives the library nothing (no storage, no network): start-up goes on, and
// nothing the game calls later fails.
TEST(CrossPromotionService, StartsWithoutThePlatformServicesAndStaysQuiet) {
  rt::Runtime runtime{rt::RuntimeConfig{}, rt::RuntimeServices{}};
  rt::TraceCapture trace;
  auto service = crosspromo::CrossPromotionService::make(runtime);
  EXPECT_NO_THROW(service->init("7c1e4b9a2f6d8e3c5a0b9f1d4e7c2a6b"));
  EXPECT_TRUE(trace.contains("[lumivex] init"));
  rt::Clip host;
  EXPECT_NO_THROW(service->showMoreGamesApp(host));
  EXPECT_NO_THROW(LumiVex::show({}));
  EXPECT_FALSE(LumiVex::hide());
  runtime.app().networkChange();
  runtime.app().keyDown(rt::Key::Menu);
  runtime.advance(rt::Millis(7000));
  EXPECT_EQ(&service->DISPACHER(), &LumiVex::DISPACHER());
  LumiVex::release();
}

}  // namespace

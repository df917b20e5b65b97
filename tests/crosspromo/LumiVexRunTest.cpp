#include "ClientFixture.h"

namespace crosspromotest {
namespace {

using crosspromo::LumiVex;

// The library's class-wide state belongs to the run: a new runtime starts it fresh without
// release(), and the runtime that closes ends its listeners and requests.
TEST_F(ClientTest, ANewRuntimeStartsTheLibraryFreshWithoutRelease) {
  init();
  settle();
  ASSERT_TRUE(LumiVex::inited());
  ASSERT_GT(LumiVex::master_id(), 0);
  ASSERT_TRUE(LumiVex::moreGamesEnable);
  runtime->app().networkChange();
  EXPECT_EQ(LumiVex::testEventText, "[NTWORK EVENT]:");
  EXPECT_TRUE(runtime->app().hasEventListener(rt::KeyboardEvent::KEY_DOWN));

  // A request in flight when the run ends goes with it.
  LumiVex::requestCampaign();
  panel = nullptr;
  runtime.reset();
  makeRuntime();
  EXPECT_FALSE(LumiVex::inited());
  EXPECT_EQ(LumiVex::master_id(), 0);
  EXPECT_EQ(LumiVex::getAuthLoaded(), 0);
  EXPECT_FALSE(LumiVex::moreGamesEnable);
  EXPECT_EQ(LumiVex::testEventText, "");
  EXPECT_EQ(LumiVex::moreGamesApp(), nullptr);
  EXPECT_FALSE(runtime->app().hasEventListener(rt::KeyboardEvent::KEY_DOWN));

  // The new run registers again as the same installation.
  server().mark();
  init();
  settle();
  EXPECT_TRUE(LumiVex::inited());
  EXPECT_TRUE(LumiVex::moreGamesEnable);
  // The old run's campaign request may still reach the server after the mark: only auths count.
  std::vector<std::string> auths;
  for (const std::string& target : server().targets())
    if (target.find("r=getAuth") != std::string::npos) auths.push_back(target);
  ASSERT_EQ(auths.size(), 1u);
  EXPECT_NE(auths[0].find("install=false"), std::string::npos) << auths[0];
}

}  // namespace
}  // namespace crosspromotest

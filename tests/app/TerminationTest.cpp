/*
 * Checks that TerminationWatch hands a first signal to its handler and restores the earlier signal
 * handling when it goes. It ends the process itself, with 128 plus the signal number, when the
 * grace runs out, a second signal comes or no handler is set. Those endings are tested in child
 * processes.
 */
#include "app/Termination.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <future>

namespace app {
namespace {

using namespace std::chrono_literals;

TEST(Termination, EachSignalReachesTheHandlerOnceAndTheWatchEndsQuietly) {
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(sig);
    // Declared outside the block so that it outlives the watch, whose handler refers to it.
    std::promise<int> seen;
    {
      TerminationWatch watch(10s);
      // set_value throws when called twice, so a repeated call would not go unnoticed.
      watch.onSignal([&seen](int s) { seen.set_value(s); });
      ASSERT_EQ(::raise(sig), 0);
      auto got = seen.get_future();
      ASSERT_EQ(got.wait_for(5s), std::future_status::ready);
      EXPECT_EQ(got.get(), sig);
      EXPECT_EQ(watch.signal(), sig);
    }  // ended within the grace: the process lives on
  }
  // The handlers before the watch are back.
  struct sigaction now {};
  ::sigaction(SIGTERM, nullptr, &now);
  EXPECT_EQ(now.sa_handler, SIG_DFL);
}

// A main thread stuck in one long frame never reaches the posted exit.
TEST(TerminationDeathTest, AGameStuckInAFrameIsEndedAfterTheGrace) {
  // The threadsafe style runs the test binary afresh for the child instead of relying on a bare
  // fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        TerminationWatch watch(200ms);
        watch.onSignal([](int) {});
        ::raise(SIGTERM);
        for (;;) ::pause();
      },
      ::testing::ExitedWithCode(128 + SIGTERM), "did not end within 200 ms of SIGTERM");
}

TEST(TerminationDeathTest, ASecondSignalEndsAtOnce) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // With a grace of one hour, only the second signal can explain a prompt exit, here with 128 + 2
  // = 130.
  EXPECT_EXIT(
      {
        TerminationWatch watch(1h);
        watch.onSignal([](int) {});
        ::raise(SIGINT);
        ::raise(SIGINT);
        for (;;) ::pause();
      },
      ::testing::ExitedWithCode(128 + SIGINT), "SIGINT again");
}

TEST(TerminationDeathTest, WithNothingToWindDownASignalEndsAtOnce) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        TerminationWatch watch(1h);
        ::raise(SIGTERM);
        for (;;) ::pause();
      },
      ::testing::ExitedWithCode(128 + SIGTERM), "");
}

}  // namespace
}  // namespace app

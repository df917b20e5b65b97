/*
 * Tests an opener that holds back addresses until a gate lets them through. The fixture's gate
 * counts each request and stores the continuation, so a test decides when, or whether, the address
 * goes on to the recording opener. What the recorder has seen then shows what really opened.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "runtime/net/GatedUrlOpener.h"
#include "runtime/net/RecordingUrlOpener.h"

namespace {

// The gate a test drives: it remembers the last continuation and runs it when told to.
struct GateFixture : ::testing::Test {
  std::unique_ptr<rt::UrlOpener> inner = std::make_unique<rt::RecordingUrlOpener>();
  // The recorder stays owned by `inner`, so it can be read after `urls` is destroyed. `inner` must
  // be declared first, since this reference and `urls` are both built from it.
  rt::RecordingUrlOpener& recorded = static_cast<rt::RecordingUrlOpener&>(*inner);
  std::unique_ptr<rt::GatedUrlOpener> urls = std::make_unique<rt::GatedUrlOpener>(inner);
  std::function<void()> pending;
  int asked = 0;
  void SetUp() override {
    urls->setGate([this](std::function<void()> passed) {
      ++asked;
      pending = std::move(passed);
    });
  }
};

TEST_F(GateFixture, AnAddressOpensOnlyOnceTheGateIsPassed) {
  urls->open("https://a.example/");
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(recorded.opened().empty()) << "nothing opens while the gate is up";
  pending();
  EXPECT_EQ(recorded.opened(), std::vector<std::string>{"https://a.example/"});

  // A gate that is dismissed never runs its continuation: the next open asks again.
  pending = nullptr;
  urls->open("https://b.example/");
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(recorded.opened().size(), 1u);
}

TEST_F(GateFixture, ACallerThatPassedTheGateIsNotAskedAgain) {
  // Both opens run inside one pass, so neither reaches the gate and `asked` stays 0.
  urls->runPassed([this] {
    urls->open("market://details?id=x");
    urls->open("https://c.example/");
  });
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(recorded.opened().size(), 2u);
  urls->open("https://d.example/");
  EXPECT_EQ(asked, 1) << "the pass is held only while the caller runs";
}

TEST_F(GateFixture, APassThatComesAfterTheOpenerIsGoneOpensNothing) {
  urls->open("https://a.example/");
  urls.reset();
  // The continuation outlives the opener it came from, and must cope with that by doing nothing.
  pending();
  EXPECT_TRUE(recorded.opened().empty());
}

TEST(GatedUrlOpener, WithoutAGateEveryAddressOpensAtOnce) {
  std::unique_ptr<rt::UrlOpener> inner = std::make_unique<rt::RecordingUrlOpener>();
  rt::GatedUrlOpener urls(inner);
  urls.open("https://a.example/");
  EXPECT_EQ(static_cast<rt::RecordingUrlOpener&>(*inner).opened().size(), 1u);
}

}  // namespace

/*
 * Checks that run-wide state belongs to one Runtime: each has its own Context with slots found by
 * type, and the newest living Runtime supplies the current one. A RunWide reads and writes through
 * the current context unless in() names another. Helper objects append their names to a shared log
 * when destroyed, so the order of teardown can be compared as a list of strings. That log must
 * outlive the runtime holding them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/Context.h"
#include "runtime/Runtime.h"

namespace {

struct Counter {
  int value = 0;
};

struct CountKey;
rt::RunWide<int, CountKey> count{3};

// Notes when it goes.
struct Witness {
  Witness(std::vector<std::string>& log, std::string name) : log(log), name(std::move(name)) {}
  ~Witness() { log.push_back(name); }
  std::vector<std::string>& log;
  std::string name;
};
// A type apart from Second because slots are found by type; two plain Witness values would compete
// for one slot.
struct First : Witness {
  using Witness::Witness;
};
struct Second : Witness {
  using Witness::Witness;
};

class NotedHttp : public rt::HttpClient {
 public:
  explicit NotedHttp(std::vector<std::string>& log) : log_(log) {}
  ~NotedHttp() override { log_.push_back("http"); }
  rt::RequestId get(const std::string&, size_t, rt::HttpHandler) override { return 0; }
  rt::RequestId post(const std::string&, const Fields&, size_t, rt::HttpHandler) override { return 0; }
  void cancel(rt::RequestId) override {}

 private:
  std::vector<std::string>& log_;
};

TEST(Context, EachRuntimeStartsFreshAndTheNewestIsCurrent) {
  {
    rt::Runtime a({}, {});
    EXPECT_EQ(&rt::Context::current(), &a.context());
    a.context().get<Counter>().value = 5;
    count = 7;
    EXPECT_EQ(count.in(a.context()), 7);
    {
      rt::Runtime b({}, {});
      EXPECT_EQ(&rt::Context::current(), &b.context());
      EXPECT_EQ(b.context().get<Counter>().value, 0);
      EXPECT_EQ(count, 3);
      // Writing 7 went to a's context alone, so b starts at the initial 3 while a keeps its value.
      EXPECT_EQ(count.in(a.context()), 7);
    }
    EXPECT_EQ(&rt::Context::current(), &a.context());
    EXPECT_EQ(a.context().get<Counter>().value, 5);
    EXPECT_EQ(count, 7);
  }
  rt::Runtime later({}, {});
  // find leaves an empty slot empty, whereas get would have made a Counter here.
  EXPECT_EQ(later.context().find<Counter>(), nullptr);
  EXPECT_EQ(count, 3);
}

TEST(Context, ARunsValuesGoNewestFirstWhileItsServicesStillWork) {
  std::vector<std::string> log;
  {
    rt::RuntimeServices s;
    s.http = std::make_unique<NotedHttp>(log);
    rt::Runtime runtime({}, std::move(s));
    runtime.context().get<First>(log, "first");
    runtime.context().get<Second>(log, "second");
    // The slot is already filled, so get returns the existing object and the new arguments go
    // unused.
    EXPECT_EQ(runtime.context().get<First>(log, "ignored").name, "first");
  }
  EXPECT_EQ(log, (std::vector<std::string>{"second", "first", "http"}));
}

TEST(Context, SetReplacesAndEmptiesASlot) {
  std::vector<std::string> log;
  rt::Runtime runtime({}, {});
  runtime.context().set(std::make_shared<First>(log, "one"));
  runtime.context().set(std::make_shared<First>(log, "two"));
  // The slot held the last owner of "one", so replacing it destroys that object at once.
  EXPECT_EQ(log, std::vector<std::string>{"one"});
  EXPECT_EQ(runtime.context().find<First>()->name, "two");
  runtime.context().set<First>(nullptr);
  EXPECT_EQ(runtime.context().find<First>(), nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"one", "two"}));
}

}  // namespace

/*
 * Pins down the order, lifetime and reach of event listeners, first on a bare EventDispatcher and
 * then on a small display tree where events bubble. Handlers append letters to a string, so one
 * comparison shows who ran, in what order and how often. A dispatch works from the listeners and
 * the ancestor chain as they stood when it began, so changes made by a handler count from the next
 * event. Listeners are removed either by type and id or through the Subscription returned when
 * they were added.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "CoreTestUtil.h"
#include "runtime/Runtime.h"
#include "runtime/Trace.h"

namespace rt {
namespace {

using namespace coretest;

TEST(EventDispatch, PriorityOrderWithRegistrationOrderForTies) {
  EventDispatcher d;
  std::string log;
  auto add = [&](const char* id, int priority) {
    // id is captured by value because the parameter is gone by the time the handler runs; log is
    // shared by reference.
    d.addEventListener("ping", id, [&log, id](Event&) { log += id; }, priority);
  };
  add("a", 0);
  add("b", 10);
  add("c", 5);
  add("d", 10);
  add("e", -1);
  add("f", 0);
  Event e("ping");
  d.dispatchEvent(e);
  // Priority 10 gives b then d, 5 gives c, 0 gives a then f, and -1 gives e: higher numbers run
  // first, ties in order of adding.
  EXPECT_EQ(log, "bdcafe");
}

TEST(EventDispatch, SameIdTwiceIsIgnoredWhateverItsPriorityOrHandler) {
  EventDispatcher d;
  std::string log;
  d.addEventListener("ping", "h", [&](Event&) { log += "first"; });
  d.addEventListener("ping", "h", [&](Event&) { log += "second"; }, 100);
  d.addEventListener("pong", "h", [&](Event&) { log += "pong"; });  // another type is another listener
  Event e("ping");
  d.dispatchEvent(e);
  EXPECT_EQ(log, "first");
  EXPECT_TRUE(d.removeEventListener("ping", "h"));
  // One removal empties "ping", so the ignored second add left no hidden entry behind.
  EXPECT_FALSE(d.hasEventListener("ping"));
  EXPECT_TRUE(d.hasEventListener("pong", "h"));
}

TEST(EventDispatch, ListenersAddedOrRemovedMeanwhileTakeEffectNextTime) {
  EventDispatcher d;
  std::string log;
  d.addEventListener("ping", "a", [&](Event&) {
    log += "a";
    // Even at priority 100 this misses the first dispatch. In the second it runs ahead of "a",
    // whose repeated add under the same id then does nothing.
    d.addEventListener("ping", "late", [&](Event&) { log += "L"; }, 100);
    d.removeEventListener("ping", "b");
  });
  d.addEventListener("ping", "b", [&](Event&) { log += "b"; });
  Event first("ping");
  d.dispatchEvent(first);
  log += "|";
  Event second("ping");
  d.dispatchEvent(second);
  // b is removed during the first dispatch yet still heard there, giving "ab"; the second hears
  // late and a, giving "La".
  EXPECT_EQ(log, "ab|La");
}

TEST(EventDispatch, ListenerRemovingItselfRunsOnce) {
  EventDispatcher d;
  int calls = 0;
  d.addEventListener("ping", "once", [&](Event&) {
    ++calls;
    d.removeEventListener("ping", "once");
  });
  for (int i = 0; i < 3; ++i) {
    Event e("ping");
    d.dispatchEvent(e);
  }
  EXPECT_EQ(calls, 1);
}

// A kept handle scopes its listener; a dropped one leaves it registered, as addEventListener always did.
TEST(EventDispatch, ASubscriptionRemovesItsListenerWhenItGoesAndOnlyThatOne) {
  EventDispatcher d;
  std::string log;
  auto ping = [&] {
    Event e("ping");
    d.dispatchEvent(e);
  };
  d.addEventListener("ping", "kept", [&](Event&) { log += "k"; });
  {
    Subscription scoped = d.addEventListener("ping", "scoped", [&](Event&) { log += "s"; });
    EXPECT_TRUE(scoped.active());
    ping();
    // A second add under a registered id is a no-op, and yields nothing to scope.
    Subscription again = d.addEventListener("ping", "kept", [&](Event&) { log += "x"; });
    EXPECT_FALSE(again.active());
  }
  log += "|";
  ping();
  // Inside the block both listeners run, "ks". Leaving it removes only "scoped": the inactive
  // second handle for "kept" owns nothing, so its end doesn't touch the first registration.
  EXPECT_EQ(log, "ks|k");
  EXPECT_FALSE(d.hasEventListener("ping", "scoped"));
  EXPECT_TRUE(d.hasEventListener("ping", "kept"));

  // Moved, it still owns the listener; reset removes it at once.
  Subscription outer;
  {
    Subscription inner = d.addEventListener("pong", "p", [](Event&) {});
    outer = std::move(inner);
  }
  EXPECT_TRUE(d.hasEventListener("pong", "p"));
  outer.reset();
  EXPECT_FALSE(d.hasEventListener("pong", "p"));
}

// Removed by its id and added again under it, the new listener is not the subscription's.
TEST(EventDispatch, ASubscriptionLeavesAListenerRegisteredAgainUnderItsId) {
  EventDispatcher d;
  Subscription first = d.addEventListener("ping", "h", [](Event&) {});
  EXPECT_TRUE(d.removeEventListener("ping", "h"));
  EXPECT_FALSE(first.active());
  d.addEventListener("ping", "h", [](Event&) {});
  first.reset();
  EXPECT_TRUE(d.hasEventListener("ping", "h"));
}

TEST(EventDispatch, ASubscriptionMayOutliveItsDispatcherAndMayEndDuringADispatch) {
  Subscription orphan;
  {
    EventDispatcher d;
    // The dispatcher dies at the end of this block, before its subscription, which must then
    // report inactive and accept a reset without reaching for it.
    orphan = d.addEventListener("ping", "h", [](Event&) {});
  }
  EXPECT_FALSE(orphan.active());
  orphan.reset();

  EventDispatcher d;
  std::string log;
  Subscription second;
  Subscription first = d.addEventListener("ping", "a", [&](Event&) {
    log += "a";
    // The handler ends its own subscription while running, then that of a listener still waiting
    // its turn. Both variables are captured by reference, so they must stay alive until the
    // dispatches are over.
    first.reset();
    second.reset();
  });
  second = d.addEventListener("ping", "b", [&](Event&) { log += "b"; });
  Event e1("ping");
  d.dispatchEvent(e1);
  Event e2("ping");
  d.dispatchEvent(e2);
  // As with removal by id, the listeners removed meanwhile still hear the dispatch under way.
  EXPECT_EQ(log, "ab");
  EXPECT_FALSE(d.hasEventListener("ping"));
}

// Two objects of one class can listen under one name: no id of theirs to build from an address.
TEST(EventDispatch, ListenersHeldOnlyByTheirSubscriptionsMayShareANameAndNoIdReachesThem) {
  EventDispatcher d;
  std::string log;
  Subscription a = d.listen("ping", "tick", [&](Event&) { log += "a"; });
  Subscription b = d.listen("ping", "tick", [&](Event&) { log += "b"; }, 5);
  EXPECT_FALSE(d.hasEventListener("ping", "tick"));
  EXPECT_FALSE(d.removeEventListener("ping", "tick"));
  d.addEventListener("ping", "tick", [&](Event&) { log += "i"; });
  EXPECT_TRUE(d.hasEventListener("ping"));
  Event e1("ping");
  d.dispatchEvent(e1);
  // b leads with priority 5; a and the listener added by id tie at 0 and keep their order of
  // adding.
  EXPECT_EQ(log, "bai");
  b.reset();
  EXPECT_TRUE(d.removeEventListener("ping", "tick"));
  Event e2("ping");
  d.dispatchEvent(e2);
  // With b reset and the id's listener removed, only a hears the second event, adding one letter
  // to "bai".
  EXPECT_EQ(log, "baia");
  a.reset();
  EXPECT_FALSE(d.hasEventListener("ping"));
}

TEST(EventDispatch, PreventDefaultIsReported) {
  EventDispatcher d;
  Event plain("key");
  EXPECT_TRUE(d.dispatchEvent(plain));
  d.addEventListener("key", "p", [](Event& e) { e.preventDefault(); });
  Event prevented("key");
  // dispatchEvent returns false once a listener has prevented the default, and true when none has,
  // even with no listeners at all.
  EXPECT_FALSE(d.dispatchEvent(prevented));
}

TEST(EventDispatch, ThrowingListenerIsTracedAndTheOthersStillRun) {
  TraceCapture trace;
  EventDispatcher d;
  std::string log;
  d.addEventListener("ping", "a", [&](Event&) { log += "a"; }, 2);
  // Priority 1 puts the throw between a at 2 and c at 0, so the c in the log proves that dispatch
  // went on past it.
  d.addEventListener("ping", "boom", [](Event&) { throw std::runtime_error("null clip"); }, 1);
  d.addEventListener("ping", "c", [&](Event&) { log += "c"; });
  Event e("ping");
  d.dispatchEvent(e);
  EXPECT_EQ(log, "ac");
  EXPECT_TRUE(trace.contains("boom (ping)")) << ::testing::PrintToString(trace.lines());
  EXPECT_TRUE(trace.contains("null clip"));
}

// root > mid > leaf, each with two listeners; events are logged as listener@currentTarget.
class BubblingTest : public ::testing::Test {
 protected:
  BubblingTest() {
    root = std::make_shared<Clip>();
    root->setName("root");
    mid = std::make_shared<Clip>();
    mid->setName("mid");
    leaf = boxClip("leaf", {0, 0, 10, 10});
    root->addChild(mid);
    mid->addChild(leaf);
    for (Clip* c : {leaf.get(), mid.get(), root.get()})
      for (const char* id : {"1", "2"}) listen(*c, id, [](Event&) {});
  }

  // Logs the first letter of the clip's name plus the id, such as "m1", and then runs extra. A "!"
  // marks a currentTarget other than the clip listened on. The clip is captured by reference, so
  // it must be alive whenever the handler runs.
  void listen(Clip& on, std::string id, std::function<void(Event&)> extra, int priority = 0) {
    on.addEventListener(
        "poke", id,
        [this, id, extra, &on](Event& e) {
          log += on.name().substr(0, 1) + id;
          if (e.currentTarget() != &on) log += "!";
          extra(e);
        },
        priority);
  }

  std::string poke(bool bubbles = true) {
    Event e("poke", bubbles);
    // Kept as a plain pointer because a handler may reset leaf during the dispatch; afterwards the
    // address is only compared, not followed.
    DisplayObject* target = leaf.get();
    target->dispatchEvent(e);
    EXPECT_EQ(e.target(), target);
    return log;
  }

  ClipPtr root, mid, leaf;
  std::string log;
};

TEST_F(BubblingTest, StopPropagationFinishesTheObjectStopImmediateEndsAtOnce) {
  // Each row names the stopping listener and the log expected. With m1, a plain stop still lets m2
  // run before root is skipped, while an immediate one ends the log at m1. The empty name matches
  // no listener and shows the full path.
  const struct {
    const char* who;  // the listener that stops
    bool immediate;
    const char* expected;
  } cases[] = {
      {"", false, "l1l2m1m2r1r2"},
      {"l1", false, "l1l2"},
      {"l1", true, "l1"},
      {"m1", false, "l1l2m1m2"},
      {"m1", true, "l1l2m1"},
      {"r2", true, "l1l2m1m2r1r2"},
  };
  for (const auto& c : cases) {
    // poke returns the whole log, so what the previous case wrote must go first.
    log.clear();
    for (Clip* o : {leaf.get(), mid.get(), root.get()})
      for (const char* id : {"1", "2"}) {
        // The old listener has to go first, since an add under a registered id is ignored.
        // Replacing 1 and then 2 leaves them in their original order.
        o->removeEventListener("poke", id);
        std::string me = o->name().substr(0, 1) + id;
        listen(*o, id, [me, c](Event& e) {
          if (me != c.who) return;
          if (c.immediate) e.stopImmediatePropagation();
          else e.stopPropagation();
        });
      }
    EXPECT_EQ(poke(), c.expected) << c.who << (c.immediate ? " immediate" : "");
  }
}

TEST_F(BubblingTest, NonBubblingEventStaysOnTheTarget) { EXPECT_EQ(poke(false), "l1l2"); }

TEST_F(BubblingTest, ChainIsFixedBeforeTheFirstListener) {
  auto elsewhere = std::make_shared<Clip>();
  elsewhere->setName("xelsewhere");
  elsewhere->addEventListener("poke", "x", [&](Event&) { log += "x"; });
  // The target leaves the tree and joins another one mid-dispatch; then the old tree lets go of
  // everything but the dispatch itself.
  listen(*leaf, "0", [&](Event&) {
    // Priority 1 runs this before l1 and l2, so the tree changes while most of the chain is still
    // to be visited.
    mid->removeChild(*leaf);
    elsewhere->addChild(leaf);
  }, 1);
  listen(*leaf, "1x", [&](Event&) {
    // Drops the remaining owners of leaf and mid outside the dispatch, which must keep both alive
    // until their listeners have run.
    elsewhere->removeChildren();
    leaf.reset();
    mid.reset();
    root->removeChildren();
  }, 1);
  // The event still climbs through the old parents mid and root, and no "x" appears, because the
  // new parent was not in the chain at the start.
  EXPECT_EQ(poke(), "l0l1xl1l2m1m2r1r2");
}

TEST_F(BubblingTest, TargetAndCurrentTargetWhileBubbling) {
  std::string seen;
  root->addEventListener("poke", "who", [&](Event& e) {
    // While root's listener runs, the target is still leaf and only currentTarget has moved up.
    seen = e.targetObject()->name() + "@" + static_cast<DisplayObject*>(e.currentTarget())->name();
  });
  poke();
  EXPECT_EQ(seen, "leaf@root");
  EXPECT_EQ(log.find('!'), std::string::npos) << log;
}

}  // namespace
}  // namespace rt

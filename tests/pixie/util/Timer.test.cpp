// Timers count in loops; the manager runs callbacks after counting every timer.
#include <gtest/gtest.h>

#include <string>

#include "pixie/PxG.h"
#include "pixie/system/frontEnds/SignalFrontEnd.h"
#include "pixie/util/PxTimer.h"
#include "pixie/util/PxTimerManager.h"
#include "runtime/Reflect.h"

using namespace pixie;
using rt::Ref;
using rt::Value;

namespace {

struct Timers : ::testing::Test {
  Ref<PxTimerManager> manager = rt::make<PxTimerManager>();
  void TearDown() override { manager->destroy(); }
  Ref<PxTimer> timer() { return rt::make<PxTimer>(manager); }
  bool inList(const Ref<PxTimer>& t) const {
    for (const auto& x : manager->_timers)
      if (x == t) return true;
    return false;
  }
};

}  // namespace

TEST_F(Timers, DefaultStartRunsOneSecondOnce) {
  auto t = timer();
  t->start();
  EXPECT_EQ(t->time, 1);
  EXPECT_EQ(t->loops, 1);
  manager->update(0.5);
  EXPECT_TRUE(inList(t));
  manager->update(0.5);
  EXPECT_TRUE(t->finished);
  EXPECT_FALSE(inList(t));
}

TEST_F(Timers, LoopsCallbacksAndLeftOverTime) {
  auto t = timer();
  std::string calls;
  int update = 0;
  t->start(0.5, [&](PxTimer& self) { calls += std::to_string(update) + (self.finished ? "F" : "") + (inList(t) ? "" : "-") + ";"; }, 3);
  for (update = 1; update <= 6; ++update) manager->update(0.25);
  EXPECT_EQ(calls, "2;4;6F-;");
  EXPECT_EQ(t->get_elapsedLoops(), 3);
  EXPECT_EQ(t->get_elapsedTime(), 0);

  auto u = timer();
  int n = 0;
  u->start(1, [&](PxTimer&) { ++n; }, 2);
  manager->update(2.5);  // both loops in one update, one callback
  EXPECT_EQ(n, 1);
  EXPECT_EQ(u->get_elapsedLoops(), 2);
  EXPECT_DOUBLE_EQ(u->get_elapsedTime(), 0.5);

  auto neg = timer();
  neg->start(-2, nullptr, -3);
  EXPECT_EQ(neg->time, 2);
  EXPECT_EQ(neg->loops, 3);
  auto lowest = timer();
  lowest->start(1, nullptr, INT32_MIN);  // no positive twin: the most loops an int holds
  EXPECT_EQ(lowest->loops, INT32_MAX);
  manager->update(1);
  EXPECT_EQ(lowest->get_loopsLeft(), INT32_MAX - 1);

  // Loops far shorter than the time passed (as a script may set) were
  // counted one by one for longer than the game has: they come at once.
  auto tiny = timer();
  tiny->start(1e-300, [&](PxTimer&) { ++n; }, 0);
  manager->update(1);
  EXPECT_EQ(tiny->get_elapsedLoops(), INT32_MAX);
  EXPECT_FALSE(tiny->finished);
  manager->update(1);  // its count stays at the largest
  EXPECT_EQ(tiny->get_elapsedLoops(), INT32_MAX);
  auto many = timer();
  many->start(1e-9, nullptr, 2000000000);
  manager->update(10);
  EXPECT_TRUE(many->finished);
  EXPECT_EQ(many->get_elapsedLoops(), 2000000000);
  auto dayLong = timer();
  dayLong->start(0.5, nullptr, 0);
  manager->update(86400.25);
  EXPECT_EQ(dayLong->get_elapsedLoops(), 172800);
  EXPECT_NEAR(dayLong->get_elapsedTime(), 0.25, 1e-6);
}

TEST_F(Timers, ZeroLengthTimers) {
  auto once = timer();
  int n = 0;
  once->start(0, [&](PxTimer&) { ++n; });
  EXPECT_EQ(once->get_progress(), 0);
  manager->update(0.016);
  EXPECT_EQ(n, 1);
  manager->update(0.016);
  EXPECT_EQ(n, 1);

  // Zero length and no end: one loop per update, never a hang.
  auto endless = timer();
  int m = 0;
  endless->start(0, [&](PxTimer&) { ++m; }, 0);
  manager->update(0.016);
  manager->update(0.016);
  EXPECT_EQ(m, 2);
  EXPECT_EQ(endless->get_elapsedLoops(), 2);
  EXPECT_FALSE(endless->finished);
}

TEST_F(Timers, CallbacksRunAfterCountingAndCancellationRules) {
  auto a = timer(), b = timer(), c = timer();
  std::string log;
  a->start(1, [&](PxTimer&) {
    log += "a";
    b->cancel();   // b completed this frame too: still called
    c->destroy();  // destroyed: its callback is gone
  });
  b->start(1, [&](PxTimer&) { log += "b"; });
  c->start(1, [&](PxTimer&) { log += "c"; });
  manager->update(1);
  EXPECT_EQ(log, "ab");

  // Restart from inside the finished timer's own callback.
  auto r = timer();
  int runs = 0;
  r->start(0.5, [&](PxTimer& self) {
    if (++runs == 1) self.reset();
  });
  manager->update(0.5);
  EXPECT_TRUE(inList(r));
  EXPECT_TRUE(r->active);
  manager->update(0.5);
  EXPECT_EQ(runs, 2);
  EXPECT_FALSE(inList(r));
}

TEST_F(Timers, PauseForEachAndRemoval) {
  auto p = timer();
  p->start(1);
  manager->update(0.4);
  p->active = false;
  manager->update(5);
  EXPECT_DOUBLE_EQ(p->get_elapsedTime(), 0.4);
  p->active = true;
  manager->update(0.6);
  EXPECT_TRUE(p->finished);

  auto t1 = timer(), t2 = timer(), t3 = timer();
  t1->start(10);
  t2->start(10);
  t3->start(10);
  std::vector<PxTimer*> seen;
  manager->forEach([&](const Ref<PxTimer>& t) {
    seen.push_back(t.get());
    if (t == t1) t->cancel();  // the last timer moves into its place and is skipped
  });
  EXPECT_EQ(seen, (std::vector<PxTimer*>{t1.get(), t2.get()}));
  EXPECT_EQ(manager->_timers.front(), t3);
}

TEST_F(Timers, CompleteAllAndStateSwitch) {
  auto a = timer();
  int calls = 0;
  a->start(1, [&](PxTimer&) { ++calls; }, 3);
  auto endless = timer();
  endless->start(1, nullptr, 0);
  auto paused = timer();
  int pausedCalls = 0;
  paused->start(1, [&](PxTimer& self) { ++pausedCalls; self.active = false; }, 5);
  manager->completeAll();
  EXPECT_EQ(calls, 3);
  EXPECT_TRUE(a->finished);
  EXPECT_EQ(pausedCalls, 1);  // it paused itself: completeAll stops there
  EXPECT_FALSE(endless->finished);

  // A state switch empties the list; a surviving timer started again is counted again.
  ASSERT_NE(PxG::signals, nullptr);
  auto survivor = timer();
  survivor->start(1);
  PxG::signals->preStateSwitch.dispatch();
  EXPECT_TRUE(manager->_timers.empty());
  survivor->start(1);
  EXPECT_TRUE(inList(survivor));
}

TEST_F(Timers, ByNameAccess) {
  auto t = timer();
  Value v(t);
  Value args[] = {Value(2.0)};
  rt::reflect::callMethod(v, "start", args);
  EXPECT_EQ(rt::reflect::getProperty(v, "loops").asInt(), 1);
  EXPECT_EQ(rt::reflect::getProperty(v, "timeLeft").toFloat(), 2.0);
  EXPECT_THROW(rt::reflect::setProperty(v, "timeLeft", Value(1)), rt::Exception);
}

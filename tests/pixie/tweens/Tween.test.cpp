// Tween base and manager: type flags, options, the step, the end of a cycle,
// loops, ping-pong, delays, chains, cancel, complete and the manager's pass.
#include <cmath>

#include "TweenSupport.h"
#include "pixie/PxG.h"
#include "pixie/system/frontEnds/SignalFrontEnd.h"
#include "pixie/tweens/misc/NumTween.h"
#include "runtime/Reflect.h"

using namespace tweentest;
using pixie::NumTween;

namespace {
// A number tween on the test's manager that records every value it reports.
rt::Ref<NumTween> numInto(PxTweenManager& m, std::vector<double>& out, double from, double to, double duration,
                          Value options = {}) {
  return m.num(from, to, duration, std::move(options), [&out](double v) { out.push_back(v); });
}
}  // namespace

TEST_F(TweenTest, TypeSetterAndOptionDefaults) {
  auto t = m->num(0, 1, 1);
  struct { int32_t in, stored; bool backward; } cases[] = {
      {0, 8, false}, {16, 17, true}, {2, 2, false}, {4 | 16, 20, true}, {1, 1, false}};
  for (auto c : cases) {
    EXPECT_EQ(t->set_type(c.in), c.stored);
    EXPECT_EQ(t->backward, c.backward) << c.in;
  }
  EXPECT_EQ(m->num(0, 1, 1)->type, PxTween::ONESHOT);

  // A record without a type gets ONESHOT written into it; delays are absolute.
  Value opts = rt::record({{"startDelay", Value(-0.5)}, {"loopDelay", Value(-2)}});
  auto d = m->num(0, 1, 1, opts);
  EXPECT_EQ(opts.get("type").toInt(), PxTween::ONESHOT);
  EXPECT_EQ(d->startDelay, 0.5);
  EXPECT_EQ(d->loopDelay, 2);
  EXPECT_EQ(d->_delayToUse, 0.5);

  // By name, the setter runs too.
  rt::reflect::setProperty(Value(t), "type", Value(16));
  EXPECT_EQ(t->type, 17);
  EXPECT_EQ(rt::reflect::getProperty(Value(&PxTween::staticClass()), "PINGPONG").toInt(), 4);
}

TEST_F(TweenTest, FirstAndLastStepsOfAOneShot) {
  std::vector<std::string> log;
  std::vector<double> values;
  Value opts = rt::record({{"onStart", logTo(log, "start")},
                           {"onUpdate", logTo(log, "update")},
                           {"onComplete", callback([&](PxTween* t) {
                              log.push_back("complete");
                              EXPECT_EQ(t->executions, 1);
                              EXPECT_TRUE(listed(rt::Ref<PxTween>(t)));  // still in its manager
                            })}});
  auto t = numInto(*m, values, 0, 100, 1, opts);
  step(0);  // elapsed 0: an update, but no start yet
  EXPECT_EQ(log, (std::vector<std::string>{"update"}));
  EXPECT_EQ(values.back(), 0);
  step(0.5);
  EXPECT_EQ(values.back(), 50);
  step(0.5);  // reaches the end: no update, then complete after the pass
  EXPECT_EQ(log, (std::vector<std::string>{"update", "start", "update", "complete"}));
  EXPECT_EQ(values.back(), 100);
  EXPECT_FALSE(listed(t));
  EXPECT_EQ(t->manager, nullptr);  // destroyed
}

TEST_F(TweenTest, SingleStepToTheEndStartsThenFinishes) {
  std::vector<std::string> log;
  auto t = m->num(0, 1, 1, rt::record({{"onStart", logTo(log, "start")}, {"onUpdate", logTo(log, "update")}}));
  t->set_type(PxTween::PERSIST);
  step(5);
  EXPECT_EQ(log, (std::vector<std::string>{"start"}));
  EXPECT_EQ(t->scale, 1);
  // PERSIST: stays listed, inactive, and can run again.
  EXPECT_TRUE(listed(t));
  EXPECT_FALSE(t->active);
  EXPECT_TRUE(t->finished);
  t->start();
  step(0.5);
  EXPECT_EQ(t->value, 0.5);
}

TEST_F(TweenTest, BackwardRunsFromEndToStart) {
  std::vector<double> values;
  numInto(*m, values, 0, 100, 1, rt::record({{"type", Value(PxTween::BACKWARD | PxTween::ONESHOT)}}));
  step(0);
  step(0.25);
  step(1);
  EXPECT_EQ(values, (std::vector<double>{100, 75, 0}));
}

TEST_F(TweenTest, StartDelayReportsTheStartValue) {
  std::vector<double> values;
  std::vector<std::string> log;
  numInto(*m, values, 10, 20, 1, rt::record({{"startDelay", Value(1)}, {"onStart", logTo(log, "start")}}));
  step(0.5, 2);  // at 1.0 the delay has run out exactly: no start yet
  EXPECT_EQ(values, (std::vector<double>{10, 10}));
  EXPECT_TRUE(log.empty());
  step(0.5);
  EXPECT_EQ(log.size(), 1u);
  EXPECT_EQ(values.back(), 15);
}

TEST_F(TweenTest, LoopingCyclesUseTheLoopDelayFromTheSecond) {
  std::vector<std::string> log;
  std::vector<double> values;
  auto t = numInto(*m, values, 0, 10, 1,
                   rt::record({{"type", Value(PxTween::LOOPING)},
                               {"startDelay", Value(0.5)},
                               {"loopDelay", Value(0.25)},
                               {"onStart", logTo(log, "start")},
                               {"onComplete", logTo(log, "complete")}}));
  step(0.5);  // start delay over
  step(0.5);
  step(0.5);  // first cycle ends
  EXPECT_EQ(log, (std::vector<std::string>{"start", "complete"}));
  EXPECT_EQ(t->executions, 1);
  EXPECT_TRUE(t->active);
  EXPECT_EQ(t->_delayToUse, 0.25);
  step(0.25);  // the loop delay
  EXPECT_EQ(log.size(), 2u);
  step(0.25);
  EXPECT_EQ(log.back(), "start");
  EXPECT_EQ(values.back(), 2.5);
  step(1);
  EXPECT_EQ(log, (std::vector<std::string>{"start", "complete", "start", "complete"}));
  EXPECT_TRUE(listed(t));
}

TEST_F(TweenTest, PingPongAlternatesDirection) {
  for (int32_t extra : {0, PxTween::BACKWARD}) {
    std::vector<double> values;
    auto t = numInto(*m, values, 0, 10, 1, rt::record({{"type", Value(PxTween::PINGPONG | extra)}}));
    bool startsBackward = extra != 0;
    EXPECT_EQ(t->backward, startsBackward);
    std::vector<double> ends;
    for (int cycle = 0; cycle < 4; ++cycle) {
      step(0.5);
      step(0.5);
      ends.push_back(values.back());
    }
    if (startsBackward) EXPECT_EQ(ends, (std::vector<double>{0, 10, 0, 10}));
    else EXPECT_EQ(ends, (std::vector<double>{10, 0, 10, 0}));
    t->cancel();
  }
}

TEST_F(TweenTest, ZeroDurationNeverSteps) {
  std::vector<std::string> log;
  auto t = m->num(0, 1, 0, rt::record({{"onUpdate", logTo(log, "u")}, {"onComplete", logTo(log, "c")}}));
  step(1, 3);
  EXPECT_FALSE(t->active);
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(listed(t));
}

TEST_F(TweenTest, ChainsRunInOrderAfterTheirPredecessor) {
  std::vector<std::string> log;
  auto a = m->num(0, 1, 1, rt::record({{"onComplete", logTo(log, "a")}}));
  auto b = m->num(0, 1, 1, rt::record({{"onComplete", logTo(log, "b")}}));
  auto c = m->num(0, 1, 1, rt::record({{"onComplete", logTo(log, "c")}}));
  EXPECT_EQ(a->then(b), a);
  a->then(c);  // both on a's chain
  EXPECT_FALSE(listed(b));
  EXPECT_FALSE(b->active);
  EXPECT_EQ(m->_tweens.size(), 1u);
  step(1);
  EXPECT_EQ(log, (std::vector<std::string>{"a"}));
  EXPECT_TRUE(listed(b));
  EXPECT_FALSE(listed(c));
  step(0.5);
  EXPECT_EQ(b->value, 0.5);
  step(0.5);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
  step(1);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_TRUE(m->_tweens.empty());
}

TEST_F(TweenTest, WaitPausesAChain) {
  std::vector<std::string> log;
  auto a = m->num(0, 1, 1, rt::record({{"onComplete", logTo(log, "a")}}));
  auto b = m->num(0, 1, 1, rt::record({{"onStart", logTo(log, "b starts")}}));
  a->wait(2)->then(b);
  step(1);
  step(1.5);
  EXPECT_EQ(log, (std::vector<std::string>{"a"}));
  step(0.5);  // the pause ends in this pass; b is started after it
  step(0.1);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b starts"}));
  step(1);
  EXPECT_TRUE(m->_tweens.empty());  // the pause, made on the global manager, left with the rest
}

TEST_F(TweenTest, LoopsOnlyHandOnTheirChainWhenCancelled) {
  std::vector<std::string> log;
  auto a = m->num(0, 1, 1, rt::record({{"type", Value(PxTween::LOOPING)}}));
  auto b = m->num(0, 1, 1, rt::record({{"onStart", logTo(log, "b")}}));
  a->then(b);
  step(1, 5);
  EXPECT_FALSE(listed(b));
  a->cancel();  // ends a and starts its chain
  EXPECT_FALSE(listed(a));
  EXPECT_TRUE(listed(b));
  step(0.5);
  EXPECT_EQ(log, (std::vector<std::string>{"b"}));
}

TEST_F(TweenTest, CancelChainStopsTheRunningSuccessorAndStartsNothing) {
  auto a = m->num(0, 1, 1, rt::record({{"type", Value(PxTween::PERSIST)}}));
  auto b = m->num(0, 1, 1);
  auto c = m->num(0, 1, 1);
  a->then(b);
  b->then(c);
  step(1);  // a ends (and stays), b runs with c chained
  ASSERT_EQ(a->_nextTweenInChain, b);
  a->cancelChain();
  EXPECT_TRUE(m->_tweens.empty());
  EXPECT_FALSE(c->active);
}

TEST_F(TweenTest, RemovalDuringThePassSwapsInTheLastTween) {
  std::vector<std::string> stepped;
  auto self = m->num(0, 1, 10);
  auto other = m->num(0, 1, 10, rt::record({{"onUpdate", logTo(stepped, "other")}}));
  auto last = m->num(0, 1, 10, rt::record({{"onUpdate", logTo(stepped, "last")}}));
  self->onUpdate = callback([](PxTween* t) { t->cancel(); });
  step(0.1);
  // `last` took the cancelled tween's slot, behind the walk: not stepped this pass.
  EXPECT_EQ(stepped, (std::vector<std::string>{"other"}));
  ASSERT_EQ(m->_tweens.size(), 2u);
  EXPECT_EQ(m->_tweens[0], last);
  step(0.1);
  EXPECT_EQ(stepped.size(), 3u);
}

TEST_F(TweenTest, FinishRunsAfterThePassInFinishingOrder) {
  std::vector<std::string> log;
  auto a = m->num(0, 1, 0.5, rt::record({{"onComplete", logTo(log, "a done")}}));
  auto b = m->num(0, 1, 0.4, rt::record({{"onComplete", logTo(log, "b done")}}));
  auto watcher = m->num(0, 1, 10, rt::record({{"onUpdate", callback([&](PxTween*) {
                                                  // b has finished its step but not yet its cycle
                                                  if (b->finished) log.push_back("b finished, not done");
                                                })}}));
  step(0.5);
  EXPECT_EQ(log, (std::vector<std::string>{"b finished, not done", "a done", "b done"}));
}

TEST_F(TweenTest, TweensAddedDuringThePassStepInIt) {
  std::vector<double> late;
  m->num(0, 1, 1, rt::record({{"onStart", callback([&](PxTween*) {
                                 m->num(0, 10, 1, {}, [&](double v) { late.push_back(v); });
                               })}}));
  step(0.5);
  EXPECT_EQ(late, (std::vector<double>{5}));
}

// With a failure handler (the game sets one for mods' tweens), a tween whose
// step or end of cycle raises leaves its list destroyed, the handler hears
// the error, and the pass goes on with the others; unset, the error reaches
// the caller of `update`.
TEST_F(TweenTest, AFailingTweenEndsAloneWhenAHandlerIsSet) {
  auto raise = [](const char* text) { return callback([text](PxTween*) { rt::raise(text); }); };
  std::vector<double> other;
  numInto(*m, other, 0, 10, 1);
  auto stepping = m->num(0, 1, 1, rt::record({{"onUpdate", raise("step broke")}}));
  auto ending = m->num(0, 1, 0.05, rt::record({{"onComplete", raise("end broke")}}));
  EXPECT_EQ(errorOf([&] { step(0.05); }), "step broke");

  std::vector<std::string> heard;
  PxTweenManager::onTweenFailed = [&](PxTween& t, const rt::Exception& e) {
    heard.push_back(e.message() + (listed(rt::Ref<PxTween>(&t)) ? ", listed" : "") +
                    (t.manager ? ", not destroyed" : ""));
  };
  step(0.05);
  step(0.05);
  PxTweenManager::onTweenFailed = nullptr;
  EXPECT_EQ(heard, (std::vector<std::string>{"step broke", "end broke"}));
  EXPECT_FALSE(listed(stepping));
  EXPECT_FALSE(listed(ending));
  EXPECT_EQ(other.size(), 3u);  // stepped in every pass
  EXPECT_DOUBLE_EQ(other.back(), 1.5);
}

TEST_F(TweenTest, CompleteAllJumpsCompletableTweensToTheirEnd) {
  std::vector<std::string> log;
  auto once = m->num(0, 10, 5, rt::record({{"onComplete", logTo(log, "once")}}));
  auto loop = m->num(0, 10, 5, rt::record({{"type", Value(PxTween::LOOPING)}}));
  auto idle = m->num(0, 10, 5, rt::record({{"onComplete", logTo(log, "idle")}}));
  idle->set_active(false);
  m->completeAll();
  EXPECT_EQ(once->value, 10);
  EXPECT_TRUE(once->finished);
  EXPECT_FALSE(loop->finished);
  EXPECT_TRUE(log.empty());  // onComplete comes with the next pass
  step(0);
  EXPECT_EQ(log, (std::vector<std::string>{"once"}));
  EXPECT_TRUE(listed(loop));
  EXPECT_TRUE(listed(idle));
}

TEST_F(TweenTest, ClearDestroysEverythingWithoutCallbacks) {
  std::vector<std::string> log;
  auto keep = m->num(0, 1, 1, rt::record({{"type", Value(PxTween::PERSIST)}, {"onComplete", logTo(log, "c")}}));
  auto next = m->num(0, 1, 1, rt::record({{"onStart", logTo(log, "next")}}));
  keep->then(next);
  m->clear();
  EXPECT_TRUE(m->_tweens.empty());
  EXPECT_EQ(keep->manager, nullptr);
  EXPECT_EQ(keep->_chainedTweens, nullptr);
  step(1);
  EXPECT_TRUE(log.empty());
}

TEST_F(TweenTest, RemoveAndAddNulls) {
  EXPECT_EQ(m->add(nullptr), nullptr);
  EXPECT_EQ(m->remove(nullptr), nullptr);
  auto t = m->num(0, 1, 1);
  m->remove(t, false);
  EXPECT_FALSE(listed(t));
  EXPECT_NE(t->manager, nullptr);  // not destroyed
  m->add(t, true);
  EXPECT_TRUE(t->active);
}

TEST_F(TweenTest, PausedTweensKeepTheirCountersAndRestartWhenReactivated) {
  auto t = m->num(0, 10, 1, rt::record({{"type", Value(PxTween::LOOPING)}}));
  step(0.5);
  t->set_active(false);
  step(5);
  EXPECT_EQ(t->value, 5);
  t->restart();  // inactive: waits for the next activation
  EXPECT_TRUE(t->_waitingForRestart);
  t->set_active(true);
  EXPECT_EQ(t->_secondsSinceStart, 0);
  step(0.25);
  EXPECT_EQ(t->value, 2.5);
}

TEST_F(TweenTest, PercentAndLoopDelayChangesMidCycle) {
  auto t = m->num(0, 10, 2, rt::record({{"type", Value(PxTween::LOOPING)}, {"loopDelay", Value(1)}}));
  step(1);
  EXPECT_EQ(t->get_percent(), 0.5);
  t->set_percent(0.25);
  EXPECT_EQ(t->_secondsSinceStart, 0.5);
  step(1.5);  // first cycle ends
  step(1.5);  // half-way through the second cycle, after its 1 s delay
  EXPECT_EQ(t->get_percent(), 0.25);
  t->set_loopDelay(3);  // 2 s more of delay: the position moves back by them
  EXPECT_EQ(t->_secondsSinceStart, 2 * 0.25 + 2);
  EXPECT_EQ(t->_delayToUse, 3);
}

TEST_F(TweenTest, StartersGoThroughTheGlobalManager) {
  auto t = PxTween::num(0, 1);
  EXPECT_EQ(t->manager, PxTween::globalManager);
  EXPECT_EQ(t->duration, 1);
  // By name, with the omitted and null arguments taking their defaults.
  Value cls(&PxTween::staticClass());
  Value args[] = {Value(0), Value(4), Value()};
  Value made = rt::reflect::callMethod(cls, "num", args);
  ASSERT_NE(made.objectAs<NumTween>(), nullptr);
  EXPECT_EQ(made.objectAs<NumTween>()->duration, 1);
  EXPECT_EQ(made.objectAs<NumTween>()->_range, 4);
}

TEST_F(TweenTest, ScriptEaseFunctionsAndEngineCurves) {
  std::vector<double> a, b;
  numInto(*m, a, 0, 1, 1, rt::record({{"ease", Value(pixie::PxEase::func(&pixie::PxEase::quadIn))}}));
  // A script's own curve; a null result counts as 0.
  numInto(*m, b, 0, 1, 1, rt::record({{"ease", Value(rt::fn([](rt::Args x) {
                                          return x[0].toFloat() < 0.4 ? Value() : Value(x[0].toFloat() * 2);
                                        }))}}));
  step(0.25);
  step(0.25);
  EXPECT_EQ(a, (std::vector<double>{0.0625, 0.25}));
  EXPECT_EQ(b, (std::vector<double>{0, 1}));
}

TEST_F(TweenTest, AStateSwitchEmptiesTheManager) {
  std::vector<std::string> log;
  m->num(0, 1, 1, rt::record({{"onComplete", logTo(log, "c")}}));
  m->num(0, 1, 1, rt::record({{"type", Value(PxTween::PERSIST)}}));
  pixie::PxG::signals->preStateSwitch.dispatch();
  EXPECT_TRUE(m->_tweens.empty());
  EXPECT_TRUE(log.empty());
  // Once destroyed, the manager no longer listens.
  m->destroy();
  auto t = m->num(0, 1, 1);
  pixie::PxG::signals->preStateSwitch.dispatch();
  EXPECT_TRUE(listed(t));
}

TEST_F(TweenTest, ByNameAddFormsCheckTheirKind) {
  auto t = rt::make<NumTween>(Value(), m);
  t->tween(0, 1, 1);
  Value mv(m);
  Value one[] = {Value(t)};
  EXPECT_EQ(rt::reflect::callMethod(mv, "add_pixie_tweens_misc_NumTween", one).asObject(), t.get());
  EXPECT_EQ(rt::reflect::callMethod(mv, "add_pixie_tweens_PxTween", one).asObject(), t.get());
  EXPECT_EQ(m->_tweens.size(), 2u);  // add does not look for duplicates
  EXPECT_THROW(rt::reflect::callMethod(mv, "add_pixie_tweens_misc_VarTween", one), rt::Exception);
  m->clear();
}

TEST_F(TweenTest, ForEachPausesAndResumesEveryTween) {
  auto a = m->num(0, 10, 1);
  auto b = m->num(0, 10, 1);
  m->forEach([](rt::Ref<PxTween> t) { t->set_active(false); });
  step(0.5);
  EXPECT_EQ(a->value, 0);
  // By name, with a script function.
  Value args[] = {Value(callback([](PxTween* t) { t->set_active(true); }))};
  rt::reflect::callMethod(Value(m), "forEach", args);
  step(0.5);
  EXPECT_EQ(a->value, 5);
  EXPECT_EQ(b->value, 5);
}

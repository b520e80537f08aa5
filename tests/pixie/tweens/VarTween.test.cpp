// Property tweens: dotted paths through the reflection, start values at the
// movement's start, setters, errors, isTweenOf, and cancel/complete by object
// and field.
#include <cmath>

#include "TweenSupport.h"
#include "pixie/tweens/misc/VarTween.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"
#include "runtime/Reflect.h"

using namespace tweentest;
using pixie::VarTween;

namespace tweentest {

class Scale : public rt::Object {
  RT_CLASS(Scale, rt::Object)
 public:
  double x = 1, y = 1;
};

// A target with a plain field, a field behind a setter, an integer field,
// a child object, a text and a field that holds null.
class Target : public rt::Object {
  RT_CLASS(Target, rt::Object)
 public:
  Target() : scale(rt::make<Scale>()) {}
  double x = 0;
  double alpha = 1;
  int32_t count = 0;
  int32_t alphaWrites = 0;
  rt::Ref<Scale> scale;
  std::string label = "text";
  rt::Value empty;
  double set_alpha(double v) {
    ++alphaWrites;
    return alpha = v < 0 ? 0 : v > 1 ? 1 : v;
  }
};

}  // namespace tweentest

RT_REFLECT(tweentest::Scale, "tests.tweens.Scale") { c.field("x", &Scale::x).field("y", &Scale::y); }
RT_REFLECT(tweentest::Target, "tests.tweens.Target") {
  c.field("x", &Target::x)
      .property("alpha", &Target::alpha, nullptr, &Target::set_alpha)
      .field("count", &Target::count)
      .field("scale", &Target::scale)
      .field("label", &Target::label)
      .field("empty", &Target::empty);
}

namespace {
Value to(std::initializer_list<std::pair<const char*, Value>> fields) { return rt::record(fields); }
}  // namespace

TEST_F(TweenTest, WritesFieldsByDottedPathThroughSetters) {
  auto o = rt::make<Target>();
  o->x = 10;
  m->tween(Value(o), to({{"x", Value(20)}, {"scale.x", Value(3)}, {"alpha", Value(2)}, {"count", Value(5)}}), 2);
  step(0);  // the first step takes the start values and writes them
  EXPECT_EQ(o->x, 10);
  EXPECT_EQ(o->alphaWrites, 1);
  step(1);
  EXPECT_EQ(o->x, 15);
  EXPECT_EQ(o->scale->x, 2);
  EXPECT_EQ(o->alpha, 1);  // 1.5 clamped by the setter
  EXPECT_EQ(o->count, 2);  // 2.5 into an integer field
  step(1);
  EXPECT_EQ(o->x, 20);
  EXPECT_EQ(o->scale->x, 3);
  EXPECT_EQ(o->count, 5);
  EXPECT_TRUE(m->_tweens.empty());
}

TEST_F(TweenTest, StartValuesAreTakenWhenTheDelayHasRunOut) {
  auto o = rt::make<Target>();
  auto t = m->tween(Value(o), to({{"x", Value(100)}}), 1, to({{"startDelay", Value(1)}}));
  step(0.5);
  o->x = 50;  // changed during the delay: the movement starts from here
  step(0.5);  // the delay runs out in this step: nothing written
  EXPECT_EQ(o->x, 50);
  auto* e = t->_propertyInfos[0].get();
  EXPECT_TRUE(std::isnan(e->startValue));
  EXPECT_EQ(e->range, 100);
  step(0.5);
  EXPECT_EQ(e->startValue, 50);
  EXPECT_EQ(e->range, 50);
  EXPECT_EQ(o->x, 75);
}

TEST_F(TweenTest, EndValuesAreNeverOffsetsAndTheLaterTweenWins) {
  auto o = rt::make<Target>();
  o->x = 5;
  m->tween(Value(o), to({{"x", Value(5)}}), 1);
  step(0.3);
  EXPECT_EQ(o->x, 5);
  m->tween(Value(o), to({{"x", Value(-5)}}), 1);
  step(0.5);
  EXPECT_EQ(o->x, 0);  // the second tween, later in the list: from 5 to -5, half-way
}

TEST_F(TweenTest, RecordTargetsAndReflectedStarter) {
  Value rec = to({{"volume", Value(0)}});
  Value cls(&PxTween::staticClass());
  Value args[] = {rec, to({{"volume", Value(1)}}), Value(), Value()};  // null duration: 1 s
  Value made = rt::reflect::callMethod(cls, "tween", args);
  ASSERT_NE(made.objectAs<VarTween>(), nullptr);
  PxTween::globalManager->update(0.25);
  EXPECT_EQ(rec.get("volume").toFloat(), 0.25);
}

TEST_F(TweenTest, SetUpAndStepErrors) {
  auto o = rt::make<Target>();
  Value ov(o);
  EXPECT_EQ(errorOf([&] { m->tween(ov, Value(3), 1); }),
            "Unsupported properties container - use an object containing key/value pairs.");
  EXPECT_EQ(errorOf([&] { m->tween(ov, Value(), 1); }),
            "Unsupported properties container - use an object containing key/value pairs.");
  EXPECT_EQ(errorOf([&] { m->tween(ov, to({{"label.size.w", Value(1)}}), 1); }),
            "The object does not have the property \"label\" in \"label.size.w\"");
  EXPECT_TRUE(m->_tweens.empty());  // a failed set-up adds nothing

  m->tween(ov, to({{"nope", Value(1)}}), 1);
  EXPECT_EQ(errorOf([&] { step(0.1); }), "The object does not have the property \"nope\"");
  m->clear();
  m->tween(ov, to({{"empty", Value(1)}}), 1);
  EXPECT_EQ(errorOf([&] { step(0.1); }), "The object does not have the property \"empty\"");
  m->clear();
  m->tween(ov, to({{"scale", Value(1)}}), 1);
  EXPECT_EQ(errorOf([&] { step(0.1); }), "The property \"scale\" is not numeric.");
  m->clear();

  // No fields at all: steps without failing or writing.
  auto none = m->tween(ov, to({}), 1);
  step(0.5);
  step(0.5);
  EXPECT_TRUE(m->_tweens.empty());
}

TEST_F(TweenTest, IsTweenOfWithADottedPath) {
  auto o = rt::make<Target>();
  auto t = m->tween(Value(o), to({{"scale.x", Value(2)}}), 1);
  Value ov(o), sv(o->scale);
  EXPECT_TRUE(t->isTweenOf(ov, std::nullopt));
  EXPECT_TRUE(t->isTweenOf(sv, std::nullopt));
  EXPECT_TRUE(t->isTweenOf(sv, std::string("x")));
  EXPECT_FALSE(t->isTweenOf(ov, std::string("x")));
  EXPECT_FALSE(t->isTweenOf(sv, std::string("y")));
}

TEST_F(TweenTest, CancelTweensOfObjectOrFields) {
  auto o = rt::make<Target>();
  Value ov(o), sv(o->scale);
  auto viaPath = m->tween(ov, to({{"scale.x", Value(2)}}), 1);
  auto direct = m->tween(sv, to({{"x", Value(2)}}), 1);
  auto onX = m->tween(ov, to({{"x", Value(2)}}), 1);
  auto other = m->tween(Value(rt::make<Target>()), to({{"x", Value(2)}}), 1);

  m->cancelTweensOf(ov, {"scale.x"});
  EXPECT_FALSE(listed(viaPath));
  EXPECT_FALSE(listed(direct));
  EXPECT_TRUE(listed(onX));
  m->cancelTweensOf(ov, {"label.x", "missing.x"});  // paths through non-objects match nothing
  EXPECT_TRUE(listed(onX));
  m->cancelTweensOf(ov, {});  // an empty list: every tween of the object
  EXPECT_FALSE(listed(onX));
  EXPECT_TRUE(listed(other));
  EXPECT_EQ(errorOf([&] { m->cancelTweensOf(Value()); }), "Cannot cancel tween variables of an object that is null.");
  EXPECT_EQ(errorOf([&] { m->completeTweensOf(Value(), {"x"}); }),
            "Cannot cancel tween variables of an object that is null.");
}

TEST_F(TweenTest, CompleteTweensOfJumpsToTheEnd) {
  auto o = rt::make<Target>();
  Value ov(o);
  std::vector<std::string> log;
  m->tween(ov, to({{"x", Value(10)}}), 5, to({{"onComplete", logTo(log, "x")}}));
  m->tween(ov, to({{"alpha", Value(0)}}), 5, to({{"type", Value(PxTween::PINGPONG)}}));
  step(0.1);
  m->completeTweensOf(ov, {"x", "alpha"});
  EXPECT_EQ(o->x, 10);
  EXPECT_GT(o->alpha, 0.9);  // the ping-pong is left alone
  EXPECT_TRUE(log.empty());
  step(0);
  EXPECT_EQ(log, (std::vector<std::string>{"x"}));
}

TEST_F(TweenTest, EntriesCanBeRetargetedByName) {
  auto a = rt::make<Target>(), b = rt::make<Target>();
  auto t = m->tween(Value(a), to({{"x", Value(10)}}), 1);
  step(0.5);
  EXPECT_EQ(a->x, 5);
  // By name the entries are the tween's own, live objects.
  Value list = rt::reflect::getProperty(Value(t), "_propertyInfos");
  ASSERT_TRUE(list.isArray());
  Value entry = list.at(0);
  EXPECT_EQ(entry.asObject(), t->_propertyInfos[0].get());
  EXPECT_EQ(rt::reflect::getProperty(entry, "field").toString(), "x");
  rt::reflect::setProperty(entry, "object", Value(b));
  step(0.25);
  EXPECT_EQ(b->x, 7.5);
  EXPECT_EQ(a->x, 5);
  t->cancel();
  EXPECT_TRUE(rt::reflect::getProperty(Value(t), "_propertyInfos").isNull());
}

// A spare tween made new again runs as a tween just made would: the new
// options (kind, delay, callback) and targets only, its counts from zero,
// and nothing of its last run left: that run's object is let go of and no
// longer written.
TEST_F(TweenTest, ARetweenedSpareRunsAsANewTweenAndLetsGoOfItsLastObject) {
  std::vector<std::string> log;
  auto first = rt::make<Target>();
  auto second = rt::make<Target>();
  const int32_t firstHolders = first->refCount();
  rt::Ref<VarTween> t = m->tween(Value(first), to({{"x", Value(10.0)}}), 0.5,
                                 to({{"type", Value(int32_t(PxTween::ONESHOT))}, {"onComplete", Value(logTo(log, "first"))}}));
  step(0.25, 3);
  ASSERT_EQ(log, std::vector<std::string>{"first"});
  ASSERT_FALSE(listed(t));
  EXPECT_EQ(first->refCount(), firstHolders) << "the ended run still holds its object";

  rt::Ref<VarTween> again = m->retween(t, Value(second), to({{"alpha", Value(0.0)}}), 0.5,
                                       to({{"type", Value(int32_t(PxTween::PERSIST))},
                                           {"startDelay", Value(0.25)},
                                           {"onComplete", Value(logTo(log, "second"))}}));
  EXPECT_EQ(again.get(), t.get());
  EXPECT_TRUE(listed(again));
  EXPECT_EQ(again->type, PxTween::PERSIST);
  EXPECT_EQ(again->executions, 0);
  EXPECT_FALSE(again->finished);
  EXPECT_TRUE(again->isTweenOf(Value(second), std::string("alpha")));
  EXPECT_FALSE(again->isTweenOf(Value(first), std::nullopt));
  step(0.25);  // the delay
  EXPECT_EQ(second->alpha, 1);
  step(0.25);
  EXPECT_NEAR(second->alpha, 0.5, 1e-9);
  first->x = 3;
  step(0.25, 2);
  EXPECT_EQ(second->alpha, 0);
  EXPECT_EQ(first->x, 3) << "the last run's field is written";
  EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(again->executions, 1);
  EXPECT_TRUE(listed(again)) << "a persisting tween stays listed";
}

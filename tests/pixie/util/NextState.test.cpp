// Next-state values: instance, class and maker forms become states at the switch.
#include <gtest/gtest.h>

#include "pixie/PxState.h"
#include "pixie/util/typeLimit/NextState.h"
#include "runtime/ClassBuilder.h"

using namespace pixie;
using rt::Ref;

namespace {
class ProbeState : public PxState {
  RT_CLASS(ProbeState, PxState)
 public:
  ProbeState() = default;
};
}  // namespace

// Registers the no-argument constructor, so that a state can be created from the class info alone.
RT_REFLECT(ProbeState, "tests.ProbeState") { c.constructor<>(); }

TEST(NextState, InstanceClassAndMakerForms) {
  auto state = rt::make<ProbeState>();
  NextState byInstance = NextState::fromState(state);
  EXPECT_TRUE(byInstance.isInstance());
  EXPECT_EQ(byInstance.createInstance(), state);
  EXPECT_EQ(byInstance.createInstance(), state);  // the very object each time
  // The constructor taken from an instance builds a new ProbeState on each call and never hands
  // back the instance itself.
  auto make = byInstance.getConstructor();
  Ref<PxState> a = make(), b = make();
  EXPECT_NE(a, state);
  EXPECT_NE(a, b);
  EXPECT_NE(rt::cast<ProbeState>(a), nullptr);

  NextState byClass = NextState::fromClass(&ProbeState::staticClass());
  EXPECT_TRUE(byClass.isClass());
  EXPECT_NE(byClass.createInstance(), byClass.createInstance());

  // The maker returns a number instead of a state. createInstance turns that into null and does
  // not throw, so callers have to check.
  NextState notAState = NextState::fromMaker(rt::fn([](rt::Args) { return rt::Value(42); }));
  EXPECT_EQ(notAState.createInstance(), nullptr);
}

TEST(NextState, InitialStateFromClassMakesAFreshStateEachTime) {
  InitialState initial = InitialState::fromType(&ProbeState::staticClass());
  NextState next = initial.toNextState();
  // A class given as the initial state does not stay in class form once converted, but each
  // createInstance still yields a new object.
  EXPECT_FALSE(next.isClass());
  Ref<PxState> first = next.createInstance(), second = next.createInstance();
  ASSERT_NE(first, nullptr);
  EXPECT_NE(first, second);
}

// The cycle check on its own: the tracked list stays as long as what is
// alive, and a cycle is emptied only once nothing outside holds a part of it.
#include <gtest/gtest.h>

#include "runtime/Array.h"
#include "runtime/CycleBreaker.h"
#include "runtime/Record.h"
#include "runtime/Weak.h"
#include "runtime/ds/Map.h"

using rt::Value;

TEST(CycleBreaker, TrackedListIsPrunedAsItGrows) {
  rt::CycleBreaker cycles;
  auto kept = rt::make<rt::Array>();
  for (int i = 0; i < 10000; ++i) {
    auto shortLived = rt::make<rt::Array>();
    cycles.trackLink(Value(shortLived), Value(kept));
  }
  EXPECT_LT(cycles.trackedCount(), 200u);
  // Two live lists written into each other over and over are named once each.
  auto other = rt::make<rt::Array>();
  for (int i = 0; i < 10000; ++i) {
    cycles.trackLink(Value(kept), Value(other));
    cycles.trackLink(Value(other), Value(kept));
  }
  EXPECT_LT(cycles.trackedCount(), 200u);
  cycles.breakCycles();
  EXPECT_EQ(cycles.trackedCount(), 0u);
}

TEST(CycleBreaker, OnlyCyclesNothingOutsideHoldsAreEmptied) {
  rt::Weak<rt::Object> record, map;
  auto outside = rt::make<rt::Array>();  // the host's: in a cycle, and kept
  outside->push(Value(outside));
  rt::CycleBreaker cycles;
  {
    auto r = rt::make<rt::Record>();
    auto m = rt::make<rt::StringMap>();
    r->set("m", Value(m));
    m->set(Value("r"), Value(r));
    m->set(Value("outside"), Value(outside));
    cycles.track(Value(r));
    cycles.track(Value(outside));
    record = rt::Weak<rt::Object>(r.get());
    map = rt::Weak<rt::Object>(m.get());
  }
  cycles.breakCycles();
  EXPECT_FALSE(record);
  EXPECT_FALSE(map);
  ASSERT_EQ(outside->size(), 1u);
  EXPECT_EQ(outside->items[0], Value(outside));
  outside->items.clear();
}

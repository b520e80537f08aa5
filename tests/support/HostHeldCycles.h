// The end of both evaluators' container-cycle tests: what the host still
// holds after the evaluator is gone. The scripts there give `hold` two
// lists: `inner`, in a cycle with a list of its own, and `shared`, which a
// freed cycle pointed at. Both stay whole.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "runtime/Array.h"
#include "runtime/Value.h"

namespace pxtest {

inline void expectHostHeldListsWhole(std::vector<rt::Value>& held) {
  ASSERT_EQ(held.size(), 2u);
  rt::Array& inner = *held[0].asArray();
  ASSERT_EQ(inner.size(), 2u);
  ASSERT_TRUE(inner.items[1].isArray());
  EXPECT_EQ(inner.items[1].asArray()->items[0], held[0]);
  inner.items.clear();  // the host's own cycle, let go by the host
  EXPECT_EQ(held[1].toString(), "[2]");
}

}  // namespace pxtest

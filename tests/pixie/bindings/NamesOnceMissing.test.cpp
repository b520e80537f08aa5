// Names scripts and the debugger console could not reach until they were
// bound: the splash's drawing surface, caption, piece list and timer
// callback; a constructor for the base animation record; the object pool and
// its factory; the display shader's parameter lists.
#include <gtest/gtest.h>

#include "pixie/PixieClasses.h"
#include "support/MemberNames.h"

namespace {

const pxtest::MemberNames kOnceMissing[] = {
  {"pixie.system.PxSplash", {"_gfx", "_text", "_functions", "timerCallback"}},
  {"pixie.animation.PxBaseAnimation", {"new"}},
  {"pixie.util.PxPool",
   {"new", "get", "put", "putUnsafe", "preAllocate", "clear", "length", "get_length", "_pool", "_constructor",
    "_count"}},
  {"pixie.util.PoolFactory", {"fromFunction", "fromClass", "getFunction"}},
  {"prism.display.Shader", {"__paramBool", "__paramFloat", "__paramInt", "__inputBitmapData"}},
};

class PixieNamesOnceMissing : public ::testing::TestWithParam<pxtest::MemberNames> {
 protected:
  static void SetUpTestSuite() { pixie::PixieClasses::registerAll(); }
};

TEST_P(PixieNamesOnceMissing, EveryNameIsReachable) {
  const std::vector<std::string> missing = pxtest::missingMembers(GetParam());
  EXPECT_TRUE(missing.empty()) << GetParam().type << " lacks " << pxtest::joined(missing);
}

INSTANTIATE_TEST_SUITE_P(Types, PixieNamesOnceMissing, ::testing::ValuesIn(kOnceMissing), pxtest::memberTestName);

}  // namespace

// Names scripts and the debugger console could not reach until they were
// bound: the Lua helpers' type test, the shader functions' own operations,
// the mods menu's buttons and drag offset, the credits' rows and icons.
#include <gtest/gtest.h>

#include "source/GameClasses.h"
#include "support/MemberNames.h"

namespace {

const pxtest::MemberNames kOnceMissing[] = {
  {"kelvolua.LuaUtils", {"isOfTypes"}},
  {"kelvolua.ShaderFunctions", {"getShader", "implement"}},
  {"states.ModsMenuState", {"buttons", "mouseOffsets"}},
  {"states.CreditsState", {"iconArray", "creditsStuff"}},
};

class GameNamesOnceMissing : public ::testing::TestWithParam<pxtest::MemberNames> {
 protected:
  static void SetUpTestSuite() { game::GameClasses::registerAll(); }
};

TEST_P(GameNamesOnceMissing, EveryNameIsReachable) {
  const std::vector<std::string> missing = pxtest::missingMembers(GetParam());
  EXPECT_TRUE(missing.empty()) << GetParam().type << " lacks " << pxtest::joined(missing);
}

INSTANTIATE_TEST_SUITE_P(Types, GameNamesOnceMissing, ::testing::ValuesIn(kOnceMissing), pxtest::memberTestName);

}  // namespace

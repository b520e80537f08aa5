// The names the Lua binding, its Lua function handles and its value
// conversion give the debugger console, one list per class as its
// description gives them: a name the bindings leave out fails that class's
// test.
#include <gtest/gtest.h>

#include "lualink/LuaLinkClasses.h"
#include "support/MemberNames.h"

namespace {

const pxtest::MemberNames kBindingTypes[] = {
  {"lualink.Lua_helper",
   {"callbacks", "sendErrorsToLua", "trace", "add_callback", "remove_callback", "callback_handler", "print_function",
    "__default_trace", "register_hosttrace"}},
  {"lualink.LuaCallback", {"l", "ref", "new", "call", "dispose"}},
  {"lualink.Convert",
   {"enableUnsupportedTraces", "allowFunctions", "functionReferences", "cleanFunctionRefs", "toLua", "fromLua",
    "arrayToLua", "mapToLua", "objectToLua", "callback_handler"}},
};

class BindingNames : public ::testing::TestWithParam<pxtest::MemberNames> {
 protected:
  static void SetUpTestSuite() { lualink::LuaLinkClasses::registerAll(); }
};

TEST_P(BindingNames, EveryNameIsReachable) {
  const std::vector<std::string> missing = pxtest::missingMembers(GetParam());
  EXPECT_TRUE(missing.empty()) << GetParam().type << " lacks " << pxtest::joined(missing);
}

INSTANTIATE_TEST_SUITE_P(Types, BindingNames, ::testing::ValuesIn(kBindingTypes), pxtest::memberTestName);

}  // namespace

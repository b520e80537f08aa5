// The watchdog stops code that runs past its budget, whatever the code does
// to hide from it, and leaves later calls their own budget.
#include <gtest/gtest.h>
#include <lua.hpp>

#include "LuaFixture.h"
#include "lualink/Watchdog.h"
#include "support/Patience.h"

using lualink::Watchdog;

namespace {

class WatchdogTest : public luatest::LuaTest {
 protected:
  void SetUp() override {
    luatest::LuaTest::SetUp();
    saved = Watchdog::budgetSeconds;
    Watchdog::budgetSeconds = 0.05;
    Watchdog::attach(L);
  }
  void TearDown() override {
    Watchdog::budgetSeconds = saved;
    luatest::LuaTest::TearDown();
  }
  // Runs the code as one host call; "" when it ended normally, else its error.
  std::string run(const std::string& code, bool* stopped = nullptr) {
    std::string msg;
    Watchdog::Scope scope(*state);
    if (luaL_loadstring(L, code.c_str()) || lua_pcall(L, 0, 0, 0)) msg = lua_tostring(L, -1);
    if (stopped) *stopped = scope.stopped();
    lua_settop(L, 0);
    return msg;
  }
  double saved = 0;
};

TEST_F(WatchdogTest, EndlessCodeIsStoppedHoweverItHides) {
  lua_pushcfunction(L, luaopen_string);
  lua_call(L, 0, 0);
  const char* loops[] = {
      "while true do end",
      "local i = 0 while true do i = i + 1 end",
      "while true do pcall(function() while true do end end) end",
      "while true do pcall(error, 'x') end",
      "local co = coroutine.wrap(function() while true do end end) co()",
      "local function f() return f() end f()",
      "while true do xpcall(function() while true do end end, function() while true do end end) end",
  };
  for (const char* code : loops) {
    bool stopped = false;
    std::string msg = run(code, &stopped);
    EXPECT_TRUE(stopped) << code;
    EXPECT_NE(msg.find("ran longer than"), std::string::npos) << code << ": " << msg;
    // The next call is not stopped by the one before and runs normally. Its
    // budget is the generous one: on a busy machine its few milliseconds of
    // work may take longer than the endless loops' short budget.
    Watchdog::budgetSeconds = pxtest::kPatience;
    EXPECT_EQ(run("local s = 0 for i = 1, 100000 do s = s + i end"), "") << code;
    Watchdog::budgetSeconds = 0.05;
  }
}

TEST_F(WatchdogTest, XpcallStillRunsItsHandlerAndPassesArguments) {
  rt::Value r = eval(
      "local ok, m = xpcall(function() error('e', 0) end, function(m) return 'handled:' .. m end)\n"
      "local ok2, a, b = xpcall(function(x, y) return x + y, 'z' end, print, 2, 3)\n"
      "return {ok, m, ok2, a, b}");
  EXPECT_EQ(r.at(0), rt::Value(false));
  EXPECT_EQ(r.at(1).toString(), "handled:e");
  EXPECT_EQ(r.at(2), rt::Value(true));
  EXPECT_EQ(r.at(3).toInt(), 5);
  EXPECT_EQ(r.at(4).toString(), "z");
}

TEST_F(WatchdogTest, ClosingAStateFromInsideWaitsForTheCallToEnd) {
  lualink::LuaState* s = state.get();
  fn("closeMe", [s](rt::Args) {
    s->close();
    return rt::Value();
  });
  EXPECT_EQ(run("closeMe() x = 1"), "");
  EXPECT_FALSE(state->isOpen());
  EXPECT_EQ(state->get(), nullptr);
}

}  // namespace

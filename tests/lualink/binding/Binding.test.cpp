// The binding: registered globals call their functions with converted
// arguments, results come back (null as no value), exceptions become Lua
// errors a script can catch, registering again serves every state, and the
// print replacement hands its line to the trace routine.
#include <gtest/gtest.h>
#include <lua.hpp>

#include "LuaFixture.h"
#include "lualink/LuaLinkClasses.h"
#include "lualink/Watchdog.h"
#include "runtime/ClassInfo.h"
#include "runtime/Reflect.h"
#include "runtime/Exception.h"
#include "runtime/sys/Log.h"

using lualink::Lua_helper;
using lualink::LuaNative;
using rt::Value;

namespace {

class BindingTest : public luatest::LuaTest {};

TEST_F(BindingTest, CallsReachTheirFunctionAndResultsComeBack) {
  fn("add", [](rt::Args a) { return Value(a[0].toInt() + a[1].toInt()); });
  fn("nothing", [](rt::Args) { return Value(); });
  fn("count", [](rt::Args a) { return Value(int32_t(a.size())); });
  EXPECT_EQ(eval("return add(2, 3)").toInt(), 5);
  EXPECT_EQ(eval("return select('#', nothing())").toInt(), 0);
  EXPECT_EQ(eval("return count()").toInt(), 0);
  EXPECT_EQ(eval("return count(nil, nil)").toInt(), 2);  // a nil argument is a null, not absent
  // Upvalue 1 of every registered closure is its name.
  lua_getglobal(L, "add");
  EXPECT_STREQ(lua_getupvalue(L, -1, 1), "");
  EXPECT_STREQ(lua_tostring(L, -1), "add");
  lua_pop(L, 2);
}

TEST_F(BindingTest, AnExceptionBecomesACatchableLuaErrorWithThePosition) {
  fn("boom", [](rt::Args) -> Value { throw rt::Exception("boom"); });
  Value r = eval(
      "local ok, msg = pcall(function()\n"
      "  boom()\n"
      "end)\n"
      "return {ok, msg}");
  EXPECT_FALSE(r.at(0).toBool());
  std::string msg = r.at(1).toString();
  EXPECT_NE(msg.find(":2: CALLBACK ERROR! boom"), std::string::npos) << msg;
  // What the function did before it threw stays done; the script goes on after its pcall.
  int calls = 0;
  fn("halfway", [&](rt::Args) -> Value {
    ++calls;
    throw std::runtime_error("half");
  });
  EXPECT_EQ(eval("pcall(halfway) return 'after'").toString(), "after");
  EXPECT_EQ(calls, 1);
}

TEST_F(BindingTest, WithErrorsKeptFromLuaTheExceptionReachesTheHost) {
  Lua_helper::sendErrorsToLua = false;
  fn("boom", [](rt::Args) -> Value { throw rt::Exception("kept"); });
  std::string msg = error("boom()");
  Lua_helper::sendErrorsToLua = true;
  EXPECT_NE(msg.find("CALLBACK ERROR! kept"), std::string::npos);
  std::exception_ptr e = LuaNative::takePendingException();
  ASSERT_TRUE(e);
  try {
    std::rethrow_exception(e);
  } catch (const rt::Exception& x) {
    EXPECT_EQ(x.message(), "kept");
  }
  EXPECT_FALSE(LuaNative::takePendingException());
}

TEST_F(BindingTest, RegisteringAgainServesEveryStateAndRemovingClearsTheGlobal) {
  auto other = lualink::LuaState::open();
  fn("which", [](rt::Args) { return Value("first"); });
  Lua_helper::add_callback(other->get(), "which", Lua_helper::find("which"));
  fn("which", [](rt::Args) { return Value("second"); });
  lua_getglobal(other->get(), "which");
  ASSERT_EQ(lua_pcall(other->get(), 0, 1, 0), 0);
  EXPECT_STREQ(lua_tostring(other->get(), -1), "second");
  lua_settop(other->get(), 0);
  EXPECT_EQ(eval("return which()").toString(), "second");
  EXPECT_TRUE(Lua_helper::remove_callback(L, "which"));
  EXPECT_TRUE(eval("return which == nil").toBool());
  // The other state's global stays, but its slot is empty: it yields nothing.
  lua_getglobal(other->get(), "which");
  ASSERT_EQ(lua_pcall(other->get(), 0, LUA_MULTRET, 0), 0);
  EXPECT_EQ(lua_gettop(other->get()), 0);
  EXPECT_TRUE(Lua_helper::callbacks()->exists(Value("which")));
  EXPECT_EQ(Lua_helper::callback_handler(L, "which"), 0);
}

TEST_F(BindingTest, AScriptThatCallsItselfThroughTheGameStopsAtTheNestingLimit) {
  // Each round is a call into Lua from the game, inside a call of the game
  // from Lua: without a bound the game's stack ran out and the game crashed.
  std::string traced;
  rt::Log::setHook([&](std::string_view, int32_t, std::string_view m) { traced = std::string(m); });
  fn("again", [](rt::Args a) {
    Value next(a[1].toInt() + 1);
    if (a[0].isFunction()) a[0].asFunction()->call(rt::Args(&next, 1));
    return Value();
  });
  Value r = eval(
      "deepest = 0\n"
      "local round\n"
      "round = function(n) deepest = n again(round, n) end\n"
      "again(round, 0)\n"
      "return {deepest, pcall(again, round, 0)}");
  rt::Log::setHook(nullptr);
  EXPECT_EQ(r.at(0).toInt(), lualink::Watchdog::kMaxNesting);
  EXPECT_TRUE(r.at(1).toBool());  // the outer calls end as usual
  EXPECT_NE(traced.find("CALLBACK ERROR! again: script calls nest more than 200 deep"), std::string::npos) << traced;
  EXPECT_EQ(lualink::Watchdog::nesting(), 0);
  EXPECT_EQ(eval("return 1 + 1").toInt(), 2);
}

TEST_F(BindingTest, ThePrintReplacementJoinsWithTabsAndHandsTheLineOver) {
  std::string got;
  auto saved = Lua_helper::trace;
  Lua_helper::trace = [&](const std::string& s) { got = s; };
  Lua_helper::register_hosttrace(L);
  eval("print('a', 1, nil, true)");
  Lua_helper::trace = saved;
  EXPECT_EQ(got, "a\t1\tnil\ttrue");
  EXPECT_NE(error("tostring = function() return {} end print(1)").find("'tostring' must return a string to 'print'"),
            std::string::npos);
}

TEST_F(BindingTest, StackTextOnlyForStringsAndNumbers) {
  lua_pushnumber(L, 2.5);
  lua_pushstring(L, "x");
  lua_newtable(L);
  EXPECT_EQ(LuaNative::stack_text(L, -3).value_or("none"), "2.5");
  EXPECT_EQ(lua_type(L, -3), LUA_TNUMBER);  // left a number
  EXPECT_EQ(LuaNative::stack_text(L, -2).value_or("none"), "x");
  EXPECT_FALSE(LuaNative::stack_text(L, -1));
  lua_settop(L, 0);
}

// The debugger console reaches the binding by name on a state at rest: a
// handler's exception comes back as a host exception (no Lua code is there to
// raise it in), values round-trip through the stack, and a closed state is
// left alone.
TEST_F(BindingTest, ByNameTheBindingWorksOnAStateAtRest) {
  lualink::LuaLinkClasses::registerAll();
  const Value helper(rt::registry::findClass("lualink.Lua_helper"));
  const Value convert(rt::registry::findClass("lualink.Convert"));
  ASSERT_FALSE(helper.isNull());
  ASSERT_FALSE(convert.isNull());
  const Value st(state);
  auto call = [](const Value& cls, const char* name, std::vector<Value> args) {
    return rt::reflect::callMethod(cls, name, rt::Args(args));
  };

  call(helper, "add_callback", {st, Value("twice"), Value(rt::fn([](rt::Args a) { return Value(a[0].toInt() * 2); }))});
  EXPECT_EQ(eval("return twice(21)").toInt(), 42);

  fn("boom", [](rt::Args) -> Value { throw rt::Exception("boom"); });
  const int top = lua_gettop(L);
  EXPECT_THROW(call(helper, "callback_handler", {st, Value("boom")}), rt::Exception);
  EXPECT_EQ(lua_gettop(L), top);  // the error message does not stay behind

  EXPECT_TRUE(call(convert, "toLua", {st, Value(rt::list({Value(10), Value(20)}))}).toBool());
  EXPECT_EQ(call(convert, "fromLua", {st, Value(-1)}).at(1).toInt(), 20);
  EXPECT_TRUE(call(convert, "fromLua", {st, Value(lua_gettop(L) + 1)}).isNull());  // past the top: nothing
  lua_settop(L, top);

  state->close();
  EXPECT_FALSE(call(convert, "toLua", {st, Value(1)}).toBool());
  EXPECT_EQ(call(helper, "callback_handler", {st, Value("boom")}).toInt(), 0);
  state = nullptr;
}

}  // namespace

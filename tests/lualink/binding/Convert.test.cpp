// Values between Lua and the game, both ways: the number rule, tables as
// lists or records, holes, functions, objects without a Lua form, and the
// bounds on hostile tables (cycles, sharing, depth, sparse indices).
#include <gtest/gtest.h>
#include <lua.hpp>

#include "LuaFixture.h"
#include "lualink/LuaCallback.h"
#include "runtime/Array.h"
#include "runtime/Record.h"
#include "runtime/ds/Map.h"
#include "runtime/sys/Log.h"

using lualink::Convert;
using rt::Kind;
using rt::Value;

namespace {

class ConvertTest : public luatest::LuaTest {};

// The text form of a converted value with its kinds: i7, f0.5, "s", [..], {k=..}.
std::string shape(const Value& v) {
  switch (v.kind()) {
    case Kind::Null: return "null";
    case Kind::Bool: return v.asBool() ? "true" : "false";
    case Kind::Int: return "i" + v.toString();
    case Kind::Float: return "f" + v.toString();
    case Kind::String: return "\"" + v.asString() + "\"";
    case Kind::Array: {
      std::string s = "[";
      for (size_t i = 0; i < v.asArray()->size(); ++i) s += (i ? "," : "") + shape(v.asArray()->items[i]);
      return s + "]";
    }
    case Kind::Record: {
      // Lua's own order of keys is not fixed: fields sorted by name.
      auto keys = v.asRecord()->keys();
      std::sort(keys.begin(), keys.end());
      std::string s = "{";
      for (size_t i = 0; i < keys.size(); ++i) s += (i ? "," : "") + keys[i] + "=" + shape(v.get(keys[i]));
      return s + "}";
    }
    case Kind::Function: return "function";
    default: return "?";
  }
}

TEST_F(ConvertTest, LuaValuesReachTheGame) {
  struct Case {
    const char* lua;
    const char* want;
  } cases[] = {
      {"nil", "null"},
      {"true", "true"},
      {"7", "i7"},
      {"-1", "i-1"},
      {"255", "i255"},
      {"0", "i0"},
      {"256", "f256"},
      {"-2", "f-2"},
      {"0.5", "f0.5"},
      {"2^40", "f1099511627776"},
      {"'text'", "\"text\""},
      {"'cut\\0here'", "\"cut\""},
      {"{10, 20, 30}", "[i10,i20,i30]"},
      {"{300, 0.5}", "[f300,f0.5]"},
      {"{}", "{}"},
      {"{1, nil, 3}", "[i1,null,i3]"},
      {"{[3] = 'c', [1] = 'a'}", "[\"a\",null,\"c\"]"},
      {"{1, 2, name = 'x'}", "{1=i1,2=i2,name=\"x\"}"},
      {"{[true] = 1, a = 2}", "{a=i2}"},
      {"{[0] = 'z'}", "{0=\"z\"}"},
      {"{[2.5] = 1, [-3] = 2}", "{-3=i2,2.5=i1}"},
      {"{a = {b = {1, 2}}, c = {}}", "{a={b=[i1,i2]},c={}}"},
      {"{[100000] = 1}", "{100000=i1}"},
      {"coroutine.create(function() end)", "null"},
  };
  for (const Case& c : cases) EXPECT_EQ(shape(eval(std::string("return ") + c.lua)), c.want) << c.lua;
}

TEST_F(ConvertTest, HostileTablesStayBounded) {
  // A table inside itself: the inner place is null.
  EXPECT_EQ(shape(eval("local t = {n = 1} t.self = t return t")), "{n=i1,self=null}");
  // A table shared in many places converts once, so doubling sharing costs nothing.
  Value v = eval("local t = {} for i = 1, 60 do t = {a = t, b = t} end return t");
  ASSERT_TRUE(v.isRecord());
  EXPECT_EQ(v.get("a").asObject(), v.get("b").asObject());
  // Nesting deeper than the limit ends in null.
  Value deep = eval("local t = 1 for i = 1, 200 do t = {t} end return t");
  int depth = 0;
  for (Value cur = deep; cur.isArray(); cur = cur.at(0)) ++depth;
  EXPECT_EQ(depth, Convert::kMaxDepth);
}

TEST_F(ConvertTest, FunctionsBecomeCallbackHandlesAndKeepArgumentPositions) {
  rt::Value got;
  fn("take", [&](rt::Args a) {
    EXPECT_EQ(a.size(), 3u);
    got = a[1];
    EXPECT_EQ(shape(a[0]), "i1");
    EXPECT_EQ(shape(a[2]), "\"after\"");
    return Value();
  });
  eval("called = 0 take(1, function(x, y) called = x + y end, 'after')");
  rt::Ref<lualink::LuaCallback> cb(got.isFunction() ? dynamic_cast<lualink::LuaCallback*>(got.asFunction()) : nullptr);
  ASSERT_TRUE(cb);
  Value args[] = {Value(2), Value(0.5)};
  EXPECT_TRUE(cb->call(rt::Args(args, 2)).isNull());
  EXPECT_EQ(shape(eval("return called")), "f2.5");
  // An error inside is traced, not thrown.
  std::string traced;
  rt::Log::setHook([&](std::string_view, int32_t, std::string_view m) { traced = std::string(m); });
  fn("take2", [&](rt::Args a) { got = a[0]; return Value(); });
  eval("take2(function() error('inside') end)");
  got.asFunction()->call({});
  rt::Log::setHook(nullptr);
  EXPECT_NE(traced.find("Error on callback: "), std::string::npos) << traced;
  EXPECT_NE(traced.find("inside"), std::string::npos) << traced;
  // Once the state is closed a handle calls nothing.
  state->close();
  EXPECT_TRUE(cb->call({}).isNull());
}

TEST_F(ConvertTest, GameValuesReachLua) {
  auto cyclic = rt::make<rt::Record>();
  cyclic->set("n", Value(1));
  cyclic->set("self", Value(cyclic));
  auto shared = rt::make<rt::Array>(std::vector<Value>{Value(1)});
  auto strings = rt::make<rt::StringMap>();
  strings->set(Value("k"), Value("v"));
  auto ints = rt::make<rt::IntMap>();
  ints->set(Value(1), Value("v"));
  struct Case {
    const char* name;
    Value value;
    const char* check;  // a Lua expression of `v` that must be true
  } cases[] = {
      {"null", Value(), "v == nil"},
      {"flag", Value(true), "v == true"},
      {"int", Value(3), "v == 3"},
      {"float", Value(2.5), "v == 2.5"},
      {"text with a zero byte", Value(std::string("a\0b", 3)), "#v == 3"},
      {"list with a null", rt::list({Value(1), Value(), Value("x")}), "v[1] == 1 and v[2] == nil and v[3] == 'x'"},
      {"empty list", rt::list(), "type(v) == 'table' and next(v) == nil"},
      {"record", rt::record({{"a", Value(1)}, {"b", rt::list({Value(2)})}}), "v.a == 1 and v.b[1] == 2"},
      {"text map", Value(strings), "v.k == 'v'"},
      {"int map", Value(ints), "v == nil"},
      {"instance", Value(rt::Ref<rt::Object>(state.get())), "v == nil"},
      {"function", Value(rt::fn([](rt::Args) { return Value(); })), "v == nil"},
      {"cycle", Value(cyclic), "v.n == 1 and v.self == nil"},
      {"shared", rt::record({{"a", Value(shared)}, {"b", Value(shared)}}), "rawequal(v.a, v.b)"},
  };
  for (const Case& c : cases) {
    setGlobal("v", c.value);
    EXPECT_TRUE(eval(std::string("return ") + c.check).toBool()) << c.name;
  }
  cyclic->remove("self");
  // Nothing pushed for a value without a Lua form.
  int top = lua_gettop(L);
  EXPECT_FALSE(Convert::toLua(L, Value(ints)));
  EXPECT_EQ(lua_gettop(L), top);
}

TEST_F(ConvertTest, UnsupportedValuesAreTracedWhenAsked) {
  std::vector<std::string> lines;
  rt::Log::setHook([&](std::string_view, int32_t, std::string_view m) { lines.emplace_back(m); });
  Convert::enableUnsupportedTraces = true;
  setGlobal("v", Value(rt::Ref<rt::Object>(state.get())));
  eval("return coroutine.create(function() end)");
  Convert::enableUnsupportedTraces = false;
  setGlobal("v", Value(rt::Ref<rt::Object>(state.get())));
  rt::Log::setHook(nullptr);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find(" of type lualink.LuaState not supported!"), std::string::npos) << lines[0];
  EXPECT_EQ(lines[1], "Return value -1 of type 8 not supported");
}

}  // namespace

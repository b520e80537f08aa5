// The limits no script can dodge: pattern matches under the watchdog (with
// the string library's own results), memory refused past the state's limit,
// finalisers run as timed calls (never at the close), and a state that hogs its share of the
// frame time marked for stopping.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <chrono>
#include <cstdio>
#include <thread>

#include "LuaFixture.h"
#include "lualink/Finalisers.h"
#include "runtime/sys/FrameShare.h"
#include "runtime/sys/ModBudget.h"
#include "lualink/Watchdog.h"

using lualink::LuaState;
using lualink::Watchdog;

namespace {

class LimitsTest : public luatest::LuaTest {
 protected:
  void SetUp() override {
    luatest::LuaTest::SetUp();
    saved = Watchdog::budgetSeconds;
    savedLimit = LuaState::memoryLimit;
    savedShare = rt::FrameShare::seconds;
    Watchdog::budgetSeconds = 0.1;
    lua_pushcfunction(L, luaopen_string);
    lua_call(L, 0, 0);
    // The library's own pattern functions, kept to compare with.
    eval("lib = {find = string.find, match = string.match, gmatch = string.gmatch, gsub = string.gsub}");
    Watchdog::attach(L);
  }
  void TearDown() override {
    Watchdog::budgetSeconds = saved;
    LuaState::memoryLimit = savedLimit;
    rt::FrameShare::seconds = savedShare;
    luatest::LuaTest::TearDown();
  }
  // Runs the code as one host call; "" when it ended normally, else its error.
  std::string run(const std::string& code, bool* stopped = nullptr) {
    std::string msg;
    {
      Watchdog::Scope scope(*state);
      if (luaL_loadstring(L, code.c_str()) || lua_pcall(L, 0, 0, 0)) msg = lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
      if (stopped) *stopped = scope.stopped();
      lua_settop(L, 0);
    }
    return msg;
  }
  // Every library, the compiler off (compiled code never meets the hook), the watchdog on.
  void openAll() {
    luaL_openlibs(L);
    luaJIT_setmode(L, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_OFF);
    Watchdog::attach(L);
  }
  double saved = 0, savedShare = 0;
  size_t savedLimit = 0;
};

TEST_F(LimitsTest, PatternFunctionsGiveTheLibrarysResults) {
  // Each line: subject, pattern, and optional extra arguments, as Lua source.
  const char* cases[] = {
      "'hello world', 'o w'",          "'hello world', 'l+'",         "'hello', 'l*', 1",
      "'hello', '^h(.)'",               "'hello', '(h)(e)(l)'",        "'hello', '()ll()'",
      "'a.b.c', '.', 1, true",          "'key = value', '(%w+)%s*=%s*(%w+)'",
      "'THE (quick) fox', '%((%a+)%)'", "'f(a(b)c)d', '%b()'",         "'THE END', '%f[%a]%a+'",
      "'abc', '[^%a]'",                 "'x=1, y=22', '%d+$'",         "'aaa', 'a-b'",
      "'aaab', 'a-b'",                  "'abcabc', '(abc)%1'",         "'  trim  ', '^%s*(.-)%s*$'",
      "'abc', '', 10",                  "'abc', 'b', -1",              "'abc', 'b', -2",
      "'[x]', '[%]]'",                  "'a-z', '[a%-z]+'",            "'2024-01-02', '(%d+)-(%d+)-(%d+)'",
      "'hello', 'xyz'",                 "'', ''",                      "'abc', '[a-b]+'",
  };
  for (const char* c : cases) {
    for (const char* f : {"find", "match"}) {
      std::string code = std::string("local a = {string.") + f + "(" + c + ")} local b = {lib." + f + "(" + c +
                         ")} if #a ~= #b then error('count ' .. #a .. ' vs ' .. #b) end "
                         "for i = 1, #b do if a[i] ~= b[i] then error(tostring(a[i]) .. ' vs ' .. tostring(b[i])) end end";
      EXPECT_EQ(run(code), "") << f << "(" << c << ")";
    }
  }
  const char* subs[] = {
      "'hello world', 'o', '0'",          "'hello world', '(o)', '[%1]'",     "'hello', '', '-'",
      "'abc', '%w', '%0%0'",              "'hello world', '%w+', {hello = 'HI'}", "'a b c', '%a', string.upper",
      "'abc', 'b', function() return false end", "'aaa', 'a', 'b', 2",      "'abc', '^a', 'x'",
  };
  for (const char* c : subs) {
    std::string code = std::string("local a, n = string.gsub(") + c + ") local b, m = lib.gsub(" + c +
                       ") if a ~= b or n ~= m then error(a .. '/' .. n .. ' vs ' .. b .. '/' .. m) end";
    EXPECT_EQ(run(code), "") << "gsub(" << c << ")";
  }
  EXPECT_EQ(run("local a, b = {}, {} for k, v in string.gmatch('a=1, b=2', '(%w+)=(%w+)') do a[#a+1] = k .. v end "
                "for k, v in lib.gmatch('a=1, b=2', '(%w+)=(%w+)') do b[#b+1] = k .. v end "
                "assert(a[1] .. a[2] == b[1] .. b[2]) "
                "local n = 0 for w in ('one two'):gmatch('%a*') do n = n + 1 end assert(n == 4, n)"),
            "");
  // Broken patterns are errors where the library's are, not crashes.
  for (const char* bad : {"'%'", "'[a'", "'(a'", "'a)'", "'%b'", "'%f'", "'%1'", "'(()'", "'%g'"}) {
    const std::string call = std::string("('abc', ") + bad + ")";
    EXPECT_EQ(run("string.find" + call) == "", run("lib.find" + call) == "") << bad;
  }
}

TEST_F(LimitsTest, CatastrophicPatternsAreStoppedByTheWatchdog) {
  const char* freezes[] = {
      "string.find(('a'):rep(40), ('a*'):rep(40) .. 'b')",
      "string.match(('a'):rep(40), ('a-'):rep(40) .. 'b')",
      "pcall(string.gsub, ('a'):rep(40), ('a*'):rep(40) .. 'b', '')",
      "for _ in string.gmatch(('a'):rep(40), ('a*'):rep(40) .. 'b') do end",
      "string.find(('a'):rep(4e6), ('a'):rep(4e4) .. 'b', 1, true)",
  };
  for (const char* code : freezes) {
    bool stopped = false;
    std::string msg = run(code, &stopped);
    EXPECT_TRUE(stopped) << code;
    EXPECT_NE(msg.find("ran longer than"), std::string::npos) << code << ": " << msg;
  }
  // A pattern deeper than the matcher allows is an error of its own.
  EXPECT_NE(run("string.find(('a'):rep(500), ('a?'):rep(500))").find("too complex"), std::string::npos);
  EXPECT_EQ(run("assert(string.find(('a'):rep(10000), 'a*$'))"), "");
}

TEST_F(LimitsTest, AReplacementThatCallsGsubAgainStopsAtTheNestingLimit) {
  // Each level held a buffer on the game's stack: some hundreds of levels
  // and the game crashed.
  EXPECT_NE(run("local function g(s) return (s:gsub('.', g)) end g('ab')").find("gsub: calls nest more than 200 deep"),
            std::string::npos);
  // An error inside a replacement goes on as it came; nesting within the limit works.
  EXPECT_NE(run("('a'):gsub('.', function() error({}) end)"), "");
  EXPECT_NE(run("('a'):gsub('.', function() error('inner') end)").find("inner"), std::string::npos);
  EXPECT_EQ(run("local function g(s, n) if n == 0 then return 'z' end return (s:gsub('.', function(c) return g(c, n - 1) end)) end\n"
                "assert(g('abc', 150) == 'zzz')"),
            "");
}

TEST_F(LimitsTest, CoroutinesResumedInsideEachOtherStopAtTheNestingLimit) {
  // Each resume nests on the game's stack: some thousands of coroutines,
  // each resumed by the one before, and the game crashed.
  EXPECT_NE(run("local function f() return coroutine.wrap(f)() end f()").find("coroutine.wrap: calls nest more than 200 deep"),
            std::string::npos);
  EXPECT_EQ(run("depth = 0 local function f() depth = depth + 1 coroutine.resume(coroutine.create(f)) end f()"), "");
  EXPECT_EQ(eval("return depth").toInt(), Watchdog::kMaxNesting + 1);
  // What the guarded functions give is what the library's own give.
  auto plain = LuaState::open();
  lua_State* P = plain->get();
  lua_pushcfunction(P, luaopen_base);
  lua_call(P, 0, 0);
  const char* same[] = {
      "local w = coroutine.wrap(function(a, b) local c = coroutine.yield(a + b, 'x') return c, nil, 3 end)\n"
      "local r = {w(1, 2)} local s = {w(7)} return #r .. r[1] .. r[2] .. #s .. s[1] .. tostring(s[2]) .. s[3]",
      "local w = coroutine.wrap(function() error('boom') end) return select(2, pcall(w))",
      "local w = coroutine.wrap(function() error({}) end) return type(select(2, pcall(w)))",
      "local w = coroutine.wrap(function() end) w() return select(2, pcall(w))",
      "return select(2, pcall(coroutine.wrap, 5))",
      "local co = coroutine.create(function(x) coroutine.yield(x * 2) error('late') end)\n"
      "local a, b = coroutine.resume(co, 4) local c, d = coroutine.resume(co) local e, f = coroutine.resume(co)\n"
      "return tostring(a) .. b .. tostring(c) .. tostring(d) .. tostring(e) .. f .. coroutine.status(co)",
      "return select(2, pcall(coroutine.resume, 5))",
  };
  for (const char* code : same) {
    std::string want;
    if (luaL_loadstring(P, code) || lua_pcall(P, 0, 1, 0) || !lua_isstring(P, -1)) want = "?";
    else want = lua_tostring(P, -1);
    lua_settop(P, 0);
    EXPECT_EQ(eval(code).toString(), want) << code;
  }
  plain->close();
}

TEST_F(LimitsTest, MemoryPastTheLimitIsRefusedAndStopsTheState) {

  LuaState::memoryLimit = size_t(8) << 20;
  Watchdog::budgetSeconds = 30;  // memory, not time, is what stops them
  const char* hogs[] = {
      "local t = {} while true do t[#t + 1] = ('x'):rep(100) .. #t end",
      "while true do pcall(function() local s = 'x' while true do s = s .. s end end) end",
      "local t = {} for i = 1, 1e9 do t[i] = {i} end",
  };
  for (const char* code : hogs) {
    state->close();
    state = LuaState::open();
    L = state->get();
    openAll();
    bool stopped = false;
    std::string msg = run(code, &stopped);
    EXPECT_TRUE(stopped) << code;
    EXPECT_EQ(state->exceeded(), LuaState::Limit::Memory) << code;
    EXPECT_LE(state->memoryUsed(), LuaState::memoryLimit + (size_t(2) << 20)) << code;
    EXPECT_NE(msg, "") << code;
  }
  // Outside the host's calls nothing is refused: the host's own pushes never fail.
  lua_pushstring(L, std::string(size_t(1) << 20, 'y').c_str());
  lua_pop(L, 1);
}

TEST_F(LimitsTest, FinalisersRunAsTimedCallsWhenCollectedAndNeverAtClose) {
  openAll();
  // A finaliser that works runs once its object is collected.
  EXPECT_EQ(run("local p = newproxy(true) getmetatable(p).__gc = function(o) ran = type(o) end "
                "getmetatable(p).__index = function() return 7 end assert(p.x == 7) p = nil collectgarbage()"),
            "");
  EXPECT_TRUE(state->finalisersPending);
  EXPECT_FALSE(lualink::Finalisers::runPending(*state));
  EXPECT_EQ(eval("return ran").toString(), "userdata");
  // Ones that never end, set in each way a script can, are stopped.
  const char* loops[] = {
      "getmetatable(p).__gc = function() while true do end end",
      "local m = getmetatable(p) m.__gc = print m.__gc = function() while true do end end",
      "rawset(getmetatable(p), '__gc', function() while true do end end)",
  };
  for (const char* set : loops) {
    EXPECT_EQ(run(std::string("local p = newproxy(true) ") + set + " p = nil collectgarbage()"), "") << set;
    EXPECT_TRUE(lualink::Finalisers::runPending(*state)) << set;
  }
  // The file handles' metatable is not the script's: no finaliser of its own goes on it.
  EXPECT_EQ(run("local f = io.tmpfile() mt = getmetatable(f) f:close()"), "");
  EXPECT_EQ(eval("return mt").toString(), "false");
  // No script finaliser runs when the state closes, where nothing would hold
  // it to a time limit: ones that never end (or one queued) do not hold the close.
  EXPECT_EQ(run("keep = {} for i = 1, 3 do local p = newproxy(true) getmetatable(p).__gc = function() "
                "while true do end end keep[i] = p end "
                "local q = newproxy(true) getmetatable(q).__gc = function() while true do end end q = nil collectgarbage()"),
            "");
  EXPECT_TRUE(state->finalisersPending);
  state->close();
  EXPECT_FALSE(state->isOpen());
}

TEST(FrameShare, HoggingIsTwoBusyWindowsInARowNotOneSlowCall) {
  struct Case {
    const char* what;
    double took, pause;  // seconds each call takes, and between calls
    int calls;
    int markedAt;  // the call that first reports hogging, 0 for none
  };
  const Case cases[] = {
      {"light calls", 0.002, 0.014, 300, 0},
      {"4.5 s every frame", 4.5, 0.016, 4, 2},
      {"a quarter second every frame", 0.25, 0.016, 20, 7},
      {"bursts with pauses", 0.3, 1.5, 20, 0},
  };
  for (const Case& c : cases) {
    rt::FrameShare share;
    double now = 100;
    int marked = 0;
    for (int i = 1; i <= c.calls && !marked; ++i) {
      now += c.took;
      if (share.add(now, c.took)) marked = i;
      now += c.pause;
    }
    EXPECT_EQ(marked, c.markedAt) << c.what;
  }
  // One slow call (a script loading its sprites), then light ones: never.
  rt::FrameShare share;
  EXPECT_FALSE(share.add(103, 3));
  for (int i = 0; i < 200; ++i) EXPECT_FALSE(share.add(103.02 + i * 0.016, 0.002));
}

TEST_F(LimitsTest, CallsOverTheirShareMarkTheState) {
  rt::FrameShare::seconds = 0.05;
  Watchdog::budgetSeconds = 5;
  openAll();
  EXPECT_EQ(run("local s = 0 for i = 1, 1000 do s = s + i end"), "");
  EXPECT_EQ(state->exceeded(), LuaState::Limit::None);
  for (int i = 0; i < 40 && state->exceeded() == LuaState::Limit::None; ++i)
    EXPECT_EQ(run("local t = os.clock() while os.clock() - t < 0.1 do end"), "");
  EXPECT_EQ(state->exceeded(), LuaState::Limit::FrameShare);
  EXPECT_NE(Watchdog::messageFor(*state).find("frame time"), std::string::npos);
}

TEST_F(LimitsTest, AModsShortCallsCountInItsShareToo) {
  // A call of a few instructions never meets the hook, yet the game
  // function it calls may take long: a mod that spreads its work over many
  // such calls is held to its share all the same.
  rt::FrameShare::seconds = 0.05;
  Watchdog::budgetSeconds = 5;
  openAll();
  lua_pushcfunction(L, [](lua_State*) -> int {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return 0;
  });
  lua_setglobal(L, "slowGameFunction");
  state->joinBudget(std::make_shared<rt::ModBudget>("mod \"spread\""));
  int calls = 0;
  for (; calls < 200 && state->exceeded() == LuaState::Limit::None; ++calls) EXPECT_EQ(run("slowGameFunction()"), "");
  EXPECT_EQ(state->exceeded(), LuaState::Limit::FrameShare) << "after " << calls << " calls";
  EXPECT_NE(Watchdog::messageFor(*state).find("with the other scripts of mod \"spread\""), std::string::npos)
      << Watchdog::messageFor(*state);
}

}  // namespace

namespace {

TEST_F(LimitsTest, TheStatesOfOneModShareItsMemoryBudget) {
  constexpr size_t kMiB = size_t(1) << 20;
  const size_t savedMod = rt::ModBudget::memoryLimit;
  LuaState::memoryLimit = 32 * kMiB;
  rt::ModBudget::memoryLimit = 24 * kMiB;
  auto mod = std::make_shared<rt::ModBudget>("mod \"pair\"");
  openAll();
  state->joinBudget(mod);
  rt::Ref<LuaState> second = LuaState::open();
  ASSERT_TRUE(second);
  lua_State* L2 = second->get();
  luaL_openlibs(L2);
  luaJIT_setmode(L2, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_OFF);
  Watchdog::attach(L2);
  second->joinBudget(mod);
  // Each state alone stays well under its own limit; together they pass the mod's.
  const std::string hold = "keep = string.rep('x', 8 * 1024 * 1024)";
  EXPECT_EQ(run(hold), "");
  EXPECT_EQ(state->exceeded(), LuaState::Limit::None);
  bool stopped = false;
  {
    Watchdog::Scope scope(*second);
    if (luaL_loadstring(L2, hold.c_str()) || lua_pcall(L2, 0, 0, 0)) stopped = scope.stopped();
    lua_settop(L2, 0);
  }
  EXPECT_TRUE(stopped);
  EXPECT_EQ(second->exceeded(), LuaState::Limit::ModMemory);
  EXPECT_NE(Watchdog::messageFor(*second).find("24 MiB of memory with the other scripts of mod \"pair\""),
            std::string::npos)
      << Watchdog::messageFor(*second);
  EXPECT_LE(mod->used(), 25 * kMiB);
  // A closed state leaves the sum.
  const size_t first = state->memoryUsed();
  second->close();
  EXPECT_EQ(mod->used(), first);
  rt::ModBudget::memoryLimit = savedMod;
}

// A closed state gives back the library's whole arena: songs open and close
// states by the hundred over a session. Each state that leaked its arena
// used to keep about 20 KiB resident.
TEST(LuaStateClose, ClosedStatesGiveTheirMemoryBack) {
  auto resident = [] {
    long pages = 0, size = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
      if (std::fscanf(f, "%ld %ld", &size, &pages) != 2) pages = 0;
      std::fclose(f);
    }
    return pages * 4096L;
  };
  auto cycle = [] {
    auto s = LuaState::open();
    ASSERT_TRUE(s);
    luaL_openlibs(s->get());
    ASSERT_EQ(luaL_dostring(s->get(), "local t = {} for i = 1, 200 do t[i] = {i, tostring(i)} end"), 0);
    s->close();
  };
  for (int i = 0; i < 50; ++i) cycle();  // the allocators' own first growth
  const long before = resident();
  for (int i = 0; i < 2000; ++i) cycle();
  EXPECT_LT(resident() - before, 8L << 20);
}

}  // namespace

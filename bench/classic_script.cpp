// The classic script interpreter against the TideScript evaluator and PUC
// Lua 5.1 on the same small programs: fib(27), a loop of a million additions,
// building a 40,000-character string, and 200,000 short lists made and let
// go. Each script is parsed (or loaded) once; an iteration is one execution.
// At the end the ratio Classic / TideScript of each program is printed.
//
// This program links the two interpreters but not the game, whose LuaJIT
// exports the same C names as PUC Lua.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <lua.hpp>
#include <string>

#include "BenchRatio.h"
#include "runtime/Number.h"
#include "runtime/Runtime.h"
#include "tidescript/Interp.h"
#include "tidescript/Parser.h"
#include "tidescriptBase/Interp.h"
#include "tidescriptBase/Parser.h"

namespace {

struct Program {
  const char* name;
  const char* script;  // the same text in both script languages
  const char* lua;
  const char* expected;
};

const Program kPrograms[] = {
    {"Fib", "function fib(n) { if (n < 2) return n; return fib(n - 1) + fib(n - 2); } fib(27);",
     "local function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end return fib(27)", "196418"},
    {"Loop", "var s = 0; for (i in 0...1000000) s += i; s;",
     "local s = 0 for i = 0, 999999 do s = s + i end return s", "499999500000"},
    {"StringBuild", "var s = ''; for (i in 0...20000) s += 'ab'; s.length;",
     "local s = '' for i = 1, 20000 do s = s .. 'ab' end return #s", "40000"},
    {"Lists", "var n = 0; for (i in 0...200000) { var a = [i, i]; n += a.length; } n;",
     "local n = 0 for i = 0, 199999 do local a = {i, i} n = n + #a end return n", "400000"},
};

std::string text(const rt::Value& v) { return v.isFloat() ? rt::floatToString(v.asFloat()) : v.toString(); }

struct ClassicRun {
  rt::Ref<tidescript::Interp> interp = rt::make<tidescript::Interp>();
  rt::Value tree;
  explicit ClassicRun(const Program& p) { tree = tidescript::Parser().parseString(p.script); }
  std::string once() { return text(interp->execute(tree)); }
};

struct TideRun {
  rt::Ref<tidescriptBase::Interp> interp = rt::make<tidescriptBase::Interp>();
  rt::Ref<tidescriptBase::Expr> tree;
  explicit TideRun(const Program& p) { tree = rt::make<tidescriptBase::Parser>()->parseString(p.script, p.name); }
  std::string once() { return text(interp->execute(tree.get())); }
};

struct LuaRun {
  lua_State* L = luaL_newstate();
  int chunk = LUA_NOREF;
  explicit LuaRun(const Program& p) {
    luaL_openlibs(L);
    if (luaL_loadstring(L, p.lua) == 0) chunk = luaL_ref(L, LUA_REGISTRYINDEX);
  }
  ~LuaRun() { lua_close(L); }
  LuaRun(const LuaRun&) = delete;
  LuaRun& operator=(const LuaRun&) = delete;
  std::string once() {
    lua_rawgeti(L, LUA_REGISTRYINDEX, chunk);
    if (lua_pcall(L, 0, 1, 0) != 0) {
      std::string e = lua_tostring(L, -1);
      lua_pop(L, 1);
      return "error: " + e;
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14g", double(lua_tonumber(L, -1)));
    lua_pop(L, 1);
    return buf;
  }
};

template <class Run>
void measure(benchmark::State& state, const Program* p) {
  rt::Runtime::init();
  Run run(*p);
  std::string got = run.once();
  if (got != p->expected) state.SkipWithError(("gave " + got).c_str());
  for (auto _ : state) benchmark::DoNotOptimize(run.once());
}

}  // namespace

int main(int argc, char** argv) {
  for (const Program& p : kPrograms) {
    const std::string n = p.name;
    benchmark::RegisterBenchmark(("Classic/" + n).c_str(), measure<ClassicRun>, &p)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("TideScript/" + n).c_str(), measure<TideRun>, &p)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("Lua/" + n).c_str(), measure<LuaRun>, &p)->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::printf("\nClassic / TideScript:\n");
  for (const Program& p : kPrograms) {
    const std::string n = p.name;
    double r = reporter.ratio("Classic/" + n, "TideScript/" + n);
    if (r > 0) std::printf("  %-12s %5.2fx\n", p.name, r);
    else std::printf("  %-12s (not run)\n", p.name);
  }
  return 0;
}

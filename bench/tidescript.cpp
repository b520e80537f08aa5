// The TideScript evaluator against PUC Lua 5.1 on the same small programs:
// fib(27), a loop of a million additions, building a string, reading and
// writing a field of an engine object (a pixie.PxObject's x) through the
// reflection door, and making, growing and writing short lists. Each script
// is parsed (or loaded) once; a run is one execution. At the end the ratio
// TideScript / Lua of each program is printed, and the same programs run in
// Debian's own lua5.1 interpreter (a process of its own, timing itself; its
// field access is on a plain table, since it has no engine object) as a
// second column, skipped with a message when lua5.1 is not installed
// (deps/debian-packages.txt lists it).
//
// This program links the interpreter and the engine but not the game, whose
// LuaJIT exports the same C names as PUC Lua.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <lua.hpp>
#include <map>
#include <optional>
#include <string>

#include "BenchRatio.h"
#include "pixie/PxObject.h"
#include "runtime/ClassInfo.h"
#include "runtime/Runtime.h"
#include "tidescriptBase/Interp.h"
#include "tidescriptBase/Parser.h"

namespace {

struct Program {
  const char* name;
  const char* tide;
  const char* lua;
  const char* expected;  // the result both give, as text
};

const Program kPrograms[] = {
    {"Fib",
     "function fib(n) { if (n < 2) return n; return fib(n - 1) + fib(n - 2); } fib(27);",
     "local function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end return fib(27)",
     "196418"},
    {"Loop",
     "var s = 0; for (i in 0...1000000) s += i; s;",
     "local s = 0 for i = 0, 999999 do s = s + i end return s",
     "499999500000"},
    {"StringBuild",
     "var s = ''; for (i in 0...20000) s += 'ab'; s.length;",
     "local s = '' for i = 1, 20000 do s = s .. 'ab' end return #s",
     "40000"},
    {"FieldAccess",
     "for (i in 0...100000) obj.x = obj.x + 1; obj.x;",
     "for i = 1, 100000 do obj.x = obj.x + 1 end return obj.x",
     "100000"},
    {"ShortLists",
     "var n = 0; for (i in 0...100000) { var a = [i, i + 1]; a.push(i); a[0] = a.length; n += a[0]; } n;",
     "local n = 0 for i = 0, 99999 do local a = {i, i + 1}; a[#a + 1] = i; a[1] = #a; n = n + a[1] end return n",
     "300000"},
};

// ---- TideScript ----

rt::Ref<pixie::PxObject> benchObject() { return rt::make<pixie::PxObject>(); }

struct TideRun {
  rt::Ref<tidescriptBase::Interp> interp = rt::make<tidescriptBase::Interp>();
  rt::Ref<tidescriptBase::Expr> tree;
  rt::Ref<pixie::PxObject> obj = benchObject();
  explicit TideRun(const Program& p) {
    auto parser = rt::make<tidescriptBase::Parser>();
    tree = parser->parseString(p.tide, p.name);
    interp->variables->set("obj", rt::Value(obj));
  }
  std::string once() {
    obj->set_x(0);
    rt::Value v = interp->execute(tree.get());
    return v.isFloat() ? rt::floatToString(v.asFloat()) : v.toString();
  }
};

void BM_Tide(benchmark::State& state, const Program* p) {
  rt::Runtime::init();
  TideRun run(*p);
  std::string got = run.once();
  if (got != p->expected) state.SkipWithError(("TideScript gave " + got).c_str());
  for (auto _ : state) benchmark::DoNotOptimize(run.once());
}

// ---- PUC Lua ----

// The engine object as Lua sees it: a userdata whose fields are read and
// written by name through the same reflection door.
int objIndex(lua_State* L) {
  auto* o = *static_cast<pixie::PxObject**>(lua_touserdata(L, 1));
  const rt::PropertyInfo* p = o->classInfo().findProperty(lua_tostring(L, 2));
  if (!p) {
    lua_pushnil(L);
    return 1;
  }
  lua_pushnumber(L, p->get(o).toFloat());
  return 1;
}

int objNewIndex(lua_State* L) {
  auto* o = *static_cast<pixie::PxObject**>(lua_touserdata(L, 1));
  const rt::PropertyInfo* p = o->classInfo().findProperty(lua_tostring(L, 2));
  if (p) p->set(o, rt::Value(double(lua_tonumber(L, 3))));
  return 0;
}

struct LuaRun {
  lua_State* L = luaL_newstate();
  rt::Ref<pixie::PxObject> obj = benchObject();
  int chunk = LUA_NOREF;
  explicit LuaRun(const Program& p) {
    luaL_openlibs(L);
    *static_cast<pixie::PxObject**>(lua_newuserdata(L, sizeof(pixie::PxObject*))) = obj.get();
    lua_newtable(L);
    lua_pushcfunction(L, objIndex);
    lua_setfield(L, -2, "__index");
    lua_pushcfunction(L, objNewIndex);
    lua_setfield(L, -2, "__newindex");
    lua_setmetatable(L, -2);
    lua_setglobal(L, "obj");
    if (luaL_loadstring(L, p.lua) == 0) chunk = luaL_ref(L, LUA_REGISTRYINDEX);
  }
  ~LuaRun() { lua_close(L); }
  std::string once() {
    obj->set_x(0);
    lua_rawgeti(L, LUA_REGISTRYINDEX, chunk);
    if (lua_pcall(L, 0, 1, 0) != 0) {
      std::string e = lua_tostring(L, -1);
      lua_pop(L, 1);
      return "error: " + e;
    }
    lua_Number n = lua_tonumber(L, -1);
    lua_pop(L, 1);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14g", double(n));
    return buf;
  }
};

void BM_Lua(benchmark::State& state, const Program* p) {
  rt::Runtime::init();
  LuaRun run(*p);
  std::string got = run.once();
  if (got != p->expected) state.SkipWithError(("Lua gave " + got).c_str());
  for (auto _ : state) benchmark::DoNotOptimize(run.once());
}

}  // namespace

constexpr int kRounds = 9;

// The lua5.1 program on the search path, or empty.
std::string luaBinary() {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin";
  for (size_t start = 0; start <= dirs.size();) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::filesystem::path candidate = std::filesystem::path(dirs.substr(start, end - start)) / "lua5.1";
    if (std::filesystem::exists(candidate)) return candidate.string();
    start = end + 1;
  }
  return {};
}

// The fastest of kRounds runs of the program in the lua5.1 process, in ms.
std::optional<double> luaBinaryMs(const std::string& lua, const Program& p) {
  std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("px_bench_lua_" + std::to_string(::getpid()) + ".lua");
  {
    std::FILE* f = std::fopen(file.c_str(), "w");
    if (!f) return std::nullopt;
    std::fprintf(f,
                 "local f = assert(loadstring([==[%s]==]))\n"
                 "obj = {x = 0}\n"
                 "local best = 1e30\n"
                 "for r = 1, %d do obj.x = 0; local t = os.clock(); f(); t = os.clock() - t;"
                 " if t < best then best = t end end\n"
                 "io.write(string.format('%%.6f', best * 1000))\n",
                 p.lua, kRounds);
    std::fclose(f);
  }
  std::string command = lua + " " + file.string();
  std::FILE* out = ::popen(command.c_str(), "r");
  char buf[64] = {};
  bool read = out && std::fgets(buf, sizeof buf, out);
  if (out) ::pclose(out);
  std::filesystem::remove(file);
  if (!read) return std::nullopt;
  return std::strtod(buf, nullptr);
}

template <class F>
double timed(F f) {
  auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Keeps the fastest repetition of each benchmark: on a shared machine the
// slower ones measure the neighbours.
class FastestReporter : public RatioReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration) continue;
      std::string name = r.run_name.function_name;
      double t = r.GetAdjustedRealTime();
      auto it = fastest.find(name);
      if (it == fastest.end() || t < it->second) fastest[name] = t;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> fastest;
};

int main(int argc, char** argv) {
  for (const Program& p : kPrograms) {
    for (const char* side : {"BM_Tide_", "BM_Lua_"})
      benchmark::RegisterBenchmark((std::string(side) + p.name).c_str(), side[3] == 'T' ? BM_Tide : BM_Lua, &p)
          ->Unit(benchmark::kMillisecond)
          ->Repetitions(5)
          ->ReportAggregatesOnly(false);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  FastestReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  // The ratios: runs of the two sides taken in turn, the fastest of each kept,
  // so that a neighbour's load falls on both alike.
  const std::string luaProgram = luaBinary();
  std::printf("\nTideScript against PUC Lua 5.1, fastest of %d alternating runs:\n", kRounds);
  std::printf("  %-12s %11s  %11s  %6s  %13s  %6s\n", "program", "TideScript", "liblua5.1", "ratio", "lua5.1 binary",
              "ratio");
  if (luaProgram.empty()) std::printf("  (lua5.1 is not installed: its column is skipped; deps/debian-packages.txt lists it)\n");
  rt::Runtime::init();
  for (const Program& p : kPrograms) {
    TideRun tide(p);
    LuaRun lua(p);
    double t = 1e30, l = 1e30;
    for (int i = 0; i < kRounds; ++i) {
      t = std::min(t, timed([&] { tide.once(); }));
      l = std::min(l, timed([&] { lua.once(); }));
    }
    std::optional<double> b = luaProgram.empty() ? std::nullopt : luaBinaryMs(luaProgram, p);
    if (b && *b > 0)
      std::printf("  %-12s %8.2f ms  %8.2f ms  %5.2fx  %10.2f ms  %5.2fx\n", p.name, t, l, t / l, *b, t / *b);
    else
      std::printf("  %-12s %8.2f ms  %8.2f ms  %5.2fx  %13s\n", p.name, t, l, t / l, "-");
  }
  return 0;
}

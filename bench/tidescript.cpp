// The TideScript evaluator against PUC Lua 5.1 and 5.4 on the same small
// programs: fib(27), a loop of a million additions, building a string,
// a million reads and writes of a record's field, reading and writing a
// field of an engine object (a pixie.PxObject's x) through the reflection
// door, and making, growing and writing short lists. Each script is parsed
// (or loaded) once; a run is one execution. TideScript runs under the run
// guard and memory limit the game gives a mod's script (tidekit.VUzirud's
// defaults). At the end each program's ratio TideScript / Lua is printed for
// both Lua versions, each the median of alternating pairs of runs in this
// process (bench/PairedRuns.h). PX_BENCH_ONLY=NAME (Fib, Loop, ...) runs
// only that program's TideScript side, 40 times, for a profiler (without
// the limit on seconds, which a slowed-down run would reach).
//
// This program links the interpreter and the engine but not the game, whose
// LuaJIT exports the same C names as PUC Lua; the two Lua versions live in
// libraries of their own (support/PucLua.h).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "BenchRatio.h"
#include "PairedRuns.h"
#include "pixie/PxObject.h"
#include "runtime/Runtime.h"
#include "support/PucLua.h"
#include "tidekit/VUzirud.h"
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
    {"RecordField",
     "var o = {x: 0}; for (i in 0...1000000) o.x = o.x + 1; o.x;",
     "local o = {x = 0} for i = 1, 1000000 do o.x = o.x + 1 end return o.x",
     "1000000"},
    {"FieldAccess",
     "for (i in 0...100000) obj.x = obj.x + 1; obj.x;",
     "for i = 1, 100000 do obj.x = obj.x + 1 end return obj.x",
     "100000"},
    {"ShortLists",
     "var n = 0; for (i in 0...100000) { var a = [i, i + 1]; a.push(i); a[0] = a.length; n += a[0]; } n;",
     "local n = 0 for i = 0, 99999 do local a = {i, i + 1}; a[#a + 1] = i; a[1] = #a; n = n + a[1] end return n",
     "300000"},
};

constexpr int kPairs = 15;

// ---- TideScript ----

struct TideRun {
  rt::Ref<tidescriptBase::Interp> interp = rt::make<tidescriptBase::Interp>();
  rt::Ref<tidescriptBase::Expr> tree;
  rt::Ref<pixie::PxObject> obj;
  explicit TideRun(const Program& p, rt::Ref<pixie::PxObject> o) : obj(std::move(o)) {
    auto parser = rt::make<tidescriptBase::Parser>();
    tree = parser->parseString(p.tide, p.name);
    interp->variables->set("obj", rt::Value(obj));
    interp->maxSteps = tidekit::VUzirud::runSteps;
    interp->maxSeconds = tidekit::VUzirud::runSeconds;
    interp->maxHeldBytes = tidekit::VUzirud::memoryLimit;
  }
  std::string once() {
    obj->set_x(0);
    rt::Value v = interp->execute(tree.get());
    return v.isFloat() ? rt::floatToString(v.asFloat()) : v.toString();
  }
};

// ---- PUC Lua, with the same engine object ----

struct LuaRun {
  rt::Ref<pixie::PxObject> obj;
  puclua::Run lua;
  LuaRun(const puclua::Api* api, const Program& p, rt::Ref<pixie::PxObject> o)
      : obj(std::move(o)), lua(*api, p.lua, obj.get()) {}
  std::string once() {
    obj->set_x(0);
    return lua.once();
  }
};

template <class Run, class... A>
void measure(benchmark::State& state, const Program* p, A... a) {
  rt::Runtime::init();
  Run run(a..., *p, rt::make<pixie::PxObject>());
  std::string got = run.once();
  if (got != p->expected) state.SkipWithError(("gave " + got).c_str());
  for (auto _ : state) benchmark::DoNotOptimize(run.once());
}

void BM_Tide(benchmark::State& state, const Program* p) { measure<TideRun>(state, p); }
void BM_Lua51(benchmark::State& state, const Program* p) { measure<LuaRun>(state, p, &puclua::lua51()); }
void BM_Lua54(benchmark::State& state, const Program* p) { measure<LuaRun>(state, p, &puclua::lua54()); }

}  // namespace

int main(int argc, char** argv) {
  for (const Program& p : kPrograms) {
    const std::string n = p.name;
    benchmark::RegisterBenchmark(("BM_Tide_" + n).c_str(), BM_Tide, &p)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("BM_Lua51_" + n).c_str(), BM_Lua51, &p)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("BM_Lua54_" + n).c_str(), BM_Lua54, &p)->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  rt::Runtime::init();
  if (const char* only = std::getenv("PX_BENCH_ONLY")) {  // one program alone, for a profiler
    for (const Program& p : kPrograms)
      if (std::string(p.name) == only) {
        TideRun tide(p, rt::make<pixie::PxObject>());
        tide.interp->maxSeconds = 0;  // a profiler that slows the run down must not stop it
        for (int i = 0; i < 40; ++i) tide.once();
      }
    return 0;
  }
  std::printf("\nTideScript / PUC Lua, median of %d alternating pairs (TideScript under a mod script's limits):\n",
              kPairs);
  std::printf("  %-12s %11s  %11s  %6s  %11s  %6s\n", "program", "TideScript", "Lua 5.1", "ratio", "Lua 5.4", "ratio");
  for (const Program& p : kPrograms) {
    auto obj = rt::make<pixie::PxObject>();
    TideRun tide(p, obj);
    LuaRun l51(&puclua::lua51(), p, obj), l54(&puclua::lua54(), p, obj);
    const std::string t = tide.once(), a = l51.once(), b = l54.once();
    if (t != p.expected || a != p.expected || b != p.expected) {
      std::printf("  %-12s gave %s / %s / %s, not %s\n", p.name, t.c_str(), a.c_str(), b.c_str(), p.expected);
      continue;
    }
    PairedRatio r51 = pairedRatio(kPairs, [&] { tide.once(); }, [&] { l51.once(); });
    PairedRatio r54 = pairedRatio(kPairs, [&] { tide.once(); }, [&] { l54.once(); });
    std::printf("  %-12s %8.2f ms  %8.2f ms  %5.2fx  %8.2f ms  %5.2fx\n", p.name, (r51.firstMs + r54.firstMs) / 2,
                r51.secondMs, r51.ratio, r54.secondMs, r54.ratio);
  }
  return 0;
}

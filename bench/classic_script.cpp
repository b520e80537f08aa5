// The classic script interpreter against the TideScript evaluator and PUC
// Lua 5.4 on the same small programs: fib(27), a loop of a million additions,
// building a 40,000-character string, and 200,000 short lists made and let
// go. Each script is parsed (or loaded) once; an iteration is one execution.
// At the end the ratio Classic / TideScript of each program is printed, the
// median of alternating pairs of runs in this process (bench/PairedRuns.h).
// PX_BENCH_ONLY=NAME runs only that program's classic side, for a profiler
// (with PX_BENCH_SIDE=tide its TideScript side, without a run's limits).
//
// This program links the two interpreters but not the game, whose LuaJIT
// exports the same C names as PUC Lua (which lives in support/PucLua.h).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "BenchRatio.h"
#include "PairedRuns.h"
#include "runtime/Number.h"
#include "runtime/Runtime.h"
#include "support/PucLua.h"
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
  puclua::Run lua;
  explicit LuaRun(const Program& p) : lua(puclua::lua54(), p.lua) {}
  std::string once() { return lua.once(); }
};

constexpr int kPairs = 15;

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
  std::printf("\nClassic / TideScript, median of %d alternating pairs:\n", kPairs);
  rt::Runtime::init();
  if (const char* only = std::getenv("PX_BENCH_ONLY")) {  // one program alone on one side, for a profiler
    const char* side = std::getenv("PX_BENCH_SIDE");
    const bool tide = side && std::string(side) == "tide";
    for (const Program& p : kPrograms)
      if (std::string(p.name) == only) {
        ClassicRun classic(p);
        TideRun tideRun(p);
        for (int i = 0; i < 20; ++i) tide ? tideRun.once() : classic.once();
      }
    return 0;
  }
  for (const Program& p : kPrograms) {
    ClassicRun classic(p);
    TideRun tide(p);
    const std::string c = classic.once(), t = tide.once();
    if (c != p.expected || t != p.expected) {
      std::printf("  %-12s gave %s / %s, not %s\n", p.name, c.c_str(), t.c_str(), p.expected);
      continue;
    }
    PairedRatio r = pairedRatio(kPairs, [&] { classic.once(); }, [&] { tide.once(); });
    std::printf("  %-12s %8.2f ms  %8.2f ms  %5.2fx\n", p.name, r.firstMs, r.secondMs, r.ratio);
  }
  return 0;
}

// Script dispatch: one game callback called in ten Lua scripts through the
// play state's dispatcher and the Lua host against a bare loop of lua_pcall
// on ten states of the same kind (also timed in alternating rounds, whose
// ratio is the one the aim is read from); and a property set from Lua by
// name (through the host's dotted-path walk) against the same set done by a
// game function that writes the field directly.
#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "BenchRatio.h"
#include "lualink/LuaState.h"
#include "lualink/Lua_helper.h"
#include "lualink/Watchdog.h"
#include "pixie/PxSprite.h"
#include "runtime/Runtime.h"
#include "source/GameClasses.h"
#include "source/kelvolua/BravioLua.h"
#include "source/kelvolua/LuaSandbox.h"
#include "source/kelvolua/LuaUtils.h"
#include "source/states/ScriptDispatch.h"

namespace {

constexpr int kScripts = 10;
const char* kScript = "local t = 0\nfunction onUpdate(elapsed) t = t + elapsed end\n";

// Ten plain sandboxed states, each called by a bare lua_pcall.
struct BareRun {
  std::vector<rt::Ref<lualink::LuaState>> states;
  BareRun() {
    for (int i = 0; i < kScripts; ++i) {
      auto s = lualink::LuaState::open();
      game::LuaSandbox::open(s->get(), "");
      lualink::Watchdog::attach(s->get());
      luaL_dostring(s->get(), kScript);
      states.push_back(s);
    }
  }
  void once() {
    for (auto& s : states) {
      lua_State* L = s->get();
      lua_getglobal(L, "onUpdate");
      lua_pushnumber(L, 1.0 / 60);
      if (lua_pcall(L, 1, 1, 0) == 0) benchmark::DoNotOptimize(lua_type(L, -1));
      lua_pop(L, 1);
    }
  }
};

// Ten game scripts called through the play state's dispatcher.
struct GameRun {
  game::ScriptDispatch dispatch;
  rt::Value args[1] = {rt::Value(1.0 / 60)};
  GameRun() {
    for (int i = 0; i < kScripts; ++i) dispatch.luaArray->push(rt::Value(game::BravioLua::open(kScript)));
  }
  ~GameRun() { dispatch.destroyAll(); }
  void once() { benchmark::DoNotOptimize(dispatch.callOnLuas("onUpdate", rt::Args(args, 1))); }
};

void BM_BarePcall(benchmark::State& state) {
  BareRun run;
  for (auto _ : state) run.once();
}

void BM_GameCallback(benchmark::State& state) {
  GameRun run;
  for (auto _ : state) run.once();
}

// The two sides timed in turn, in short rounds, the fastest round of each
// kept: on a shared machine a neighbour's load then falls on both alike.
double alternatingRatio() {
  BareRun bare;
  GameRun game;
  constexpr int kRounds = 200, kCalls = 2000;
  double best[2] = {1e30, 1e30};
  auto round = [](auto& run) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kCalls; ++i) run.once();
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / kCalls;
  };
  for (int r = 0; r < kRounds; ++r) {
    best[0] = std::min(best[0], round(bare));
    best[1] = std::min(best[1], round(game));
  }
  std::printf("fastest of %d alternating rounds: bare %.0f ns, game %.0f ns per %d calls\n", kRounds, best[0], best[1],
              kScripts);
  return best[1] / best[0];
}

// The sprite scripts move, reached by a dotted path from a record the host walks.
rt::Ref<pixie::PxSprite>& target() {
  static rt::Ref<pixie::PxSprite> s = rt::make<pixie::PxSprite>();
  return s;
}

rt::Ref<game::BravioLua> setterScript() {
  auto s = game::BravioLua::open(
      "function byName(n) for i = 1, n do setByName('x', i) end end\n"
      "function direct(n) for i = 1, n do setDirect(i) end end\n");
  s->addCallback("setByName", rt::fn([](rt::Args a) {
    game::LuaUtils::setGroupStuff(rt::Value(target()), a[0].asString(), a[1]);
    return rt::Value();
  }));
  s->addCallback("setDirect", rt::fn([](rt::Args a) {
    target()->x = a[0].toFloat();
    return rt::Value();
  }));
  return s;
}

void runSetter(benchmark::State& state, const char* func) {
  auto s = setterScript();
  constexpr int n = 1000;
  rt::Value args[] = {rt::Value(n)};
  for (auto _ : state) s->invoke(func, rt::Args(args, 1));
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_SetByName(benchmark::State& state) { runSetter(state, "byName"); }
void BM_SetDirect(benchmark::State& state) { runSetter(state, "direct"); }

void BM_SetInCpp(benchmark::State& state) {
  pixie::PxSprite* s = target().get();
  constexpr int n = 1000;
  for (auto _ : state) {
    for (int i = 1; i <= n; ++i) {
      s->x = i;
      benchmark::ClobberMemory();
    }
  }
  state.SetItemsProcessed(state.iterations() * n);
}

}  // namespace

BENCHMARK(BM_BarePcall);
BENCHMARK(BM_GameCallback);
BENCHMARK(BM_SetByName);
BENCHMARK(BM_SetDirect);
BENCHMARK(BM_SetInCpp);

int main(int argc, char** argv) {
  rt::Runtime::init();
  game::GameClasses::registerAll();
  return runWithRatios(argc, argv, [](const RatioReporter& r) {
    std::printf("game callback to %d scripts / bare lua_pcall loop: %.2fx (aim: within 1.5x)\n", kScripts,
                r.ratio("BM_GameCallback", "BM_BarePcall"));
    if (r.time("BM_GameCallback") > 0 && r.time("BM_BarePcall") > 0)
      std::printf("the same, alternating: %.2fx (aim: within 1.5x)\n", alternatingRatio());
    std::printf("by-name set from Lua / direct set from Lua: %.2fx\n", r.ratio("BM_SetByName", "BM_SetDirect"));
    std::printf("by-name set from Lua / direct set in C++: %.2fx\n", r.ratio("BM_SetByName", "BM_SetInCpp"));
  });
}

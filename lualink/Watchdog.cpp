#include "lualink/Watchdog.h"

#include "lualink/Finalisers.h"
#include "lualink/LuaNative.h"
#include "lualink/PatternMatch.h"

#include <lua.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace lualink {

double Watchdog::budgetSeconds = 5.0;

Watchdog::Run Watchdog::run_;

namespace {

std::chrono::steady_clock::time_point start;

// Where the last stop caught its state's code.
const LuaState* stoppedState = nullptr;
Watchdog::Place stoppedPlace;

// The innermost Lua function running in L: its chunk and line.
Watchdog::Place placeOf(lua_State* L) {
  lua_Debug ar;
  for (int level = 0; lua_getstack(L, level, &ar); ++level)
    if (lua_getinfo(L, "Sl", &ar) && ar.currentline > 0) return {ar.short_src, ar.currentline};
  return {};
}

}  // namespace

void Watchdog::hook(lua_State* L, lua_Debug*) {
  Run& r = run_;
  if (r.depth == 0) return;
  if (!r.tripped) {
    // A state whose allocator refused memory is stopped like a spent budget.
    LuaState* s = LuaState::of(L);
    if (s && (s->exceeded_ == LuaState::Limit::Memory || s->exceeded_ == LuaState::Limit::ModMemory)) trip(L, s);
  }
  if (r.tripped) {
    if (trippedHere(L)) {
      lua_pushstring(L, Watchdog::message().c_str());
      lua_error(L);
    }
    // Another state runs on after the stopped one unwound: a new budget.
    r.tripped = false;
    r.trippedIn = nullptr;
    r.started = false;
  }
  auto now = std::chrono::steady_clock::now();
  if (!r.started) {
    r.started = true;
    start = now;
    return;
  }
  if (std::chrono::duration<double>(now - start).count() <= Watchdog::budgetSeconds) return;
  trip(L, LuaState::of(L));
}

void Watchdog::trip(lua_State* L, LuaState* state) {
  Run& r = run_;
  r.tripped = true;
  r.trippedIn = state;
  r.trippedDepth = r.depth;
  stoppedState = state;
  stoppedPlace = placeOf(L);
  lua_sethook(L, hook, LUA_MASKCOUNT, 1);  // from now on at every instruction
  lua_pushstring(L, state ? messageFor(*state).c_str() : message().c_str());
  lua_error(L);
  __builtin_unreachable();
}

void Watchdog::check(lua_State* L) { hook(L, nullptr); }

double Watchdog::remainingSeconds() noexcept {
  Run& r = run_;
  if (r.depth == 0) return budgetSeconds;
  if (r.tripped) return 0;
  const auto now = std::chrono::steady_clock::now();
  if (!r.started) {
    r.started = true;
    start = now;
    return budgetSeconds;
  }
  return std::max(0.0, budgetSeconds - std::chrono::duration<double>(now - start).count());
}

void Watchdog::checkSoon(LuaState& state) {
  // The hook's count goes back to its usual spacing when the scope ends.
  if (state.L_ && state.running_ > 0) lua_sethook(state.L_, hook, LUA_MASKCOUNT, 1);
}

void Watchdog::account(LuaState& state, std::chrono::steady_clock::time_point now, double seconds) {
  if (rt::ModBudget* b = state.budget())
    b->spent(std::chrono::duration<double>(now.time_since_epoch()).count(), seconds);
}

bool Watchdog::trippedHere(lua_State* L) { return run_.tripped && LuaState::of(L) == run_.trippedIn; }

namespace {

// The error handler of xpcall, guarded: once the watchdog stopped the state
// the script's own handler no longer runs (LuaJIT would call it again for
// every error raised inside it, for ever).
int guardedHandler(lua_State* L) {
  if (Watchdog::trippedHere(L)) return 1;
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_insert(L, 1);
  lua_call(L, lua_gettop(L) - 1, 1);
  return 1;
}

// xpcall(f, handler, ...) with the handler guarded.
int xpcall(lua_State* L) {
  luaL_checkany(L, 2);
  int n = lua_gettop(L);
  lua_pushvalue(L, 2);
  lua_pushcclosure(L, guardedHandler, 1);
  lua_replace(L, 2);
  lua_pushvalue(L, 1);
  for (int i = 3; i <= n; ++i) lua_pushvalue(L, i);
  int status = lua_pcall(L, n - 2, LUA_MULTRET, 2);
  lua_pushboolean(L, status == 0);
  lua_insert(L, n + 1);
  return lua_gettop(L) - n;
}

// coroutine.resume through the library's own (upvalue 1): a coroutine
// resumed from inside another nests on the game's stack, so resumes nest
// only as deep as other calls back into Lua do.
int guardedResume(lua_State* L) {
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_insert(L, 1);
  LuaNative::callBack(L, lua_gettop(L) - 1, LUA_MULTRET, "coroutine.resume");
  return lua_gettop(L);
}

// The function coroutine.wrap gives: resumes its coroutine (upvalue 1) as
// guardedResume does, with the library's resume (upvalue 2); an error of the
// coroutine goes on from here, a text one with the caller's position first.
int wrappedResume(lua_State* L) {
  lua_pushvalue(L, lua_upvalueindex(2));
  lua_insert(L, 1);
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_insert(L, 2);
  LuaNative::callBack(L, lua_gettop(L) - 1, LUA_MULTRET, "coroutine.wrap");
  if (!lua_toboolean(L, 1)) {
    lua_settop(L, 2);
    if (lua_type(L, 2) == LUA_TSTRING) {
      luaL_where(L, 1);
      lua_insert(L, 2);
      lua_concat(L, 2);
    }
    return lua_error(L);
  }
  lua_remove(L, 1);
  return lua_gettop(L);
}

int guardedWrap(lua_State* L) {
  luaL_checktype(L, 1, LUA_TFUNCTION);
  lua_State* co = lua_newthread(L);
  lua_pushvalue(L, 1);
  lua_xmove(L, co, 1);
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_pushcclosure(L, wrappedResume, 2);
  return 1;
}

// Puts the guarded resume and wrap into the state's coroutine table.
void guardCoroutines(lua_State* L) {
  lua_getfield(L, LUA_GLOBALSINDEX, "coroutine");
  if (lua_istable(L, -1)) {
    lua_getfield(L, -1, "resume");
    if (lua_isfunction(L, -1)) {
      lua_pushvalue(L, -1);
      lua_pushcclosure(L, guardedResume, 1);
      lua_setfield(L, -3, "resume");
      lua_pushcclosure(L, guardedWrap, 1);
      lua_setfield(L, -2, "wrap");
    } else {
      lua_pop(L, 1);
    }
  }
  lua_pop(L, 1);
}

}  // namespace

void Watchdog::attach(lua_State* L) {
  lua_sethook(L, hook, LUA_MASKCOUNT, kHookInstructions);
  PatternMatch::install(L);
  Finalisers::install(L);
  guardCoroutines(L);
  lua_getfield(L, LUA_GLOBALSINDEX, "xpcall");
  bool has = !lua_isnil(L, -1);
  lua_pop(L, 1);
  if (has) {
    lua_pushcfunction(L, xpcall);
    lua_setfield(L, LUA_GLOBALSINDEX, "xpcall");
  }
}

void Watchdog::Scope::end() {
  Run& r = run_;
  // A call the watchdog already stopped for its time is named for that, not for its share.
  if (r.depth == 1 && state_.L_ && !(r.tripped && r.trippedIn == &state_) && (r.timed || r.started)) {
    const auto now = std::chrono::steady_clock::now();
    account(state_, now, std::chrono::duration<double>(now - (r.timed ? r.entered : start)).count());
  }
  if (r.tripped && r.trippedIn == &state_ && state_.L_) lua_sethook(state_.L_, hook, LUA_MASKCOUNT, kHookInstructions);
  if (r.tripped && r.trippedIn == &state_ && r.depth <= r.trippedDepth) {
    // The stopped code has unwound out of its state: nothing to raise any more.
    r.tripped = false;
    r.trippedIn = nullptr;
    r.started = false;
  }
  --r.depth;
  if (--state_.running_ == 0 && state_.closePending_) {
    state_.closePending_ = false;
    state_.close();
  }
}

std::string Watchdog::message() {
  char buf[96];
  std::snprintf(buf, sizeof buf, "ran longer than %g seconds and was stopped", budgetSeconds);
  return buf;
}

std::string Watchdog::messageFor(const LuaState& state) {
  char buf[160];
  switch (state.exceeded()) {
    case LuaState::Limit::Memory:
      if (state.hostBytes() >= (size_t(1) << 20))
        std::snprintf(buf, sizeof buf, "used more than %zu MiB of memory (%zu MiB of it kept in the game's objects) and was stopped",
                      LuaState::memoryLimit >> 20, state.hostBytes() >> 20);
      else
        std::snprintf(buf, sizeof buf, "used more than %zu MiB of memory and was stopped", LuaState::memoryLimit >> 20);
      return buf;
    case LuaState::Limit::ModMemory:
      if (const rt::ModBudget* b = state.budget()) return b->memoryText();
      return message();
    case LuaState::Limit::FrameShare:
      if (const rt::ModBudget* b = state.budget()) return b->timeText();
      return shareMessage();
    case LuaState::Limit::None: break;
  }
  return message();
}

Watchdog::Place Watchdog::stoppedAt(const LuaState& state) { return stoppedState == &state ? stoppedPlace : Place{}; }

std::string Watchdog::shareMessage() {
  char buf[128];
  std::snprintf(buf, sizeof buf, "took more than %g of each second's frame time and was stopped", rt::FrameShare::seconds);
  return buf;
}

std::string Watchdog::statusText(int status) {
  switch (status) {
    case LUA_ERRRUN: return "Runtime Error";
    case LUA_ERRMEM: return "Memory Allocation Error";
    case LUA_ERRERR: return "Critical Error";
    default: return "Unknown Error";
  }
}

}  // namespace lualink

#include "lualink/LuaState.h"

#include <lua.hpp>

#include "lualink/Finalisers.h"
#include "lualink/Lua_helper.h"
#include "lualink/Watchdog.h"
#include "runtime/ClassBuilder.h"

namespace lualink {

namespace {
// The registry key under which a state keeps a pointer to its object.
char stateKey;
}  // namespace

size_t LuaState::memoryLimit = size_t(256) << 20;

LuaState::~LuaState() { close(); }

CallbackSlot& LuaState::ownSlot(std::string_view name) {
  for (const auto& s : ownSlots_)
    if (s->name == name) return *s;
  ownSlots_.push_back(std::make_unique<CallbackSlot>());
  ownSlots_.back()->name = std::string(name);
  return *ownSlots_.back();
}

void* LuaState::allocate(void* ud, void* p, size_t osize, size_t nsize) noexcept {
  Memory& m = *static_cast<Memory*>(ud);
  LuaState* s = m.self;
  if (nsize > osize && s->running_ > 0) {
    const size_t more = nsize - osize;
    // What the game keeps for the code counts until the state is stopped: its
    // stop (unwinding, finalisers) then has the room of its own memory.
    size_t host = s->exceeded_ == Limit::None ? m.host : 0;
    auto over = [&] { return memoryLimit > 0 && m.used + host + more > memoryLimit + m.slack; };
    if (over() && host > 0 && s->recountHost) {
      try {
        host = m.host = s->recountHost();
        s->mod_.set(m.used + m.host);
      } catch (...) {
        // No room to count in: the bound stands.
      }
    }
    Limit passed = over() ? Limit::Memory : Limit::None;
    if (passed == Limit::None && s->mod_.wouldPass(more, m.slack)) {
      // The rest of the mod may hold bounds that count what is gone.
      try {
        s->mod_.budget()->recount();
      } catch (...) {
        // No room to count in: the bounds stand.
      }
      if (s->mod_.wouldPass(more, m.slack)) passed = Limit::ModMemory;
    }
    if (passed != Limit::None) {
      if (s->exceeded_ == Limit::None) {
        s->exceeded_ = passed;
        m.slack = size_t(1) << 20;
      }
      return nullptr;
    }
  }
  void* q = m.forward(m.forwardData, p, osize, nsize);
  if (q || nsize == 0) {
    m.used = m.used + nsize >= osize ? m.used + nsize - osize : 0;
    s->mod_.set(m.used + m.host);
  }
  return q;
}

void LuaState::setHostBytes(size_t bytes) noexcept {
  memory_.host = bytes;
  mod_.set(memory_.used + bytes);
  if (exceeded_ != Limit::None) return;
  if (memoryLimit > 0 && memory_.used + bytes > memoryLimit) exceeded_ = Limit::Memory;
  else if (mod_.budget() && mod_.budget()->over()) exceeded_ = Limit::ModMemory;
  else return;
  memory_.slack = size_t(1) << 20;
  Watchdog::checkSoon(*this);  // its code stops before it asks for more
}

rt::Ref<LuaState> LuaState::open() {
  // The library's own allocator stays (LuaJIT's 64-bit builds place its
  // objects where the garbage collector expects them); ours counts in front of it.
  lua_State* L = luaL_newstate();
  if (!L) return nullptr;
  rt::Ref<LuaState> s = rt::make<LuaState>();
  s->L_ = L;
  Memory& m = s->memory_;
  m.self = s.get();
  m.forward = lua_getallocf(L, &m.forwardData);
  m.used = size_t(lua_gc(L, LUA_GCCOUNT, 0)) * 1024 + size_t(lua_gc(L, LUA_GCCOUNTB, 0));
  // A budget of its own until its host has it join its mod's.
  LuaState* self = s.get();
  s->mod_.join(rt::ModBudget::alone());
  s->mod_.set(m.used);
  s->mod_.recount = [self] {
    Memory& mm = self->memory_;
    if (self->recountHost) mm.host = self->recountHost();
    return mm.used + mm.host;
  };
  lua_setallocf(L, allocate, &m);
  lua_pushlightuserdata(L, &stateKey);
  lua_pushlightuserdata(L, s.get());
  lua_rawset(L, LUA_REGISTRYINDEX);
  return s;
}

lua_State* LuaState::forCall(const LuaState* state, int slots) noexcept {
  if (!state || !state->isOpen()) return nullptr;
  lua_State* L = state->get();
  return lua_checkstack(L, slots) ? L : nullptr;
}

LuaState* LuaState::of(lua_State* L) noexcept {
  if (!L) return nullptr;
  lua_pushlightuserdata(L, &stateKey);
  lua_rawget(L, LUA_REGISTRYINDEX);
  auto* s = static_cast<LuaState*>(lua_touserdata(L, -1));
  lua_pop(L, 1);
  return s;
}

void LuaState::close() noexcept {
  if (!L_) return;
  if (running_ > 0) {
    closePending_ = true;
    return;
  }
  // No script finaliser runs inside lua_close, where nothing would stop it.
  Finalisers::dropAll(*this);
  lua_State* L = L_;
  L_ = nullptr;
  // The library frees its own arena in lua_close only when its own allocator
  // is the state's: with ours in front, every closed state left its arena
  // mapped. What is freed while closing counts for nothing now.
  lua_setallocf(L, memory_.forward, memory_.forwardData);
  lua_close(L);
  memory_.used = 0;
  memory_.host = 0;
  // A closed state is no script of its mod any more.
  mod_.recount = nullptr;
  mod_.join(nullptr);
}

}  // namespace lualink

using lualink::LuaState;

RT_REFLECT(LuaState, "lualink.LuaState") {
  c.readonly("isOpen", &LuaState::isOpen).method("close", &LuaState::close);
}

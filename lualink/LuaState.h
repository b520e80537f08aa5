// LuaState: one Lua interpreter state as a reflected object.
//
// The host keeps a `Ref` to it instead of the bare `lua_State*`, so that
// everything that outlives a script (function handles a script gave the
// game, a closed script still named in a list) can ask whether the state is
// still open instead of touching freed memory. `close` ends the state at
// once; the object itself lives on until its last holder lets go.
//
// `owner` names the host object the state belongs to (the script object), so
// that code called from Lua with nothing but the `lua_State*` of the running
// thread (a coroutine included) finds its script with `of`.
//
// Every state's memory is counted by its allocator. While one of the host's
// calls into the state runs, an allocation past `memoryLimit` is refused: Lua
// raises its out-of-memory error, the state is marked (`exceeded`) and the
// watchdog stops its code from then on, so the host can stop the script.
// Outside such calls (the host setting globals) nothing is refused, since an
// unprotected error would end the program. What the game keeps for the
// state's code (its `account`: variables, texts, bitmaps, sounds) counts
// with the state's own memory (`setHostBytes`): past the limit together the
// state is marked the same way. Both count in the state's share of its mod's
// budget (rt::ModBudget, one of its own until its host has it join the
// mod's): an allocation that takes the mod past its limit is refused the
// same way, and once the mod's scripts together took more than their share
// of the frame time the state counts as past that limit too.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "runtime/Object.h"
#include "runtime/sys/ModBudget.h"

namespace rt {
class ScriptAccount;
}

struct lua_State;

namespace lualink {

class PX_LUALINK_API LuaState final : public rt::Object {
  RT_CLASS(LuaState, rt::Object)

 public:
  LuaState() = default;
  ~LuaState() override;
  LuaState(const LuaState&) = delete;
  LuaState& operator=(const LuaState&) = delete;

  // A new state with no library opened; null when Lua has no memory for one.
  static rt::Ref<LuaState> open();
  // The object of a state (or of any thread of it) made by `open`; null for
  // a state that was not.
  static LuaState* of(lua_State* L) noexcept;

  lua_State* get() const noexcept { return L_; }
  // The raw state for a call made by name (the debugger console) with room
  // for `slots` more values on its stack; null when the state is closed or
  // has no room left.
  static lua_State* forCall(const LuaState* state, int slots) noexcept;
  // False once closed, or once a close waits for the running call to end.
  bool isOpen() const noexcept { return L_ != nullptr && !closePending_; }
  // Closes the state; safe to call again. Asked from inside one of the
  // state's own calls, it closes once that call has returned.
  void close() noexcept;
  // Calls from the host into the state now running (see Watchdog::Scope).
  int32_t running() const noexcept { return running_; }

  // The limit a state's code ran into; the host stops a script that has
  // one. Memory: the state's own limit; ModMemory: its mod's; FrameShare:
  // its mod's scripts together took more than their share of the frame time.
  enum class Limit : uint8_t { None, Memory, FrameShare, ModMemory };
  Limit exceeded() const noexcept {
    if (exceeded_ != Limit::None) return exceeded_;
    const rt::ModBudget* b = mod_.budget();
    return b && b->stopped() ? Limit::FrameShare : Limit::None;
  }
  // Bytes the state holds now.
  size_t memoryUsed() const noexcept { return memory_.used; }

  // Bytes one state may hold (0: no limit).
  static size_t memoryLimit;

  // The budget of the mod the state counts in (one of its own until it joins another).
  rt::ModBudget* budget() const noexcept { return mod_.budget(); }
  const std::shared_ptr<rt::ModBudget>& sharedBudget() const noexcept { return mod_.shared(); }
  // Makes the state count in the budget of its mod, its memory with it.
  void joinBudget(std::shared_ptr<rt::ModBudget> budget) { mod_.join(std::move(budget)); }

  // What the game keeps for the state's code: the host's account of it
  // (see rt::ScriptAccount; null for none), and its bytes, counted with the
  // state's own. Bytes that take the two past the limit mark the state.
  rt::ScriptAccount* account = nullptr;
  void setHostBytes(size_t bytes) noexcept;
  size_t hostBytes() const noexcept { return memory_.host; }
  // The game's share counted afresh (its bytes may be a bound that counts
  // what is gone): asked before an allocation is refused for that share.
  std::function<size_t()> recountHost;

  // Set when the collector queued script finalisers (see Finalisers); the
  // host runs them after its call.
  bool finalisersPending = false;

  // The host object the state belongs to, or null (not counted as a holder:
  // the owner clears it before it goes).
  rt::Object* owner = nullptr;
  // The origin (rt::PathGate::Origin) the file checks take this state's code
  // as coming from, also when one of its functions is called from outside
  // (set by its host; null for text).
  const std::string* origin = nullptr;

 private:
  friend class Watchdog;
  static void* allocate(void* ud, void* p, size_t osize, size_t nsize) noexcept;
  // What the allocator needs: the library's own allocator it hands on to, and the count.
  struct Memory {
    void* (*forward)(void*, void*, size_t, size_t) = nullptr;
    void* forwardData = nullptr;
    size_t used = 0;
    size_t host = 0;   // kept by the game for the state's code (setHostBytes)
    size_t slack = 0;  // granted past the limit once it was hit, for the error's unwinding
    LuaState* self = nullptr;
  };
  lua_State* L_ = nullptr;
  int32_t running_ = 0;
  bool closePending_ = false;
  Limit exceeded_ = Limit::None;
  Memory memory_;
  rt::ModBudget::Share mod_{nullptr, true};  // used + host, in the mod's sum
};

}  // namespace lualink

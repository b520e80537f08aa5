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
#pragma once

#include <string>

#include "runtime/ClassBuilder.h"
#include "runtime/Object.h"

struct lua_State;

namespace lualink {

class LuaState final : public rt::Object {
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
  // False once closed, or once a close waits for the running call to end.
  bool isOpen() const noexcept { return L_ != nullptr && !closePending_; }
  // Closes the state; safe to call again. Asked from inside one of the
  // state's own calls, it closes once that call has returned.
  void close() noexcept;
  // Calls from the host into the state now running (see Watchdog::Scope).
  int32_t running() const noexcept { return running_; }

  // The host object the state belongs to, or null (not counted as a holder:
  // the owner clears it before it goes).
  rt::Object* owner = nullptr;
  // The script file the file checks take this state's code as coming from,
  // also when one of its functions is called from outside (empty for text).
  std::string fileOrigin;

 private:
  friend class Watchdog;
  lua_State* L_ = nullptr;
  int32_t running_ = 0;
  bool closePending_ = false;
};

}  // namespace lualink

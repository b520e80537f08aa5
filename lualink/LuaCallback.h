// LuaCallback: the game's handle of a Lua function that a script handed over
// (a tween's completion function, say). The function stays in its state's
// registry while the handle lives; once the state is closed a call does
// nothing. Calling runs the function protected: an error is traced
// ("Error on callback: " and the message) and the caller is not told.
#pragma once

#include <string>

#include "lualink/LuaState.h"
#include "runtime/Function.h"

namespace lualink {

class PX_LUALINK_API LuaCallback final : public rt::Function {
  RT_CLASS(LuaCallback, rt::Function)

 public:
  LuaCallback() = default;
  LuaCallback(rt::Ref<LuaState> state, int ref) : l(std::move(state)), ref(ref) {}
  ~LuaCallback() override;

  // Runs the function with the arguments (null given as none); the result
  // is always null.
  rt::Value call(rt::Args args) override;
  // Frees the registry reference; the handle calls nothing afterwards.
  void dispose();
  std::string toString() const override { return "<lua function>"; }

  rt::Ref<LuaState> l;
  int ref = -2;  // LUA_NOREF
};

}  // namespace lualink

/*
 * Reaches the running PlayState in two ways: play() throws rt::NullReference when there is none,
 * while callOnLuas quietly returns, and otherwise dispatches with its maker scope still held.
 */
#include "source/kelvolua/LuaApi.h"

#include "runtime/Exception.h"
#include "source/states/PlayState.h"

namespace game::luaapi {

PlayState& play() {
  if (!PlayState::instance) throw rt::NullReference();
  return *PlayState::instance;
}

void callOnLuas(const std::string* maker, const std::string& name, std::initializer_list<rt::Value> args) {
  PlayState* ps = PlayState::instance;
  if (!ps) return;
  ScriptDispatch::AskedByScript asked(maker);
  ps->scripts.callOnLuas(name, rt::Args(args.begin(), args.size()));
}

}  // namespace game::luaapi

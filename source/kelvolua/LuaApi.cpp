#include "source/kelvolua/LuaApi.h"

#include <optional>

#include "runtime/Exception.h"
#include "runtime/fs/PathGate.h"
#include "source/states/PlayState.h"

namespace game::luaapi {

PlayState& play() {
  if (!PlayState::instance) throw rt::NullReference();
  return *PlayState::instance;
}

void callOnLuas(const std::string* maker, const std::string& name, std::initializer_list<rt::Value> args) {
  PlayState* ps = PlayState::instance;
  if (!ps) return;
  std::optional<rt::PathGate::Script> as;
  if (maker) as.emplace(maker);
  ps->scripts.callOnLuas(name, rt::Args(args.begin(), args.size()));
}

}  // namespace game::luaapi

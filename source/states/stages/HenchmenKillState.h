// HenchmenKillState: where the coupe stage's kill sequence stands. Scripts
// see it as the enum "states.stages.HenchmenKillState".
#pragma once

#include <cstdint>

#include "runtime/Enum.h"
#include "runtime/Traits.h"

namespace game {

enum class HenchmenKillState : int32_t { WAIT = 0, KILLING = 1, SPEEDING_OFFSCREEN = 2, SPEEDING = 3, STOPPING = 4 };

struct PX_GAME_API HenchmenKillStates {
  static rt::EnumInfo& info();
  static const rt::Ref<rt::EnumValue>& value(HenchmenKillState state);
};

}  // namespace game

template <>
struct PX_GAME_API rt::ValueTraits<game::HenchmenKillState> {
  // Enum values by constructor; plain integers are read as the index; anything else is WAIT.
  static game::HenchmenKillState from(const rt::Value& v);
  static rt::Value to(game::HenchmenKillState s) { return rt::Value(game::HenchmenKillStates::value(s)); }
  static const char* name() { return "states.stages.HenchmenKillState"; }
};

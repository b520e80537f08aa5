// Countdown: the ticks of the countdown before a song, in order. Scripts see
// it as the enum "backend.Countdown".
#pragma once

#include <cstdint>

#include "runtime/Enum.h"
#include "runtime/Traits.h"

namespace game {

enum class Countdown : int32_t { THREE = 0, TWO = 1, ONE = 2, GO = 3, START = 4 };

struct PX_GAME_API Countdowns {
  static rt::EnumInfo& info();
  static const rt::Ref<rt::EnumValue>& value(Countdown tick);
};

}  // namespace game

template <>
struct PX_GAME_API rt::ValueTraits<game::Countdown> {
  // Enum values by constructor; plain integers are read as the index; anything else is THREE.
  static game::Countdown from(const rt::Value& v);
  static rt::Value to(game::Countdown c) { return rt::Value(game::Countdowns::value(c)); }
  static const char* name() { return "backend.Countdown"; }
};

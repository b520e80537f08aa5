// VISTYPE: what a visualiser sprite redraws each frame. Scripts see it as the
// enum "bravio.audio.visualize.VISTYPE".
#pragma once

#include <cstdint>

#include "runtime/Enum.h"
#include "runtime/Traits.h"

namespace game {

enum class VISTYPE : int32_t { STATIC = 0, UPDATED = 1, FREQUENCIES = 2 };

struct PX_GAME_API VisTypes {
  static rt::EnumInfo& info();
};

}  // namespace game

template <>
struct PX_GAME_API rt::ValueTraits<game::VISTYPE> {
  // Enum values by constructor; plain integers are read as the index; anything else is UPDATED.
  static game::VISTYPE from(const rt::Value& v);
  static rt::Value to(game::VISTYPE t);
  static const char* name() { return "bravio.audio.visualize.VISTYPE"; }
};

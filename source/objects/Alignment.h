// Alignment: how each row of an atlas-letter text stands against its x.
// Scripts see it as the enum "objects.Alignment".
#pragma once

#include <cstdint>

#include "runtime/Enum.h"
#include "runtime/Traits.h"

namespace game {

enum class Alignment : int32_t { LEFT = 0, CENTERED = 1, RIGHT = 2 };

struct PX_GAME_API Alignments {
  static rt::EnumInfo& info();
  static const rt::Ref<rt::EnumValue>& value(Alignment alignment);
};

}  // namespace game

template <>
struct PX_GAME_API rt::ValueTraits<game::Alignment> {
  // Enum values by constructor; plain integers are read as the index; anything else is LEFT.
  static game::Alignment from(const rt::Value& v);
  static rt::Value to(game::Alignment a) { return rt::Value(game::Alignments::value(a)); }
  static const char* name() { return "objects.Alignment"; }
};

// TransitionCameraMode: where a transition effect draws. TOP: the camera that
// is last in the camera list when it starts; NEW: a camera of its own, made
// for it and removed with it; DEFAULT: the default cameras.
#pragma once

#include <cstdint>

#include "runtime/Enum.h"

namespace pixie {

struct PX_PIXIE_API TransitionCameraMode {
  static constexpr int32_t TOP = 0;
  static constexpr int32_t NEW = 1;
  static constexpr int32_t DEFAULT = 2;

  static rt::EnumInfo& info();
  static const rt::Ref<rt::EnumValue>& byIndex(int32_t index);
  // The index of a value of this enum; anything else is TOP.
  static int32_t indexOf(const rt::EnumValue* value);
};

}  // namespace pixie

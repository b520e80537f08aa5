// BackdropBlitMode: how many tiles a backdrop's pre-rendered block holds.
// AUTO (enough to cover the view), MAX_TILES_XY(across, down), MAX_TILES(n)
// on each repeated axis, SPLIT(parts) of the view. Values are runtime enum
// values; the ones with parameters are made with `create`.
#pragma once

#include <cstdint>

#include "runtime/Enum.h"

namespace pixie {

struct PX_PIXIE_API BackdropBlitMode {
  static constexpr int32_t AUTO_INDEX = 0;
  static constexpr int32_t MAX_TILES_XY_INDEX = 1;
  static constexpr int32_t MAX_TILES_INDEX = 2;
  static constexpr int32_t SPLIT_INDEX = 3;

  static rt::EnumInfo& info();
  static const rt::Ref<rt::EnumValue>& AUTO();
  static rt::Ref<rt::EnumValue> MAX_TILES_XY(int32_t across, int32_t down);
  static rt::Ref<rt::EnumValue> MAX_TILES(int32_t tiles);
  static rt::Ref<rt::EnumValue> SPLIT(int32_t parts);
};

}  // namespace pixie

// TransitionData: the record of one transition: its `type` ("fade",
// "tiles" or "none"), the tile sheet of a tile transition (`tileData`, a
// record of `asset`, `width`, `height` and optional `frameRate`), colour,
// duration in seconds, direction (each component in -1..1; (0, 0) is none),
// tween options, the screen region it covers and the camera mode.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "pixie/math/PxPoint.h"
#include "pixie/math/PxRect.h"
#include "pixie/util/IPxDestroyable.h"
#include "runtime/Enum.h"
#include "runtime/Record.h"

namespace pixie {

class PX_PIXIE_API TransitionData : public rt::Object, public IPxDestroyable {
  RT_CLASS(TransitionData, rt::Object)

 public:
  // The direction given is clamped in place and kept (not copied); no region
  // means the game area as it is now.
  explicit TransitionData(std::optional<std::string> type = std::string("fade"), int32_t color = int32_t(0xFFFFFFFF),
                          double duration = 1.0, PxPoint direction = nullptr, rt::Value tileData = {},
                          rt::Ref<PxRect> region = nullptr, rt::Ref<rt::EnumValue> cameraMode = nullptr);

  std::optional<std::string> type;
  rt::Value tileData;
  int32_t color = int32_t(0xFFFFFFFF);
  double duration = 1.0;
  PxPoint direction;
  rt::Ref<rt::Record> tweenOptions;
  rt::Ref<PxRect> region;
  rt::Ref<rt::EnumValue> cameraMode;

  void destroy() override;
};

}  // namespace pixie

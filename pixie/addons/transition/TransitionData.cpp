/*
 * Builds the record that a transition effect reads and exposes it to the runtime's reflection.
 * Missing constructor arguments get working values, so direction, tween options and region are
 * non-null until `destroy` lets go of them.
 */
#include "pixie/addons/transition/TransitionData.h"

#include <algorithm>

#include "pixie/PxG.h"
#include "pixie/addons/transition/TransitionCameraMode.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

TransitionData::TransitionData(std::optional<std::string> Type, int32_t Color, double Duration, PxPoint Direction,
                               rt::Value TileData, rt::Ref<PxRect> Region, rt::Ref<rt::EnumValue> CameraMode)
    : type(Type.value_or("fade")), tileData(std::move(TileData)), color(Color), duration(Duration) {
  if (Direction) {
    // A direction of (3, -0.5) becomes (1, -0.5).
    Direction->set(std::clamp(Direction->x, -1.0, 1.0), std::clamp(Direction->y, -1.0, 1.0));
    direction = Direction;
  } else {
    direction = PxPoint(rt::make<PxBasePoint>(0, 0));
  }
  tweenOptions = rt::make<rt::Record>();
  // The key starts out null; TransitionFade puts its handler under it at start and nulls it again
  // on destroy.
  tweenOptions->set("onComplete", rt::Value());
  region = Region ? Region : rt::make<PxRect>(0, 0, PxG::width, PxG::height);
  cameraMode = CameraMode ? CameraMode : TransitionCameraMode::byIndex(TransitionCameraMode::TOP);
}

// Type, colour, duration and camera mode stay readable afterwards. Direction, region and tween
// options are null from here on, which is why the fade tests each of them before use.
void TransitionData::destroy() {
  tileData = rt::Value();
  tweenOptions = nullptr;
  region = nullptr;
  direction = nullptr;
}

}  // namespace pixie

using pixie::TransitionData;

RT_REFLECT(TransitionData, "pixie.addons.transition.TransitionData") {
  const rt::Value none;
  c.field("type", &TransitionData::type)
      .field("tileData", &TransitionData::tileData)
      .field("color", &TransitionData::color)
      .field("duration", &TransitionData::duration)
      .field("direction", &TransitionData::direction)
      .field("tweenOptions", &TransitionData::tweenOptions)
      .field("region", &TransitionData::region)
      .field("cameraMode", &TransitionData::cameraMode)
      .method("destroy", &TransitionData::destroy)
      .constructor<std::optional<std::string>, int32_t, double, pixie::PxPoint, rt::Value, rt::Ref<pixie::PxRect>,
                   rt::Ref<rt::EnumValue>>(
          {rt::Value("fade"), rt::Value(int32_t(0xFFFFFFFF)), rt::Value(1.0), none, none, none, none});
}

#include "pixie/addons/display/shapes/PxShapeType.h"

#include "pixie/util/PxEnumUtil.h"

namespace pixie {

rt::EnumInfo& PxShapeType::info() {
  static rt::EnumInfo* e =
      PxEnumUtil::make("pixie.addons.display.shapes.PxShapeType",
                       {"ARROW", "BOX", "CIRCLE", "CROSS", "DONUT", "DOUBLE_CIRCLE", "GRID", "LIGHTNING", "LINE",
                        "SQUARE_DONUT", "UNKNOWN"});
  return *e;
}

const rt::Ref<rt::EnumValue>& PxShapeType::byIndex(int32_t index) {
  return PxEnumUtil::byIndex(info(), index, UNKNOWN);
}

namespace {
// Known by name from the start, before any shape uses it.
[[maybe_unused]] const bool kShapeTypeKnown = (PxShapeType::info(), true);
}  // namespace

}  // namespace pixie

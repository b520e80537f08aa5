#include "pixie/addons/display/PxPieDialShape.h"

#include "pixie/util/PxEnumUtil.h"

namespace pixie {

rt::EnumInfo& PxPieDialShape::info() {
  static rt::EnumInfo* e = PxEnumUtil::make("pixie.addons.display.PxPieDialShape", {"CIRCLE", "SQUARE"});
  return *e;
}

const rt::Ref<rt::EnumValue>& PxPieDialShape::byIndex(int32_t index) {
  return PxEnumUtil::byIndex(info(), index, CIRCLE);
}

int32_t PxPieDialShape::indexOf(const rt::EnumValue* value) { return PxEnumUtil::indexOf(info(), value, CIRCLE); }

namespace {
// Known by name from the start, before any pie dial uses it.
[[maybe_unused]] const bool kPieDialShapeKnown = (PxPieDialShape::info(), true);
}  // namespace

}  // namespace pixie

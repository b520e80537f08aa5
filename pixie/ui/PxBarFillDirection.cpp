#include "pixie/ui/PxBarFillDirection.h"

#include "pixie/util/PxEnumUtil.h"

namespace pixie {

rt::EnumInfo& PxBarFillDirection::info() {
  static rt::EnumInfo* e = PxEnumUtil::make(
      "pixie.ui.PxBarFillDirection", {"LEFT_TO_RIGHT", "RIGHT_TO_LEFT", "TOP_TO_BOTTOM", "BOTTOM_TO_TOP",
                                      "HORIZONTAL_INSIDE_OUT", "HORIZONTAL_OUTSIDE_IN", "VERTICAL_INSIDE_OUT",
                                      "VERTICAL_OUTSIDE_IN"});
  return *e;
}

const rt::Ref<rt::EnumValue>& PxBarFillDirection::byIndex(int32_t index) {
  return PxEnumUtil::byIndex(info(), index, LEFT_TO_RIGHT);
}

bool PxBarFillDirection::isHorizontal(int32_t index) {
  switch (index) {
    case TOP_TO_BOTTOM:
    case BOTTOM_TO_TOP:
    case VERTICAL_INSIDE_OUT:
    case VERTICAL_OUTSIDE_IN:
      return false;
    default:
      return true;
  }
}

int32_t PxBarFillDirection::indexOf(const rt::EnumValue* value) {
  return PxEnumUtil::indexOf(info(), value, LEFT_TO_RIGHT);
}

namespace {
// Known by name from the start, before any bar uses it.
[[maybe_unused]] const bool kBarFillDirectionKnown = (PxBarFillDirection::info(), true);
}  // namespace

}  // namespace pixie

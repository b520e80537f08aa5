/*
 * Builds the enum of collection kinds on first use, registers it with the runtime and hands out
 * its values.
 */
#include "pixie/graphics/frames/PxFrameCollectionType.h"

#include "runtime/ClassInfo.h"

namespace pixie {

rt::EnumInfo& PxFrameCollectionType::info() {
  static rt::EnumInfo* e = [] {
    // Order matters: the INDEX constants pick entries here by position. The number is the
    // parameter count, so entry 4, USER, takes one.
    auto* info = new rt::EnumInfo("pixie.graphics.frames.PxFrameCollectionType",
                                  {{"IMAGE", 0}, {"TILES", 0}, {"ATLAS", 0}, {"FONT", 0}, {"USER", 1}, {"FILTER", 0}});
    rt::registry::addEnum(*info);
    return info;
  }();
  return *e;
}

const rt::Ref<rt::EnumValue>& PxFrameCollectionType::IMAGE() { return info().ctors[IMAGE_INDEX].instance; }
const rt::Ref<rt::EnumValue>& PxFrameCollectionType::TILES() { return info().ctors[TILES_INDEX].instance; }
const rt::Ref<rt::EnumValue>& PxFrameCollectionType::ATLAS() { return info().ctors[ATLAS_INDEX].instance; }
const rt::Ref<rt::EnumValue>& PxFrameCollectionType::FONT() { return info().ctors[FONT_INDEX].instance; }
const rt::Ref<rt::EnumValue>& PxFrameCollectionType::FILTER() { return info().ctors[FILTER_INDEX].instance; }
rt::Ref<rt::EnumValue> PxFrameCollectionType::USER(const std::string& name) {
  return info().create(USER_INDEX, {rt::Value(name)});
}

bool PxFrameCollectionType::same(const rt::EnumValue* a, const rt::EnumValue* b) {
  // Two nulls end here, so the next test only has to reject a single null before `a` is
  // dereferenced.
  if (a == b) return true;
  if (!a || !b) return false;
  return a->equals(*b);
}

}  // namespace pixie

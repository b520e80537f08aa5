/*
 * Builds and registers the enum type of a backdrop's tile modes once, and makes its values.
 */
#include "pixie/addons/display/BackdropBlitMode.h"

#include "runtime/ClassInfo.h"

namespace pixie {

rt::EnumInfo& BackdropBlitMode::info() {
  static rt::EnumInfo* e = [] {
    // The order must match the _INDEX constants, which pick the constructor by position; the
    // number is how many parameters it takes, 2 for MAX_TILES_XY.
    auto* info = new rt::EnumInfo("pixie.addons.display.BackdropBlitMode",
                                  {{"AUTO", 0}, {"MAX_TILES_XY", 2}, {"MAX_TILES", 1}, {"SPLIT", 1}});
    rt::registry::addEnum(*info);
    return info;
  }();
  return *e;
}

// Having no parameters, AUTO shares one instance, while the other modes go through create.
const rt::Ref<rt::EnumValue>& BackdropBlitMode::AUTO() { return info().ctors[AUTO_INDEX].instance; }

rt::Ref<rt::EnumValue> BackdropBlitMode::MAX_TILES_XY(int32_t across, int32_t down) {
  return info().create(MAX_TILES_XY_INDEX, {rt::Value(across), rt::Value(down)});
}

rt::Ref<rt::EnumValue> BackdropBlitMode::MAX_TILES(int32_t tiles) {
  return info().create(MAX_TILES_INDEX, {rt::Value(tiles)});
}

rt::Ref<rt::EnumValue> BackdropBlitMode::SPLIT(int32_t parts) { return info().create(SPLIT_INDEX, {rt::Value(parts)}); }

namespace {
// Known by name from the start, before any backdrop uses it.
[[maybe_unused]] const bool kBackdropBlitModeKnown = (BackdropBlitMode::info(), true);
}  // namespace

}  // namespace pixie

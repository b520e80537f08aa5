/*
 * Registers the enum with the script runtime and converts between its values and VISTYPE, falling
 * back to UPDATED.
 */
#include "source/bravio/audio/visualize/VISTYPE.h"

#include "runtime/ClassInfo.h"

namespace game {

rt::EnumInfo& VisTypes::info() {
  static rt::EnumInfo* e = [] {
    auto* info = new rt::EnumInfo("bravio.audio.visualize.VISTYPE", {{"STATIC", 0}, {"UPDATED", 0}, {"FREQUENCIES", 0}});
    rt::registry::addEnum(*info);
    return info;
  }();
  return *e;
}

namespace {
// Known by name from the start, before any sprite uses it.
[[maybe_unused]] const bool kVisTypeKnown = (VisTypes::info(), true);
}  // namespace

}  // namespace game

game::VISTYPE rt::ValueTraits<game::VISTYPE>::from(const rt::Value& v) {
  int32_t i = 1;
  if (v.isInt()) {
    i = v.asInt();
  } else if (rt::Object* o = v.asObject()) {
    // An enum value of another type is ignored, so its index cannot pass for a mode.
    if (auto* e = o->as<rt::EnumValue>(); e && e->enumInfo == &game::VisTypes::info()) i = e->index;
  }
  if (i < 0 || i > 2) i = 1;
  return game::VISTYPE(i);
}

rt::Value rt::ValueTraits<game::VISTYPE>::to(game::VISTYPE t) {
  // The constructors listed in info() must keep the order of VISTYPE's numbers, which index them
  // here.
  return rt::Value(game::VisTypes::info().ctors[size_t(t)].instance);
}

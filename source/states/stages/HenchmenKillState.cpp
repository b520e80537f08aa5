/*
 * Registers the kill sequence's states as a runtime enum and converts script values to the C++
 * constants, relying on the constructors being listed in the order of their numbers.
 */
#include "source/states/stages/HenchmenKillState.h"

#include "runtime/ClassInfo.h"

namespace game {

rt::EnumInfo& HenchmenKillStates::info() {
  // Built on the first call and shared afterwards; the conversion below compares enum identity by
  // this one address.
  static rt::EnumInfo* e = [] {
    auto* info = new rt::EnumInfo("states.stages.HenchmenKillState", {{"WAIT", 0},
                                                                      {"KILLING", 0},
                                                                      {"SPEEDING_OFFSCREEN", 0},
                                                                      {"SPEEDING", 0},
                                                                      {"STOPPING", 0}});
    info->pin();
    rt::registry::addEnum(*info);
    return info;
  }();
  return *e;
}

namespace {
// Known by name from the start, before anything uses it.
[[maybe_unused]] const bool kHenchmenKillStateKnown = (HenchmenKillStates::info(), true);
}  // namespace

const rt::Ref<rt::EnumValue>& HenchmenKillStates::value(HenchmenKillState state) {
  return info().ctors[size_t(state)].instance;
}

}  // namespace game

game::HenchmenKillState rt::ValueTraits<game::HenchmenKillState>::from(const rt::Value& v) {
  int32_t i = 0;
  if (v.isInt()) {
    i = v.asInt();
  } else if (rt::Object* o = v.asObject()) {
    // A value of some other enum is not read by its index; it stays at 0.
    if (auto* e = o->as<rt::EnumValue>(); e && e->enumInfo == &game::HenchmenKillStates::info()) i = e->index;
  }
  // Out of range numbers such as 5 also become WAIT, so the cast yields a listed state.
  if (i < 0 || i > 4) i = 0;
  return game::HenchmenKillState(i);
}

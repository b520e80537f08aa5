/*
 * Builds the script-side enum once, on the first call of info(), and converts between it and the
 * C++ enum by position, so the order of the names here must match the numbers in the header.
 */
#include "source/backend/Countdown.h"

#include "runtime/ClassInfo.h"

namespace game {

rt::EnumInfo& Countdowns::info() {
  static rt::EnumInfo* e = [] {
    auto* info = new rt::EnumInfo("backend.Countdown", {{"THREE", 0}, {"TWO", 0}, {"ONE", 0}, {"GO", 0}, {"START", 0}});
    info->pin();
    rt::registry::addEnum(*info);
    return info;
  }();
  return *e;
}

namespace {
// Known by name from the start, before anything uses it.
[[maybe_unused]] const bool kCountdownKnown = (Countdowns::info(), true);
}  // namespace

const rt::Ref<rt::EnumValue>& Countdowns::value(Countdown tick) { return info().ctors[size_t(tick)].instance; }

}  // namespace game

game::Countdown rt::ValueTraits<game::Countdown>::from(const rt::Value& v) {
  int32_t i = 0;
  if (v.isInt()) {
    i = v.asInt();
  } else if (rt::Object* o = v.asObject()) {
    if (auto* e = o->as<rt::EnumValue>(); e && e->enumInfo == &game::Countdowns::info()) i = e->index;
  }
  // Any other number, say 7 or -1, becomes THREE, so the cast yields a declared tick.
  if (i < 0 || i > 4) i = 0;
  return game::Countdown(i);
}

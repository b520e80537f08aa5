/*
 * Turns the description of one stick into a reflected object that scripts can build, read and
 * change. The typed constructor and the loose script one end in the same merge, so a setting left
 * out means the same to both. The loose one first copies the members it finds into a typed
 * Settings, and toString prints the merged result.
 */
#include "pixie/input/gamepad/PxGamepadAnalogStick.h"

#include "pixie/util/PxStringUtil.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Reflect.h"

namespace pixie {

RT_REFLECT(PxGamepadAnalogStick, "pixie.input.gamepad.PxGamepadAnalogStick") {
  using S = PxGamepadAnalogStick;
  c.field("x", &S::x)
      .field("y", &S::y)
      .field("rawUp", &S::rawUp)
      .field("rawDown", &S::rawDown)
      .field("rawLeft", &S::rawLeft)
      .field("rawRight", &S::rawRight)
      .field("digitalThreshold", &S::digitalThreshold)
      .field("mode", &S::mode)
      .method("toString", &S::toString)
      .constructor<int32_t, int32_t, rt::Value>({rt::Value()});
}

PxGamepadAnalogStick::PxGamepadAnalogStick(int32_t x, int32_t y, const Settings& settings) : x(x), y(y) {
  apply(settings);
}

PxGamepadAnalogStick::PxGamepadAnalogStick(int32_t x, int32_t y, const rt::Value& settings) : x(x), y(y) {
  // Null and plain numbers or strings leave here, before any member lookup, with just the axes
  // set.
  if (!settings.isRecord() && !settings.isObject()) return;
  auto member = [&](const char* name) { return rt::reflect::getProperty(settings, name); };
  Settings s;
  auto integer = [&](const char* name, std::optional<int32_t>& out) {
    // A null member leaves the optional empty, which the merge later reads as not given.
    rt::Value v = member(name);
    if (!v.isNull()) out = rt::fromValue<int32_t>(v);
  };
  integer("up", s.up);
  integer("down", s.down);
  integer("left", s.left);
  integer("right", s.right);
  if (rt::Value v = member("threshold"); !v.isNull()) s.threshold = rt::fromValue<double>(v);
  if (rt::Value v = member("mode"); !v.isNull()) s.mode = rt::fromValue<PxAnalogToDigitalMode>(v);
  apply(s);
}

void PxGamepadAnalogStick::apply(const Settings& s) {
  // The in-class defaults are in place before a constructor body runs, so each fallback reads a
  // set member: settings with only up = 34 give rawUp 34 and leave rawDown at -1.
  rawUp = s.up.value_or(rawUp);
  rawDown = s.down.value_or(rawDown);
  rawLeft = s.left.value_or(rawLeft);
  rawRight = s.right.value_or(rawRight);
  digitalThreshold = s.threshold.value_or(digitalThreshold);
  mode = s.mode.value_or(mode);
}

std::string PxGamepadAnalogStick::toString() const {
  auto pair = [](const char* label, rt::Value v) { return LabelValuePair::weak(label, std::move(v)); };
  return PxStringUtil::getDebugString({pair("x", x), pair("y", y), pair("rawUp", rawUp), pair("rawDown", rawDown),
                                       pair("rawLeft", rawLeft), pair("rawRight", rawRight),
                                       pair("digitalThreshold", digitalThreshold), pair("mode", rt::toValue(mode))});
}

}  // namespace pixie

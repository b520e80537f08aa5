// PxGamepadAnalogStick: how one analog stick of a controller model reads: the
// raw numbers of its two axes, the raw numbers of the digital buttons its four
// directions press (-1 for none), how far it must point for them, and whether
// it drives them at all. Each model's descriptions are made once and shared
// by every mapping of that model.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "pixie/input/gamepad/PxAnalogToDigitalMode.h"
#include "runtime/Object.h"
#include "runtime/Value.h"

namespace pixie {

class PX_PIXIE_API PxGamepadAnalogStick : public rt::Object {
  RT_CLASS(PxGamepadAnalogStick, rt::Object)

 public:
  // The members a description may set; a missing one keeps its default.
  struct Settings {
    std::optional<int32_t> up, down, left, right;
    std::optional<double> threshold;
    std::optional<PxAnalogToDigitalMode> mode;
  };

  PxGamepadAnalogStick(int32_t x = 0, int32_t y = 0, const Settings& settings = {});
  // Settings as a loose object with any of up, down, left, right, threshold
  // and mode; null members and a null object leave the defaults.
  PxGamepadAnalogStick(int32_t x, int32_t y, const rt::Value& settings);

  int32_t x;
  int32_t y;
  int32_t rawUp = -1;
  int32_t rawDown = -1;
  int32_t rawLeft = -1;
  int32_t rawRight = -1;
  double digitalThreshold = 0.5;
  PxAnalogToDigitalMode mode = PxAnalogToDigitalMode::BOTH;

  // Whether the raw number is one of the two axes.
  bool hasAxis(int32_t raw) const noexcept { return raw == x || raw == y; }

  std::string toString() const override;

 private:
  void apply(const Settings& settings);
};

}  // namespace pixie

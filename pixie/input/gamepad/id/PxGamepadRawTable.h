// PxGamepadRawTable: a controller model's raw control number for each
// logical id from A (0) to EXTRA_3 (33), -1 where the model has no control.
// Stick directions are not in it: they come from the model's stick
// descriptions. Tables are compile-time values, written as the normalised
// layout less the controls a model lacks, plus its extra ones.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>

#include "pixie/input/gamepad/PxGamepadInputID.h"
#include "pixie/input/gamepad/id/PxGamepadLayout.h"

namespace pixie {

struct PX_PIXIE_API PxGamepadRawTable {
  static constexpr int32_t SIZE = PxGamepadInputID::EXTRA_3 + 1;
  std::array<int32_t, SIZE> raw{};

  // Every input of the normalised layout at its place, the guide button included.
  static constexpr PxGamepadRawTable layout() {
    using ID = PxGamepadInputID;
    using L = PxGamepadLayout;
    PxGamepadRawTable t;
    t.raw.fill(-1);
    const std::pair<int32_t, int32_t> places[] = {
        {ID::A, L::A},
        {ID::B, L::B},
        {ID::X, L::X},
        {ID::Y, L::Y},
        {ID::LEFT_SHOULDER, L::LEFT_SHOULDER},
        {ID::RIGHT_SHOULDER, L::RIGHT_SHOULDER},
        {ID::BACK, L::BACK},
        {ID::START, L::START},
        {ID::LEFT_STICK_CLICK, L::LEFT_STICK_CLICK},
        {ID::RIGHT_STICK_CLICK, L::RIGHT_STICK_CLICK},
        {ID::GUIDE, L::GUIDE},
        {ID::DPAD_UP, L::DPAD_UP},
        {ID::DPAD_DOWN, L::DPAD_DOWN},
        {ID::DPAD_LEFT, L::DPAD_LEFT},
        {ID::DPAD_RIGHT, L::DPAD_RIGHT},
        {ID::LEFT_TRIGGER, L::LEFT_TRIGGER},
        {ID::RIGHT_TRIGGER, L::RIGHT_TRIGGER},
    };
    for (auto [id, place] : places) t.raw[size_t(id)] = place;
    return t;
  }
  constexpr PxGamepadRawTable without(std::initializer_list<int32_t> ids) const {
    PxGamepadRawTable t = *this;
    for (int32_t id : ids) t.raw[size_t(id)] = -1;
    return t;
  }
  constexpr PxGamepadRawTable with(int32_t id, int32_t rawID) const {
    PxGamepadRawTable t = *this;
    t.raw[size_t(id)] = rawID;
    return t;
  }

  constexpr int32_t rawOf(int32_t id) const noexcept { return id >= 0 && id < SIZE ? raw[size_t(id)] : -1; }
  // The button id whose raw number this is, NONE when there is none. The
  // tilt and pointer ids are axes, never the answer for a raw number.
  constexpr int32_t idOf(int32_t rawID) const noexcept {
    using ID = PxGamepadInputID;
    if (rawID < 0) return ID::NONE;
    for (int32_t id = 0; id < SIZE; ++id)
      if (raw[size_t(id)] == rawID && (id < ID::TILT_PITCH || id > ID::POINTER_Y)) return id;
    return ID::NONE;
  }
};

}  // namespace pixie

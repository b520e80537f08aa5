// PxBaseGamepadList: a view of one gamepad's button records in one input
// state. It keeps nothing but the state and its gamepad: every answer is
// read from the gamepad's records and mapping at the moment of the query.
#pragma once

#include <cstdint>

#include "runtime/Object.h"

namespace pixie {

class PxGamepad;

class PX_PIXIE_API PxBaseGamepadList : public rt::Object {
  RT_CLASS(PxBaseGamepadList, rt::Object)

 public:
  explicit PxBaseGamepadList(int32_t status = 0, PxGamepad* gamepad = nullptr) : status(status), gamepad(gamepad) {}

  int32_t status;
  // A back reference: the gamepad owns its lists and clears it when it goes.
  PxGamepad* gamepad;

  // By logical id; ANY and NONE ask whether some record is (not) in the state.
  bool check(int32_t id) const;
  // By raw number: false for a number without a record.
  bool checkRaw(int32_t rawID) const;
  bool get_ALL() const;
  bool get_ANY() const;
  bool get_NONE() const { return !get_ANY(); }
};

}  // namespace pixie

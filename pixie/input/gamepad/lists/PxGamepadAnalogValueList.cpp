/*
 * Reads a gamepad's analog values for scripts by handing each request to the gamepad, with 0 as
 * the answer when there is none. The named properties go through the three general getters, so the
 * null test stands in one place for each kind of read. The object holds no values of its own: two
 * reads in a row may differ if the gamepad has changed between them.
 */
#include "pixie/input/gamepad/lists/PxGamepadAnalogValueList.h"

#include "pixie/input/gamepad/PxGamepad.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

using ID = PxGamepadInputID;

RT_REFLECT(PxGamepadAnalogValueList, "pixie.input.gamepad.lists.PxGamepadAnalogValueList") {
  using L = PxGamepadAnalogValueList;
  c.readonlyField("gamepad", &L::gamepad)
      .method("getAxis", &L::getAxis)
      .method("getXAxis", &L::getXAxis)
      .method("getYAxis", &L::getYAxis)
      .readonly("LEFT_STICK_X", &L::get_LEFT_STICK_X)
      .readonly("LEFT_STICK_Y", &L::get_LEFT_STICK_Y)
      .readonly("RIGHT_STICK_X", &L::get_RIGHT_STICK_X)
      .readonly("RIGHT_STICK_Y", &L::get_RIGHT_STICK_Y)
      .readonly("LEFT_TRIGGER", &L::get_LEFT_TRIGGER)
      .readonly("RIGHT_TRIGGER", &L::get_RIGHT_TRIGGER)
      .readonly("POINTER_X", &L::get_POINTER_X)
      .readonly("POINTER_Y", &L::get_POINTER_Y)
      .constructor<PxGamepad*>({rt::Value()});
}

// Takes the id of a single axis, such as a trigger; sticks need the X and Y forms below.
double PxGamepadAnalogValueList::getAxis(int32_t id) const { return gamepad ? gamepad->getAxis(id) : 0; }
double PxGamepadAnalogValueList::getXAxis(int32_t id) const { return gamepad ? gamepad->getXAxis(id) : 0; }
double PxGamepadAnalogValueList::getYAxis(int32_t id) const { return gamepad ? gamepad->getYAxis(id) : 0; }

// One stick id covers two axes, so the getter picks the axis and the id picks the stick.
double PxGamepadAnalogValueList::get_LEFT_STICK_X() const { return getXAxis(ID::LEFT_ANALOG_STICK); }
double PxGamepadAnalogValueList::get_LEFT_STICK_Y() const { return getYAxis(ID::LEFT_ANALOG_STICK); }
double PxGamepadAnalogValueList::get_RIGHT_STICK_X() const { return getXAxis(ID::RIGHT_ANALOG_STICK); }
double PxGamepadAnalogValueList::get_RIGHT_STICK_Y() const { return getYAxis(ID::RIGHT_ANALOG_STICK); }
// Triggers and pointer axes have an id for each axis, so they use `getAxis` directly.
double PxGamepadAnalogValueList::get_LEFT_TRIGGER() const { return getAxis(ID::LEFT_TRIGGER); }
double PxGamepadAnalogValueList::get_RIGHT_TRIGGER() const { return getAxis(ID::RIGHT_TRIGGER); }
double PxGamepadAnalogValueList::get_POINTER_X() const { return getAxis(ID::POINTER_X); }
double PxGamepadAnalogValueList::get_POINTER_Y() const { return getAxis(ID::POINTER_Y); }

}  // namespace pixie

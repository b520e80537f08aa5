/*
 * Holds one touch point: its position, its pressure and a PxInput that carries its id and pressed
 * state. The touch manager sets the position and pressure from events, calls update() once a frame
 * to advance the state, and calls recycle() to use the object again for another finger.
 */
#include "pixie/input/touch/PxTouch.h"

#include "pixie/input/PxSwipe.h"
#include "pixie/util/PxDestroyUtil.h"
#include "pixie/util/PxEngineState.h"
#include "prism/display/Sprite.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Number.h"

namespace pixie {

RT_REFLECT(PxTouch, "pixie.input.touch.PxTouch") {
  using V = rt::Value;
  c.field("pressure", &PxTouch::pressure)
      .field("input", &PxTouch::input)
      .field("flashPoint", &PxTouch::flashPoint)
      .field("justPressedPosition", &PxTouch::justPressedPosition)
      .field("justPressedTimeInTicks", &PxTouch::justPressedTimeInTicks)
      .readonly("touchPointID", &PxTouch::get_touchPointID)
      .readonly("justReleased", &PxTouch::get_justReleased)
      .readonly("released", &PxTouch::get_released)
      .readonly("pressed", &PxTouch::get_pressed)
      .readonly("justPressed", &PxTouch::get_justPressed)
      .method("recycle", &PxTouch::recycle)
      .method("setXY", &PxTouch::setXY)
      .method("update", &PxTouch::update)
      .method("destroy", &PxTouch::destroy)
      .constructor<int32_t, int32_t, int32_t, double>({V(0), V(0), V(0), V(0.0)});
}

PxTouch::PxTouch(int32_t x, int32_t y, int32_t pointID, double pressure) {
  input = rt::make<PxInput>(pointID);
  setXY(x, y);
  this->pressure = pressure;
}

// Keeps the existing PxInput and gives it the new id, with its state reset so that nothing of the
// last finger shows. After destroy() there is no input, and the touch then reports id 0 and the
// released state.
void PxTouch::recycle(int32_t x, int32_t y, int32_t pointID, double pressure) {
  setXY(x, y);
  if (input) {
    input->ID = pointID;
    input->reset();
  }
  this->pressure = pressure;
}

// flashPoint first carries the stage coordinates into globalToLocal() and then holds the result.
// Without a game sprite the stage coordinates are used unchanged.
void PxTouch::setXY(int32_t x, int32_t y) {
  if (!flashPoint) flashPoint = rt::make<prism::Point>();
  flashPoint->x = x;
  flashPoint->y = y;
  if (prism::Sprite* game = engineState::game()) flashPoint = game->globalToLocal(flashPoint.get());
  setGlobalScreenPositionUnsafe(flashPoint->x, flashPoint->y);
}

void PxTouch::update() {
  if (!input) return;
  // The state moves on first, so that the gesture tracking sees this frame's state.
  input->update();
  PxSwipe::trackGesture(*input, *this, justPressedPosition, justPressedTimeInTicks);
}

void PxTouch::destroy() {
  input = nullptr;
  justPressedPosition = PxDestroyUtil::put(justPressedPosition.ref());
  flashPoint = nullptr;
}

}  // namespace pixie

// PxTouch: one touch point, a pointer with a four-state record; pooled and
// reused by the touch manager. Its just-released update adds a swipe.
#pragma once

#include "pixie/input/PxInput.h"
#include "pixie/input/PxPointer.h"
#include "pixie/util/IPxDestroyable.h"
#include "prism/geom/Point.h"

namespace pixie {

class PX_PIXIE_API PxTouch : public PxPointer, public IPxDestroyable {
  RT_CLASS(PxTouch, PxPointer)

 public:
  PxTouch(int32_t x = 0, int32_t y = 0, int32_t pointID = 0, double pressure = 0);

  double pressure = 0;
  rt::Ref<PxInput> input;
  rt::Ref<prism::Point> flashPoint = rt::make<prism::Point>();
  PxPoint justPressedPosition = PxBasePoint::get();
  int32_t justPressedTimeInTicks = -1;

  int32_t get_touchPointID() const { return input ? input->ID : 0; }
  int32_t state() const { return input ? input->current : PxInputState::RELEASED; }
  bool get_justReleased() const { return state() == PxInputState::JUST_RELEASED; }
  bool get_released() const { return state() <= PxInputState::RELEASED; }
  bool get_pressed() const { return state() >= PxInputState::PRESSED; }
  bool get_justPressed() const { return state() == PxInputState::JUST_PRESSED; }

  void recycle(int32_t x, int32_t y, int32_t pointID, double pressure);
  // Stage coordinates to game pixels, then the pointer's positions.
  void setXY(int32_t x, int32_t y);
  void update();
  void destroy() override;
};

}  // namespace pixie

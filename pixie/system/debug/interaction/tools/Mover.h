// Mover: drags every selected object by the distance the pointer moves. It
// works as the active tool and, without being selected, while Control
// (Command on a Mac keyboard) is held; a drag it started runs until the
// mouse button is released, whatever happens to the modifier.
#pragma once

#include "pixie/math/PxPoint.h"
#include "pixie/system/debug/interaction/tools/Tool.h"

namespace pixie {

class PX_PIXIE_API Mover : public Tool {
  RT_CLASS(Mover, Tool)

 public:
  static constexpr int32_t KEY_COMMAND = 15;
  static constexpr int32_t KEY_CONTROL = 17;

  Mover() = default;

  bool _dragging = false;
  PxPoint _lastCursorPosition;

  Tool* init(Interaction* brain) override;
  void update() override;

  void startDragging();
  void stopDragging() { _dragging = false; }
  void doDragging();
};

}  // namespace pixie

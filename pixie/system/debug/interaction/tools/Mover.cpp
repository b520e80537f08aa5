/*
 * Moves the selected objects along with the pointer. Each update first decides whether the tool
 * may act, then starts, continues or ends a drag, and last stores the pointer position that the
 * next update measures from. The drag state and that stored position are all that carries over
 * between frames.
 */
#include "pixie/system/debug/interaction/tools/Mover.h"

#include "pixie/PxObject.h"
#include "pixie/system/debug/interaction/Interaction.h"
#include "pixie/system/debug/interaction/tools/GraphicMoverTool.h"
#include "pixie/system/debug/interaction/tools/Pointer.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

Tool* Mover::init(Interaction* brain) {
  Tool::init(brain);
  _lastCursorPosition = PxPoint(rt::make<PxBasePoint>(0, 0));
  _name = "Mover";
  // The name and shortcut must be set before setButton, which builds the tooltip from them;
  // setCursor registers the image under the name.
  _shortcut = brain && brain->macKeyboard ? "\u2318" : "Ctrl";
  setButton<GraphicMoverTool>();
  setCursor(rt::make<GraphicMoverTool>(0, 0));
  return this;
}

void Mover::update() {
  if (!_brain) return;
  int32_t modifier = _brain->macKeyboard ? KEY_COMMAND : KEY_CONTROL;
  // A running drag passes this test by itself, so letting go of the modifier does not end it.
  if (!isActive() && !_brain->keyPressed(modifier) && !_dragging) return;
  if (_brain->pointerPressed && !_dragging) startDragging();
  else if (_brain->pointerPressed && _dragging) doDragging();
  else if (_brain->pointerJustReleased) stopDragging();
  // Must follow doDragging, which needs the previous position. The press frame only stores the
  // point: pressed at (100, 50) and next seen at (104, 47), the objects move by (4, -3).
  if (_brain->pixiePointer) _lastCursorPosition->set(_brain->pixiePointer->x, _brain->pixiePointer->y);
}

void Mover::startDragging() {
  if (_dragging) return;
  _dragging = true;
  if (isActive() || !_brain) return;
  // Reached through the modifier: a selection the pointer started on the
  // same press is dropped.
  if (auto* pointer = _brain->activeTool ? _brain->activeTool->as<Pointer>() : nullptr) pointer->cancelSelection();
}

void Mover::doDragging() {
  if (!_brain->selectedItems || !_brain->pixiePointer) return;
  double dx = _brain->pixiePointer->x - _lastCursorPosition->x;
  double dy = _brain->pixiePointer->y - _lastCursorPosition->y;
  for (const PxTypedGroup::Member& m : _brain->selectedItems->members) {
    auto* o = m ? m->as<PxObject>() : nullptr;
    if (!o) continue;
    o->set_x(o->x + dx);
    o->set_y(o->y + dy);
  }
}

}  // namespace pixie

using pixie::Mover;

RT_REFLECT(Mover, "pixie.system.debug.interaction.tools.Mover") {
  c.field("_dragging", &Mover::_dragging)
      .field("_lastCursorPosition", &Mover::_lastCursorPosition)
      .method("init", &Mover::init)
      .method("update", &Mover::update)
      .method("startDragging", &Mover::startDragging)
      .method("stopDragging", &Mover::stopDragging)
      .method("doDragging", &Mover::doDragging)
      .constructor<>();
}

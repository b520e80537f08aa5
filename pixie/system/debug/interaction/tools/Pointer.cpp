/*
 * Turns presses and drags of the pointer into changes of the brain's selection. While the tool is
 * active, update starts a selection on a press, stretches the area each frame, and on release
 * looks up the objects and passes them to updateSelectedItems. The start point, end point and area
 * are in world coordinates; draw converts the area for display. stopSelection resets the area, so
 * anything that depends on it has to be read earlier.
 */
#include "pixie/system/debug/interaction/tools/Pointer.h"

#include <algorithm>

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/PxObject.h"
#include "pixie/PxState.h"
#include "pixie/system/debug/interaction/tools/GraphicCursorCross.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"

namespace pixie {

Pointer::Pointer()
    : _selectionStartPoint(rt::make<PxBasePoint>(0, 0)),
      _selectionEndPoint(rt::make<PxBasePoint>(0, 0)),
      _selectionArea(rt::make<PxRect>(0, 0, 0, 0)) {}

Tool* Pointer::init(Interaction* brain) {
  Tool::init(brain);
  _name = "Pointer";
  setButton<GraphicCursorCross>();
  setCursor(rt::make<GraphicCursorCross>(0, 0));
  return this;
}

void Pointer::update() {
  if (!isActive()) return;
  if (_brain->pointerJustPressed && !_selectionHappening) startSelection();
  if (_selectionHappening) {
    _selectionEndPoint->set(_brain->pixiePointer->x, _brain->pixiePointer->y);
    calculateSelectionArea();
  }
  // A release counts only while a selection is under way, so after cancelSelection it leaves the
  // selected items as they were.
  if (!_brain->pointerJustReleased || !_selectionHappening) return;
  // Decided before the selection stops, since stopping resets the area.
  bool areaSelection = _selectionArea->width != 0 || _selectionArea->height != 0;
  Interaction::Items items = stopSelectionAndFindItems();
  updateSelectedItems(items, areaSelection);
}

void Pointer::startSelection() {
  _selectionHappening = true;
  _selectionStartPoint->set(_brain->pixiePointer->x, _brain->pixiePointer->y);
}

// Orders the corners so that width and height are never negative, whichever way the drag goes:
// from (10, 40) to (30, 15) gives x 10, y 15, width 20, height 25.
void Pointer::calculateSelectionArea() {
  const PxBasePoint &s = *_selectionStartPoint, &e = *_selectionEndPoint;
  double x = std::min(s.x, e.x), y = std::min(s.y, e.y);
  _selectionArea->set(x, y, std::max(s.x, e.x) - x, std::max(s.y, e.y) - y);
}

void Pointer::stopSelection() {
  _selectionHappening = false;
  _selectionArea->set(0, 0, 0, 0);
}

void Pointer::cancelSelection() {
  if (_selectionHappening) stopSelection();
}

Interaction::Items Pointer::stopSelectionAndFindItems() {
  if (!_selectionHappening) throw rt::Exception("stopSelectionAndFindItems called when not selecting");
  // The end point and area are refreshed here, so the result does not depend on update having just
  // run.
  _selectionEndPoint->set(_brain->pixiePointer->x, _brain->pixiePointer->y);
  calculateSelectionArea();
  rt::Ref<PxState> state = PxG::get_state();
  Interaction::Items items;
  // Only an area with no size at all is a click; a level drag of 20 by 0 still collects by area.
  if (_selectionArea->width == 0 && _selectionArea->height == 0) {
    if (rt::Ref<PxObject> item = _brain->getTopItemWithinState(state.get(), _selectionArea.get()))
      items.push_back(item);
  } else {
    items = _brain->getItemsWithinState(state.get(), _selectionArea.get());
  }
  updateConsoleSelection(items);
  stopSelection();
  return items;
}

void Pointer::updateSelectedItems(const Interaction::Items& items, bool areaSelection) {
  bool add = _brain->keyPressed(KEY_SHIFT);
  // Shift wins when both keys are held.
  bool subtract = _brain->keyPressed(KEY_ALT) && !add;
  // Without a modifier the old selection goes even if nothing was hit, so a click on empty space
  // deselects; with one, an empty result changes nothing.
  if (!add && !subtract) _brain->clearSelection();
  if (items.empty() || !_brain->selectedItems) return;
  PxTypedGroup& selection = *_brain->selectedItems;
  // Only a click toggles. A Shift drag that finds a single object goes on to the loop below and
  // adds it.
  if (add && !areaSelection && items.size() == 1) {
    const rt::Ref<PxBasic> item(items[0].get());
    if (std::find(selection.members.begin(), selection.members.end(), item) != selection.members.end())
      selection.remove(item);
    else
      selection.add(item);
    return;
  }
  for (const rt::Ref<PxObject>& item : items) {
    if (subtract) selection.remove(rt::Ref<PxBasic>(item.get()));
    else selection.add(rt::Ref<PxBasic>(item.get()));
  }
}

void Pointer::draw() {
  if (!_brain) return;
  prism::Graphics* g = _brain->getDebugGraphics();
  if (!g) return;
  if (_selectionHappening && PxG::camera) {
    const PxBasePoint& scroll = *PxG::camera->scroll;
    // Taking off the camera scroll turns world into view coordinates: an area at x 500 with scroll
    // 450 starts at view x 50, before viewToSurface is applied.
    double x = _selectionArea->x - scroll.x, y = _selectionArea->y - scroll.y, w = _selectionArea->width,
           h = _selectionArea->height;
    Interaction::viewToSurface(x, y, w, h);
    g->lineStyle(0.9, int32_t(AREA_COLOR));
    g->drawRect(x, y, w, h);
  }
  Interaction::drawScratchIntoCamera();
}

}  // namespace pixie

using pixie::Pointer;
using C = pixie::Pointer;

RT_REFLECT(Pointer, "pixie.system.debug.interaction.tools.Pointer") {
  c.field("_selectionStartPoint", &C::_selectionStartPoint)
      .field("_selectionEndPoint", &C::_selectionEndPoint)
      .field("_selectionHappening", &C::_selectionHappening)
      .field("_selectionArea", &C::_selectionArea)
      .method("init", &C::init)
      .method("update", &C::update)
      .method("draw", &C::draw)
      .method("startSelection", &C::startSelection)
      .method("calculateSelectionArea", &C::calculateSelectionArea)
      .method("cancelSelection", &C::cancelSelection)
      .method("stopSelection", &C::stopSelection)
      .method("stopSelectionAndFindItems", &C::stopSelectionAndFindItems)
      .method("updateConsoleSelection", &C::updateConsoleSelection)
      .method("updateSelectedItems", &C::updateSelectedItems)
      .constructor<>();
}

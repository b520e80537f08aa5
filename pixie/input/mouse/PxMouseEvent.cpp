/*
 * Gives scripts two things under one class: the fields of a single mouse record, and static
 * functions that act on the shared manager. The static functions keep no state of their own; they
 * fetch the manager through global() and pass their arguments on, so a manager has to be in
 * globalManager before the first of them is called. The only behaviour a record has itself is
 * destroy(), which the manager calls when it takes the record out of its registry.
 */
#include "pixie/input/mouse/PxMouseEvent.h"

#include "pixie/PxObject.h"
#include "pixie/PxSprite.h"
#include "pixie/input/mouse/PxMouseEventManager.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

// Starts out empty. Scripts see it as the static field globalManager.
rt::Ref<PxMouseEventManager> PxMouseEvent::globalManager;

namespace {
// Checks on each call, so a script that runs before a manager is set gets a NullReference it can
// catch and not a null dereference.
PxMouseEventManager& global() {
  if (!PxMouseEvent::globalManager) throw rt::NullReference();
  return *PxMouseEvent::globalManager;
}
using Cb = PxMouseEvent::Callback;
using Buttons = PxMouseEventManager::Buttons;
using O = rt::Ref<PxObject>;
// The setter is a template argument, so each instantiation is a plain function that the static
// method table can take by address. The object reference is held by value for the length of the
// call, while the manager gets a bare pointer.
template <void (PxMouseEventManager::*Set)(PxObject*, Cb)>
void forwardCallback(O o, Cb c) { (global().*Set)(o.get(), std::move(c)); }
}  // namespace

RT_REFLECT(PxMouseEvent, "pixie.input.mouse.PxMouseEvent") {
  using E = PxMouseEvent;
  using M = PxMouseEventManager;
  using V = rt::Value;
  c.field("object", &E::object)
      .field("onMouseDown", &E::onMouseDown)
      .field("onMouseUp", &E::onMouseUp)
      .field("onMouseClick", &E::onMouseClick)
      .field("onMouseDoubleClick", &E::onMouseDoubleClick)
      .field("onMouseOver", &E::onMouseOver)
      .field("onMouseOut", &E::onMouseOut)
      .field("onMouseMove", &E::onMouseMove)
      .field("onMouseWheel", &E::onMouseWheel)
      .field("mouseChildren", &E::mouseChildren)
      .field("mouseEnabled", &E::mouseEnabled)
      .field("pixelPerfect", &E::pixelPerfect)
      .field("sprite", &E::sprite)
      .field("mouseButtons", &E::mouseButtons)
      .field("currentMouseButton", &E::currentMouseButton)
      .method("destroy", &E::destroy)
      .staticField("globalManager", &E::globalManager)
      .staticMethod("add",
                    [](O o, Cb d, Cb u, Cb ov, Cb out, bool children, bool enabled, bool pixel, Buttons b) {
                      // The object is the one argument without a default; the eight defaults below
                      // belong to the arguments after it. A null button list is passed on as it
                      // is, and the manager's add() then puts in a list with the left button.
                      return global().add(std::move(o), d, u, ov, out, children, enabled, pixel, std::move(b));
                    },
                    {V(), V(), V(), V(), V(false), V(true), V(true), V()})
      .staticMethod("remove", [](O o) { return global().remove(std::move(o)); })
      .staticMethod("removeAll", [] { global().removeAll(); })
      .staticMethod("reorder", [] { global().reorder(); })
      .staticMethod("setMouseDownCallback", &forwardCallback<&M::setMouseDownCallback>)
      .staticMethod("setMouseUpCallback", &forwardCallback<&M::setMouseUpCallback>)
      .staticMethod("setMouseClickCallback", &forwardCallback<&M::setMouseClickCallback>)
      .staticMethod("setMouseDoubleClickCallback", &forwardCallback<&M::setMouseDoubleClickCallback>)
      .staticMethod("setMouseOverCallback", &forwardCallback<&M::setMouseOverCallback>)
      .staticMethod("setMouseOutCallback", &forwardCallback<&M::setMouseOutCallback>)
      .staticMethod("setMouseMoveCallback", &forwardCallback<&M::setMouseMoveCallback>)
      .staticMethod("setMouseWheelCallback", &forwardCallback<&M::setMouseWheelCallback>)
      .staticMethod("setObjectMouseEnabled", [](O o, bool v) { global().setObjectMouseEnabled(o.get(), v); })
      .staticMethod("isObjectMouseEnabled", [](O o) { return global().isObjectMouseEnabled(o.get()); })
      .staticMethod("setObjectMouseChildren", [](O o, bool v) { global().setObjectMouseChildren(o.get(), v); })
      .staticMethod("isObjectMouseChildren", [](O o) { return global().isObjectMouseChildren(o.get()); })
      .staticMethod("setObjectMouseButtons", [](O o, Buttons b) { global().setObjectMouseButtons(o.get(), std::move(b)); });
}

// Drops what the record refers to but leaves the flags as they were. Lists or a running update may
// still hold the record afterwards: with a null object it counts as not shown, and with null
// callbacks nothing is called, so such leftovers are passed over.
void PxMouseEvent::destroy() {
  object = nullptr;
  sprite = nullptr;
  for (Callback* cb : {&onMouseDown, &onMouseUp, &onMouseClick, &onMouseDoubleClick, &onMouseOver, &onMouseOut,
                       &onMouseMove, &onMouseWheel})
    *cb = nullptr;
  mouseButtons = nullptr;
}

}  // namespace pixie

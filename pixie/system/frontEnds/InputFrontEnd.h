// InputFrontEnd: the registry of the engine's input managers (PxG.inputs).
// The frame loop updates them through it once per step, in registration
// order; focus changes, state switches and resets reach every manager the
// same way. At most one manager of each simple class name is registered.
#pragma once

#include "pixie/input/IPxInputManager.h"
#include "runtime/LiveList.h"
#include "runtime/Object.h"

namespace pixie {

class PX_PIXIE_API InputFrontEnd : public rt::Object {
  RT_CLASS(InputFrontEnd, rt::Object)

 public:
  // The managers in registration order. By name the list itself.
  rt::LiveList<rt::Ref<rt::Object>> list;
  bool resetOnStateSwitch = true;

  // Registers the manager unless one of the same simple class name is
  // registered; returns the given manager either way (null for an object that
  // is no input manager).
  rt::Object* add(rt::Ref<rt::Object> input);
  // Puts the new manager in the old one's place, which keeps the update
  // order; null when the old one is not registered. The old one is not told.
  rt::Object* replace(rt::Object* oldInput, rt::Ref<rt::Object> newInput);
  // Takes a manager out of the registry (tests and tools; the engine never does).
  void remove(rt::Object* input);
  void onStateSwitch();
  void reset();
  void update();
  void onFocus();
  void onFocusLost();
  // Destroys every manager; the registry keeps its entries.
  void destroy();

 private:
  template <class F>
  void forEachManager(F&& call);
};

}  // namespace pixie

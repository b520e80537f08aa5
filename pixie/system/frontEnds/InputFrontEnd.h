// InputFrontEnd: the registry of the engine's input managers. The frame loop
// updates them through it once per step, in registration order; focus
// changes, state switches and resets reach every manager the same way.
#pragma once

#include <vector>

#include "pixie/input/IPxInputManager.h"
#include "runtime/Object.h"

namespace pixie {

class InputFrontEnd : public rt::Object {
  RT_CLASS(InputFrontEnd, rt::Object)

 public:
  // One manager: the reflected object and its input-manager face.
  struct Entry {
    rt::Ref<rt::Object> object;
    IPxInputManager* manager;
  };

  std::vector<Entry> list;
  bool resetOnStateSwitch = true;

  // Adds the manager unless one of the same class is listed; returns the
  // listed manager of that class.
  rt::Object* add(rt::Ref<rt::Object> input);
  // Puts the new manager in the old one's place; null when the old one is not listed.
  rt::Object* replace(rt::Object* oldInput, rt::Ref<rt::Object> newInput);
  void remove(rt::Object* input);
  void onStateSwitch();
  void reset();
  void update();
  void onFocus();
  void onFocusLost();
  void destroyAll();
};

}  // namespace pixie

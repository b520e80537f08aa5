/*
 * Holds the input managers in one ordered list and passes the frame, focus, reset and destroy
 * calls to them in that order. The list stores plain objects, so these calls find the manager
 * interface through managerOf and skip entries without it. add stores no second manager of a class
 * name already listed, while replace puts a new one in the old one's place.
 */
#include "pixie/system/frontEnds/InputFrontEnd.h"

#include "pixie/util/PxStringUtil.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

static IPxInputManager* managerOf(rt::Object* o) { return o ? dynamic_cast<IPxInputManager*>(o) : nullptr; }

// By position, as the list stands at each step (a manager may register
// another); an entry a script put there that is no manager is passed over.
template <class F>
void InputFrontEnd::forEachManager(F&& call) {
  for (size_t i = 0; i < list.size(); ++i) {
    // The local Ref holds on to the manager while it runs, even if its own call takes it off the
    // list.
    rt::Ref<rt::Object> o = list[i];
    if (IPxInputManager* m = managerOf(o.get())) call(*m);
  }
}

rt::Object* InputFrontEnd::add(rt::Ref<rt::Object> input) {
  IPxInputManager* m = managerOf(input.get());
  if (!m) return nullptr;
  std::optional<std::string> name = PxStringUtil::getClassName(rt::Value(input), true);
  // When the class name is already listed the new object is not stored, yet it is still returned;
  // null comes back only for something that is no manager.
  for (const rt::Ref<rt::Object>& e : list)
    if (e && PxStringUtil::getClassName(rt::Value(e), true) == name) return input.get();
  list.push_back(input);
  return input.get();
}

rt::Object* InputFrontEnd::replace(rt::Object* oldInput, rt::Ref<rt::Object> newInput) {
  IPxInputManager* m = managerOf(newInput.get());
  for (size_t i = 0; oldInput && i < list.size(); ++i) {
    if (list.array()->items[i].asObject() == oldInput) {
      if (!m) return nullptr;
      // Writing into the slot keeps the position, and with it the order of updates; the old
      // manager is neither reset nor destroyed here.
      list.array()->items[i] = rt::Value(newInput);
      return newInput.get();
    }
  }
  return nullptr;
}

void InputFrontEnd::remove(rt::Object* input) {
  for (size_t i = 0; i < list.size(); ++i) {
    if (list.array()->items[i].asObject() == input) {
      list.removeAt(i);
      return;
    }
  }
}

void InputFrontEnd::onStateSwitch() {
  // The flag holds back only this path; a direct call of reset goes through regardless.
  if (resetOnStateSwitch) reset();
}

void InputFrontEnd::reset() {
  forEachManager([](IPxInputManager& m) { m.reset(); });
}

void InputFrontEnd::update() {
  forEachManager([](IPxInputManager& m) { m.update(); });
}

void InputFrontEnd::onFocus() {
  forEachManager([](IPxInputManager& m) { m.onFocus(); });
}

void InputFrontEnd::onFocusLost() {
  forEachManager([](IPxInputManager& m) { m.onFocusLost(); });
}

void InputFrontEnd::destroy() {
  forEachManager([](IPxInputManager& m) { m.destroy(); });
}

}  // namespace pixie

using pixie::InputFrontEnd;

RT_REFLECT(InputFrontEnd, "pixie.system.frontEnds.InputFrontEnd") {
  using Obj = rt::Ref<rt::Object>;
  // add and replace return raw pointers; these wrappers turn them into Refs for the binding, and
  // each serves the plain name and the typed ones alike.
  auto add = [](InputFrontEnd& f, Obj o) { return Obj(f.add(o)); };
  auto replace = [](InputFrontEnd& f, Obj a, Obj b) { return Obj(f.replace(a.get(), b)); };
  // Read only as before: the registry's entries are changed in place, the
  // registry itself stays.
  c.readonly("list", [](InputFrontEnd& f) { return f.list; })
      .field("resetOnStateSwitch", &InputFrontEnd::resetOnStateSwitch)
      .method("add", add)
      // The typed forms scripts see, one per manager class.
      .method("add_pixie_input_keyboard_PxKeyboard", add)
      .method("add_pixie_input_mouse_PxMouse", add)
      .method("add_pixie_input_touch_PxTouchManager", add)
      .method("add_pixie_input_gamepad_PxGamepadManager", add)
      .method("replace", replace)
      .method("replace_pixie_input_mouse_PxMouse", replace)
      .method("reset", &InputFrontEnd::reset)
      .method("update", &InputFrontEnd::update)
      .method("onFocus", &InputFrontEnd::onFocus)
      .method("onFocusLost", &InputFrontEnd::onFocusLost)
      .method("onStateSwitch", &InputFrontEnd::onStateSwitch)
      .method("destroy", &InputFrontEnd::destroy)
      .constructor<>();
}

#include "pixie/system/frontEnds/InputFrontEnd.h"

#include "pixie/util/PxStringUtil.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

static IPxInputManager* managerOf(rt::Object* o) { return o ? dynamic_cast<IPxInputManager*>(o) : nullptr; }

rt::Object* InputFrontEnd::add(rt::Ref<rt::Object> input) {
  IPxInputManager* m = managerOf(input.get());
  if (!m) return nullptr;
  std::optional<std::string> name = PxStringUtil::getClassName(rt::Value(input), true);
  for (auto& e : list)
    if (PxStringUtil::getClassName(rt::Value(e.object), true) == name) return input.get();
  list.push_back({input, m});
  return input.get();
}

rt::Object* InputFrontEnd::replace(rt::Object* oldInput, rt::Ref<rt::Object> newInput) {
  IPxInputManager* m = managerOf(newInput.get());
  for (auto& e : list) {
    if (e.object.get() == oldInput) {
      if (!m) return nullptr;
      e = {newInput, m};
      return newInput.get();
    }
  }
  return nullptr;
}

void InputFrontEnd::remove(rt::Object* input) {
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].object.get() == input) {
      list.erase(list.begin() + std::ptrdiff_t(i));
      return;
    }
  }
}

void InputFrontEnd::onStateSwitch() {
  if (resetOnStateSwitch) reset();
}

void InputFrontEnd::reset() {
  for (size_t i = 0; i < list.size(); ++i) list[i].manager->reset();
}

void InputFrontEnd::update() {
  for (size_t i = 0; i < list.size(); ++i) list[i].manager->update();
}

void InputFrontEnd::onFocus() {
  for (size_t i = 0; i < list.size(); ++i) list[i].manager->onFocus();
}

void InputFrontEnd::onFocusLost() {
  for (size_t i = 0; i < list.size(); ++i) list[i].manager->onFocusLost();
}

void InputFrontEnd::destroy() {
  for (size_t i = 0; i < list.size(); ++i) list[i].manager->destroy();
}

}  // namespace pixie

using pixie::InputFrontEnd;

RT_REFLECT(InputFrontEnd, "pixie.system.frontEnds.InputFrontEnd") {
  using Obj = rt::Ref<rt::Object>;
  auto add = [](InputFrontEnd& f, Obj o) { return Obj(f.add(o)); };
  auto replace = [](InputFrontEnd& f, Obj a, Obj b) { return Obj(f.replace(a.get(), b)); };
  c.readonly("list",
             [](InputFrontEnd& f) {
               auto a = rt::make<rt::Array>();
               for (auto& e : f.list) a->push(rt::Value(e.object));
               return a;
             })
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

#include "pixie/system/frontEnds/InputFrontEnd.h"

#include "runtime/ClassBuilder.h"

namespace pixie {

static IPxInputManager* managerOf(rt::Object* o) { return dynamic_cast<IPxInputManager*>(o); }

rt::Object* InputFrontEnd::add(rt::Ref<rt::Object> input) {
  if (!input) return nullptr;
  for (auto& e : list)
    if (&e.object->classInfo() == &input->classInfo()) return e.object.get();
  IPxInputManager* m = managerOf(input.get());
  if (!m) return nullptr;
  list.push_back({input, m});
  return input.get();
}

rt::Object* InputFrontEnd::replace(rt::Object* oldInput, rt::Ref<rt::Object> newInput) {
  IPxInputManager* m = newInput ? managerOf(newInput.get()) : nullptr;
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

void InputFrontEnd::destroyAll() {
  std::vector<Entry> old;
  old.swap(list);
  for (auto& e : old) e.manager->destroy();
}

}  // namespace pixie

using pixie::InputFrontEnd;

RT_REFLECT(InputFrontEnd, "pixie.system.frontEnds.InputFrontEnd") {
  c.field("resetOnStateSwitch", &InputFrontEnd::resetOnStateSwitch)
      .readonly("list",
                [](InputFrontEnd& f) {
                  auto a = rt::make<rt::Array>();
                  for (auto& e : f.list) a->push(rt::Value(e.object));
                  return a;
                })
      .method("add", [](InputFrontEnd& f, rt::Ref<rt::Object> o) { return rt::Ref<rt::Object>(f.add(o)); })
      .method("replace", [](InputFrontEnd& f, rt::Ref<rt::Object> a, rt::Ref<rt::Object> b) {
        return rt::Ref<rt::Object>(f.replace(a.get(), b));
      })
      .method("onStateSwitch", &InputFrontEnd::onStateSwitch)
      .method("reset", &InputFrontEnd::reset);
}

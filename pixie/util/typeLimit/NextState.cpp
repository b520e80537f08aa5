/*
 * Turns a requested state, held as a plain value, into a PxState object or into a function that
 * makes one. createInstance and getConstructor test the value's form in the same order: instance,
 * class, then the rest. InitialState reduces a class to a maker through toNextState. To scripts
 * both types are just the value they wrap, so the reflected functions wrap it again on each call.
 */
#include "pixie/util/typeLimit/NextState.h"

#include "pixie/PxState.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"

namespace pixie {

// Null when the value holds no object or one that is not a PxState; callers use that as the type
// test.
static rt::Ref<PxState> asState(const rt::Value& v) {
  rt::Object* o = v.asObject();
  return rt::Ref<PxState>(o ? o->as<PxState>() : nullptr);
}

static rt::Ref<PxState> makeOf(const rt::ClassInfo& cls) {
  return asState(rt::Value(cls.create({})));
}

NextState NextState::fromState(rt::Ref<PxState> state) { return NextState(rt::Value(state)); }

NextState NextState::fromMaker(std::function<rt::Ref<PxState>()> maker) {
  return NextState(rt::toValue(std::function<rt::Ref<PxState>()>(std::move(maker))));
}

bool NextState::isInstance() const { return value.isObject() && asState(value); }

rt::Ref<PxState> NextState::createInstance() const {
  if (isInstance()) return asState(value);
  if (value.isClass()) return makeOf(*value.asClass());
  // Null is told apart from a wrong kind of value: it throws NullReference, the other raises the
  // message below.
  if (value.isNull()) throw rt::NullReference();
  if (!value.isFunction()) rt::raise("A next state must be a state, a state class or a function making one");
  return asState(value.asFunction()->call({}));
}

std::function<rt::Ref<PxState>()> NextState::getConstructor() const {
  if (isInstance()) {
    // Only the class is captured, so the maker does not hold on to the instance.
    rt::ClassInfo* cls = &asState(value)->classInfo();
    return [cls] { return makeOf(*cls); };
  }
  if (value.isClass()) {
    rt::ClassInfo* cls = value.asClass();
    return [cls] { return makeOf(*cls); };
  }
  // The closure holds its own copy and may outlive this object. A null or unsuitable value fails
  // when the maker is called, not here.
  NextState self = *this;
  return [self] { return self.createInstance(); };
}

NextState InitialState::toNextState() const {
  if (value.isClass()) {
    rt::ClassInfo* cls = value.asClass();
    return NextState::fromMaker([cls] { return makeOf(*cls); });
  }
  return NextState(value);
}

}  // namespace pixie

using pixie::InitialState;
using pixie::NextState;

RT_STATIC_REFLECT(NextState, "pixie.util.typeLimit.NextState") {
  c.staticMethod("fromState", [](rt::Value v) { return v; })
      .staticMethod("fromMaker", [](rt::Value v) { return v; })
      .staticMethod("isInstance", [](rt::Value v) { return NextState(v).isInstance(); })
      .staticMethod("isClass", [](rt::Value v) { return NextState(v).isClass(); })
      .staticMethod("createInstance", [](rt::Value v) { return NextState(v).createInstance(); })
      .staticMethod("getConstructor", [](rt::Value v) { return NextState(v).getConstructor(); });
}

RT_STATIC_REFLECT(InitialState, "pixie.util.typeLimit.InitialState") {
  c.staticMethod("fromType", [](rt::Value v) { return v; })
      .staticMethod("fromMaker", [](rt::Value v) { return v; })
      .staticMethod("toNextState", [](rt::Value v) { return InitialState(v).toNextState(); });
}

/*
 * Wraps a script function or a class as the source of a pool's new objects. A class is turned into
 * a native function, so make and getFunction treat both kinds alike.
 */
#include "pixie/util/PxScriptPoolFactory.h"

#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptView.h"
#include "runtime/fs/PathGate.h"

namespace pixie {

rt::Ref<PxScriptPoolFactory> PxScriptPoolFactory::fromFunction(rt::Ref<rt::Function> f) {
  return rt::make<PxScriptPoolFactory>(std::move(f));
}

rt::Ref<PxScriptPoolFactory> PxScriptPoolFactory::fromClass(const rt::Value& cls) {
  if (!cls.isClass()) throw rt::Exception("PoolFactory.fromClass takes a class");
  // The closure below keeps this bare pointer, so the class record must outlive the factory.
  const rt::ClassInfo* info = cls.asClass();
  // Checked while the factory is being built, and only when a script is running; the program's own
  // code is not held to it.
  if (rt::PathGate::scriptRunning()) rt::ScriptView::checkMake(*info);
  return rt::make<PxScriptPoolFactory>(rt::make<rt::NativeFunction>(
      [info](rt::Args) { return rt::reflect::createEmptyInstance(*info); }));
}

rt::Ref<rt::Object> PxScriptPoolFactory::make() const {
  // A factory without a function gives null instead of failing. An exception thrown by the
  // function passes through to whoever asked the pool.
  if (!fn) return nullptr;
  const rt::Value made = fn->call({});
  return rt::Ref<rt::Object>(made.asObject());
}

}  // namespace pixie

using pixie::PxScriptPoolFactory;

RT_REFLECT(PxScriptPoolFactory, "pixie.util.PoolFactory") {
  // No constructor is registered, so by name a factory is obtained from one of the two static
  // methods.
  c.staticMethod("fromFunction", &PxScriptPoolFactory::fromFunction)
      .staticMethod("fromClass", &PxScriptPoolFactory::fromClass)
      .method("getFunction", &PxScriptPoolFactory::getFunction);
}

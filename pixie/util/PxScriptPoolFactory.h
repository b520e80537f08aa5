// PxScriptPoolFactory: a pool's factory as scripts make it (by the name
// pixie.util.PoolFactory): a function of no arguments that gives a new
// object, or a class whose new instance (made with no constructor arguments,
// as by-name creation makes it) the factory gives.
#pragma once

#include "runtime/ClassInfo.h"
#include "runtime/Function.h"
#include "runtime/Object.h"
#include "runtime/Value.h"

namespace pixie {

class PX_PIXIE_API PxScriptPoolFactory : public rt::Object {
  RT_CLASS(PxScriptPoolFactory, rt::Object)

 public:
  explicit PxScriptPoolFactory(rt::Ref<rt::Function> fn = nullptr) : fn(std::move(fn)) {}

  static rt::Ref<PxScriptPoolFactory> fromFunction(rt::Ref<rt::Function> f);
  // Refused (as by-name creation refuses it) for a class scripts may not make.
  static rt::Ref<PxScriptPoolFactory> fromClass(const rt::Value& cls);
  rt::Ref<rt::Function> getFunction() const { return fn; }
  // A new object from the function (null when it gives no object).
  rt::Ref<rt::Object> make() const;

  rt::Ref<rt::Function> fn;
};

}  // namespace pixie

// Function: a callable value taking an argument list.
//
// Native functions wrap a C++ callable; bound methods pair an object with a
// reflected method, and compare equal when both the object and the method
// match (so a handler added as `obj.onHit` can be removed as `obj.onHit`).
// Script layers subclass Function for their own closures.
//
// A function made while a script's code runs carries that script's origin
// (rt::PathGate::Origin). A bound method runs its calls with it, and the
// script layers' closures with their script's: a timer, tween or signal
// that calls one later gives it no more rights than the script that made
// it. Native functions are the program's own and run as their caller.
#pragma once

#include <functional>
#include <string>

#include "runtime/ClassInfo.h"
#include "runtime/Value.h"

namespace rt {

class MethodInfo;

class PX_RUNTIME_API Function : public Object {
  RT_CLASS(Function, Object)

 public:
  Function() noexcept;
  Kind valueKind() const noexcept override { return Kind::Function; }
  virtual Value call(Args args) = 0;
  // The origin of the script whose code made it; null when the program did.
  const std::string* origin() const noexcept { return origin_; }

  // Function-value equality: identity unless a subclass knows better.
  virtual bool equals(const Function& other) const noexcept { return this == &other; }
  std::string toString() const override { return "<function>"; }

  Value operator()() { return call({}); }
  template <class... A> Value operator()(A&&... a) {
    Value args[] = {Value(std::forward<A>(a))...};
    return call(Args(args, sizeof...(A)));
  }

 private:
  const std::string* origin_;
};

class PX_RUNTIME_API NativeFunction final : public Function {
 public:
  using Body = std::function<Value(Args)>;
  explicit NativeFunction(Body b, std::string name = {}) : body_(std::move(b)), name_(std::move(name)) {}
  Value call(Args args) override { return body_(args); }
  std::string toString() const override { return name_.empty() ? "<function>" : "<function " + name_ + ">"; }

 private:
  Body body_;
  std::string name_;
};

class PX_RUNTIME_API BoundMethod final : public Function {
 public:
  BoundMethod(Ref<Object> self, const MethodInfo* m) : self_(std::move(self)), method_(m) {}
  Value call(Args args) override;
  bool equals(const Function& other) const noexcept override;
  Object* self() const noexcept { return self_.get(); }
  const MethodInfo* method() const noexcept { return method_; }

 private:
  Ref<Object> self_;
  const MethodInfo* method_;
};

PX_RUNTIME_API Ref<Function> fn(NativeFunction::Body body, std::string name = {});


// Two function values are equal when both are null or they are the same function.
PX_RUNTIME_API bool sameFunction(const Value& a, const Value& b) noexcept;

}  // namespace rt

#include "runtime/Function.h"

#include "runtime/Bytes.h"
#include "runtime/ClassBuilder.h"
#include "runtime/fs/PathGate.h"

namespace rt {

RT_REFLECT(Function, "Function") {}
RT_REFLECT(Bytes, "Bytes") {
  c.readonly("length", [](Bytes& b) { return int32_t(b.data.size()); })
      .method("get", [](Bytes& b, int32_t i) { return i >= 0 && size_t(i) < b.data.size() ? int32_t(b.data[i]) : 0; })
      .method("set", [](Bytes& b, int32_t i, int32_t v) {
        if (i >= 0 && size_t(i) < b.data.size()) b.data[i] = uint8_t(v);
      })
      .method("toString", [](Bytes& b) { return b.toString(); });
}

Function::Function() noexcept : origin_(PathGate::current()) {}

Value BoundMethod::call(Args args) {
  if (!origin()) return method_->call(self_.get(), args);
  return PathGate::runAs(origin(), [&] { return method_->call(self_.get(), args); });
}

bool BoundMethod::equals(const Function& other) const noexcept {
  if (this == &other) return true;
  auto* o = dynamic_cast<const BoundMethod*>(&other);
  return o && o->self_ == self_ && o->method_ == method_;
}

Ref<Function> fn(NativeFunction::Body body, std::string name) { return make<NativeFunction>(std::move(body), std::move(name)); }

bool sameFunction(const Value& a, const Value& b) noexcept {
  if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
  if (!a.isFunction() || !b.isFunction()) return false;
  return a.asFunction()->equals(*b.asFunction());
}

}  // namespace rt

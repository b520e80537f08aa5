#include "runtime/std/Reflect.h"

#include "runtime/Array.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Record.h"
#include "runtime/Reflect.h"

namespace rt {

int32_t Reflect::compare(const Value& a, const Value& b) noexcept {
  if (a.isNumber() && b.isNumber()) {
    double x = a.toFloat(), y = b.toFloat();
    return x < y ? -1 : x > y ? 1 : 0;
  }
  if (a.isString() && b.isString()) {
    int c = a.asString().compare(b.asString());
    return c < 0 ? -1 : c > 0 ? 1 : 0;
  }
  return a == b ? 0 : 1;
}

RT_STATIC_REFLECT(Reflect, "Reflect") {
  using S = const std::string&;
  c.staticMethod("field", [](Value o, S n) { return reflect::getField(o, n); })
      .staticMethod("setField", [](Value o, S n, Value v) { reflect::setField(o, n, v); })
      .staticMethod("getProperty", [](Value o, S n) { return reflect::getProperty(o, n); })
      .staticMethod("setProperty", [](Value o, S n, Value v) { reflect::setProperty(o, n, v); })
      .staticMethod("hasField", [](Value o, S n) { return reflect::hasField(o, n); })
      .staticMethod("deleteField", [](Value o, S n) { return reflect::deleteField(o, n); })
      .staticMethod("fields", [](Value o) { return reflect::fields(o); })
      .staticMethod("callMethod", [](Value self, Value f, std::optional<Value> args) {
        // The object is the function's own business: bound methods carry it.
        std::vector<Value> list;
        if (args && args->isArray()) list = args->asArray()->items;
        return reflect::call(f, Args(list));
      })
      .staticMethod("isFunction", [](Value f) { return f.isFunction(); })
      .staticMethod("isObject", [](Value v) {
        return v.isRecord() || v.isObject() || v.isClass() || v.isString() || v.isArray();
      })
      .staticMethod("isEnumValue", [](Value v) { return v.isEnum(); })
      .staticMethod("compareMethods", [](Value a, Value b) { return sameFunction(a, b); })
      .staticMethod("compare", [](Value a, Value b) { return Reflect::compare(a, b); })
      .staticMethod("copy", [](Value v) {
        if (v.isRecord()) return Value(v.asRecord()->copy());
        return v;
      });
}

}  // namespace rt

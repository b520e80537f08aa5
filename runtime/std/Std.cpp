#include "runtime/std/Std.h"

#include "runtime/ClassBuilder.h"
#include "runtime/Enum.h"
#include "runtime/Number.h"
#include "runtime/Reflect.h"
#include "runtime/std/Math.h"

namespace rt {

bool Std::isOfType(const Value& v, const Value& type) noexcept {
  if (type.isClass()) return reflect::isOfType(v, *type.asClass());
  if (Object* o = type.asObject())
    if (auto* e = o->as<EnumInfo>()) return v.isEnum() && v.asEnum()->enumInfo == e;
  return false;
}

RT_STATIC_REFLECT(Std, "Std") {
  c.staticMethod("string", [](Value v) { return v.toString(); })
      .staticMethod("int", [](double x) { return number::truncate(x); })
      .staticMethod("parseInt", [](const std::string& s) {
        std::optional<int32_t> n = number::parseInt(s);
        return n ? Value(*n) : Value();
      })
      .staticMethod("parseFloat", [](const std::string& s) { return number::parseFloat(s); })
      .staticMethod("random", [](int32_t n) { return n <= 0 ? 0 : std::min(n - 1, int32_t(Math::random() * n)); })
      .staticMethod("isOfType", [](Value v, Value t) { return Std::isOfType(v, t); })
      .staticMethod("is", [](Value v, Value t) { return Std::isOfType(v, t); })
      .staticMethod("downcast", [](Value v, Value t) { return Std::isOfType(v, t) ? v : Value(); });
}

}  // namespace rt

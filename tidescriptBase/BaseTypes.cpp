/*
 * Provides the class records that stand for plain kinds of value, and the type test that
 * understands them. Each accessor makes its record once and returns the same one afterwards, which
 * is what allows isInstance to recognise them by address.
 */
#include "tidescriptBase/BaseTypes.h"

#include "runtime/Reflect.h"
#include "runtime/text/Utf8.h"

namespace tidescriptBase {

namespace {

rt::ClassInfo* plain(const char* name) {
  auto* c = new rt::ClassInfo(name, nullptr);
  c->pin();
  c->finish();
  return c;
}

}  // namespace

rt::ClassInfo& BaseTypes::boolClass() {
  static rt::ClassInfo* c = plain("Bool");
  return *c;
}
rt::ClassInfo& BaseTypes::intClass() {
  static rt::ClassInfo* c = plain("Int");
  return *c;
}
rt::ClassInfo& BaseTypes::floatClass() {
  static rt::ClassInfo* c = plain("Float");
  return *c;
}
rt::ClassInfo& BaseTypes::dynamicClass() {
  static rt::ClassInfo* c = plain("Dynamic");
  return *c;
}

rt::ClassInfo& BaseTypes::stringClass() {
  static rt::ClassInfo* c = [] {
    auto* s = new rt::ClassInfo("String", nullptr);
    s->pin();
    rt::MethodInfo& m = s->addMethod("fromCharCode", true);
    m.minArgs = m.maxArgs = 1;
    m.invoke = [](rt::Object*, rt::Args a) {
      std::string out;
      int32_t code = a.empty() ? 0 : a[0].toInt();
      // A code outside 0 to 0x10FFFF gives an empty string: 65 gives "A", -1 gives "". A missing
      // argument counts as code 0.
      if (code >= 0 && code <= 0x10FFFF) rt::utf8::append(out, char32_t(code));
      return rt::Value(out);
    };
    s->finish();
    return s;
  }();
  return *c;
}

// Another class that merely shares a name such as "Int" has a different address and goes to the
// reflection test.
bool BaseTypes::isInstance(const rt::Value& v, const rt::ClassInfo& cls) noexcept {
  if (&cls == &intClass()) return v.isInt();
  if (&cls == &floatClass()) return v.isNumber();
  if (&cls == &boolClass()) return v.isBool();
  if (&cls == &stringClass()) return v.isString();
  if (&cls == &dynamicClass()) return !v.isNull();
  return rt::reflect::isOfType(v, cls);
}

}  // namespace tidescriptBase

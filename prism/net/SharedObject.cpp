/*
 * Gives the bare stored object its behaviour: an empty record to start with, a fresh one on clear,
 * and a flush that writes nothing. It also maps stored class names to current ones before the
 * registry is searched.
 */
#include "prism/net/SharedObject.h"

#include <array>

#include "runtime/ClassBuilder.h"

namespace prism {

SharedObject::SharedObject() : data(rt::make<rt::Record>()) {}

// The old record is replaced, not emptied, so anyone still holding it keeps its fields.
void SharedObject::clear() { data = rt::make<rt::Record>(); }

int32_t SharedObject::flush(int32_t) { return SharedObjectFlushStatus::PENDING; }

std::string SharedObject::modernClassName(std::string_view name) {
  static constexpr std::array<std::string_view, 5> oldPrefixes = {"neash.", "native.", "flash.", "prism._v2.",
                                                                  "prism._legacy."};
  // The first matching prefix is swapped once: "flash.geom.X" becomes "prism.geom.X". Other names
  // pass unchanged.
  for (std::string_view p : oldPrefixes)
    if (name.substr(0, p.size()) == p) return "prism." + std::string(name.substr(p.size()));
  return std::string(name);
}

rt::ClassInfo* SharedObject::resolveClass(std::string_view name) {
  return rt::registry::findClass(modernClassName(name));
}

}  // namespace prism

using prism::SharedObject;

RT_REFLECT(SharedObject, "prism.net.SharedObject") {
  c.field("data", &SharedObject::data)
      .field("__localPath", &SharedObject::__localPath)
      .field("__name", &SharedObject::__name)
      .method("clear", &SharedObject::clear)
      .method("flush", &SharedObject::flush, {rt::Value(0)})
      .staticMethod("resolveClass", [](const std::string& n) -> rt::Value {
        rt::ClassInfo* c = SharedObject::resolveClass(n);
        return c ? rt::Value(c) : rt::Value();
      });
}

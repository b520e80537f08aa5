/*
 * Gives the console an evaluator whose field access goes straight to the base class, and adds two
 * helpers: one gathers the names in scope, the other turns an iterator into an array by calling
 * its methods by name.
 */
#include "pixie/system/debug/console/Interp.h"

#include "runtime/Array.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Reflect.h"
#include "runtime/ds/Map.h"

namespace pixie::console {

rt::Value Interp::get(const rt::Value& o, const std::string& f) { return tidescript::Interp::get(o, f); }

rt::Value Interp::set(const rt::Value& o, const std::string& f, const rt::Value& v) {
  return tidescript::Interp::set(o, f, v);
}

// A local whose cell is null is left out. Nothing removes duplicates, so a local that shares a
// global's name is listed twice.
std::vector<std::string> Interp::getGlobals() const {
  std::vector<std::string> names;
  for (const auto& [name, cell] : locals().flatten())
    if (cell) names.push_back(name);
  if (variables)
    for (const rt::Value& key : variables->keys()) names.push_back(key.toString());
  return names;
}

rt::Ref<rt::Array> Interp::toArray(const rt::Value& iterator) {
  auto out = rt::make<rt::Array>();
  while (rt::reflect::callMethod(iterator, "hasNext", {}).toBool())
    out->push(rt::reflect::callMethod(iterator, "next", {}));
  return out;
}

}  // namespace pixie::console

using C = pixie::console::Interp;

RT_REFLECT(pixie::console::Interp, "pixie.system.debug.console.Interp") {
  c.method("getGlobals", &C::getGlobals).staticMethod("toArray", &C::toArray).constructor<>();
}

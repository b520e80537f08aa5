/*
 * Lets scripts work on a map of shared variables, with a write that also reaches the scripts
 * already alive. The map comes in with each call and nothing is kept here between calls. `set`
 * stores first and then walks the registry in VUzirud::global, while the other operations pass
 * straight to the map.
 */
#include "tidekit/backend/VUzirudTypedGlobalMap.h"

#include <vector>

#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"
#include "runtime/Record.h"
#include "tidekit/VUzirud.h"

namespace tidekit {

namespace {
// Turns a null map into an exception before it is dereferenced.
rt::Map& need(const VUzirudTypedGlobalMap::MapRef& map) {
  if (!map) throw rt::NullReference();
  return *map;
}
}  // namespace

// The map is written before the scripts, so when one of them throws, the map and the scripts
// already served keep the new value. The map holds the key as given, but scripts get its text as
// the variable name.
void VUzirudTypedGlobalMap::set(const MapRef& map, const rt::Value& key, const rt::Value& value) {
  need(map).set(key, value);
  std::string name = key.toString();
  // A script that a definition makes or destroys must not upset the walk.
  std::vector<rt::Ref<VUzirud>> scripts;
  // Entries that hold no script, null ones included, are skipped. The references taken here keep
  // each script object alive until the loop below ends.
  for (const auto& [k, v] : VUzirud::global->entries())
    if (VUzirud* s = v.objectAs<VUzirud>()) scripts.emplace_back(s);
  // Tested on each turn, not while collecting, because defining the name in one script may destroy
  // a later one.
  for (const rt::Ref<VUzirud>& s : scripts)
    if (!s->_destroyed) s->set(name, value);
}

// Gives the value back so that a script's assignment can itself be used as an expression; if `set`
// throws, there is no result.
rt::Value VUzirudTypedGlobalMap::arrayWrite(const MapRef& map, const rt::Value& key, const rt::Value& value) {
  set(map, key, value);
  return value;
}

rt::Value VUzirudTypedGlobalMap::get(const MapRef& map, const rt::Value& key) { return need(map).get(key); }
bool VUzirudTypedGlobalMap::exists(const MapRef& map, const rt::Value& key) { return need(map).exists(key); }
bool VUzirudTypedGlobalMap::remove(const MapRef& map, const rt::Value& key) { return need(map).remove(key); }
void VUzirudTypedGlobalMap::clear(const MapRef& map) { need(map).clear(); }
rt::Ref<rt::Map> VUzirudTypedGlobalMap::copy(const MapRef& map) { return need(map).copy(); }
// Unlike its neighbours, this accepts a null map and prints it as "null".
std::string VUzirudTypedGlobalMap::toString(const MapRef& map) { return map ? map->toString() : "null"; }

rt::Ref<rt::Map> VUzirudTypedGlobalMap::toStringMap() { return rt::make<rt::StringMap>(); }
rt::Ref<rt::Map> VUzirudTypedGlobalMap::toIntMap() { return rt::make<rt::IntMap>(); }
rt::Ref<rt::Map> VUzirudTypedGlobalMap::toObjectMap() { return rt::make<rt::ObjectMap>(); }
rt::Ref<rt::Map> VUzirudTypedGlobalMap::toEnumValueMapMap() { return rt::make<rt::EnumValueMap>(); }

RT_STATIC_REFLECT(VUzirudTypedGlobalMap, "tidekit.backend.VUzirudTypedGlobalMap") {
  using M = VUzirudTypedGlobalMap;
  c.staticMethod("set", &M::set)
      .staticMethod("arrayWrite", &M::arrayWrite)
      .staticMethod("get", &M::get)
      .staticMethod("exists", &M::exists)
      .staticMethod("remove", &M::remove)
      .staticMethod("clear", &M::clear)
      .staticMethod("copy", &M::copy)
      .staticMethod("toString", &M::toString)
      .staticMethod("keys", [](const MapRef& m) { return rt::make<rt::Array>(need(m).keys()); })
      .staticMethod("iterator", [](const MapRef& m) { return rt::make<rt::Array>(need(m).values()); })
      .staticMethod("keyValueIterator",
                    [](const MapRef& m) {
                      // The pairs are gathered in full before the return, so a script may add or
                      // remove map entries while it loops over them.
                      auto pairs = rt::make<rt::Array>();
                      for (const auto& [k, v] : need(m).entries()) pairs->push(rt::record({{"key", k}, {"value", v}}));
                      return pairs;
                    })
      .staticMethod("toStringMap", &M::toStringMap)
      .staticMethod("toIntMap", &M::toIntMap)
      .staticMethod("toObjectMap", &M::toObjectMap)
      .staticMethod("toEnumValueMapMap", &M::toEnumValueMapMap)
      .staticMethod("fromStringMap", &M::fromStringMap)
      .staticMethod("fromIntMap", &M::fromIntMap)
      .staticMethod("fromObjectMap", &M::fromObjectMap);
}

}  // namespace tidekit

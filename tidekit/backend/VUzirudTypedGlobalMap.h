// VUzirudTypedGlobalMap: operations on the map of variables shared by every
// TideScript script (VUzirud::globalVariables). The map itself is the value:
// these functions take it as their first operand, so any plain map serves.
// Setting an entry also defines it at once in every live script; every other
// operation acts on the map alone and only changes what scripts created
// later receive.
#pragma once

#include <string>

#include "runtime/Value.h"
#include "runtime/ds/Map.h"

namespace tidekit {

class PX_TIDEKIT_API VUzirudTypedGlobalMap {
  RT_STATIC_CLASS(VUzirudTypedGlobalMap)

 public:
  using MapRef = rt::Ref<rt::Map>;

  // Stores the value, then defines it under the key's text in every script
  // of the registry that is not destroyed. A script that refuses the name
  // (a reserved word, a class it does not allow) throws; the loop ends there.
  static void set(const MapRef& map, const rt::Value& key, const rt::Value& value);
  static rt::Value arrayWrite(const MapRef& map, const rt::Value& key, const rt::Value& value);
  static rt::Value get(const MapRef& map, const rt::Value& key);
  static bool exists(const MapRef& map, const rt::Value& key);
  static bool remove(const MapRef& map, const rt::Value& key);
  static void clear(const MapRef& map);
  static rt::Ref<rt::Map> copy(const MapRef& map);
  static std::string toString(const MapRef& map);

  static rt::Ref<rt::Map> toStringMap();
  static rt::Ref<rt::Map> toIntMap();
  static rt::Ref<rt::Map> toObjectMap();
  static rt::Ref<rt::Map> toEnumValueMapMap();
  static MapRef fromStringMap(const MapRef& map) { return map; }
  static MapRef fromIntMap(const MapRef& map) { return map; }
  static MapRef fromObjectMap(const MapRef& map) { return map; }
};

}  // namespace tidekit

/*
 * Builds the key name and code lookups once from PX_KEY_TABLE and answers both directions from
 * them. The ordered list is the source: the two hash maps are filled from it, and the script-side
 * maps are made by walking it, so their entries go in by declaration order.
 */
#include "pixie/input/keyboard/PxKey.h"

#include <unordered_map>

#include "runtime/ClassBuilder.h"
#include "runtime/ds/Map.h"

namespace pixie {

namespace {
struct Maps {
  std::vector<std::pair<std::string, int32_t>> ordered;
  std::unordered_map<std::string, int32_t> byName;
  std::unordered_map<int32_t, std::string> byCode;
  // ANY is added by hand because it is outside the table. NONE is left out, so toString(-1) gives
  // nothing while toString(-2) gives "ANY".
  Maps() {
    ordered.emplace_back("ANY", PxKey::ANY);
#define PX_KEY_ROW(name, code) ordered.emplace_back(#name, code);
    PX_KEY_TABLE(PX_KEY_ROW)
#undef PX_KEY_ROW
    for (auto& [n, c] : ordered) byName.emplace(n, c);
    // emplace keeps the first entry, so if two names shared a code the earlier one in the table
    // would be its name.
    for (auto& [n, c] : ordered) byCode.emplace(c, n);
  }
};
// Built on first use, so it is ready even for a caller that runs during static initialisation.
const Maps& maps() {
  static const Maps m;
  return m;
}
}  // namespace

// Scripts read the constants and both maps by name; each read of a map hands
// out a copy of its own, so no script can change what the keyboard and the
// other scripts see.
RT_STATIC_REFLECT(PxKey, "pixie.input.keyboard.PxKey") {
  c.staticMethod("fromString", &PxKey::fromString).staticMethod("toString", &PxKey::toString);
  c.staticField("ANY", &PxKey::ANY).staticField("NONE", &PxKey::NONE);
#define PX_KEY_FIELD(name, code) c.staticField(#name, &PxKey::name);
  PX_KEY_TABLE(PX_KEY_FIELD)
#undef PX_KEY_FIELD
  c.staticProperty(
       "nameToKeyMap",
       [] {
         auto m = rt::make<rt::StringMap>();
         for (const auto& [name, code] : PxKey::nameToKeyMap()) m->set(rt::Value(name), rt::Value(code));
         return m;
       },
       nullptr)
      .staticProperty(
          "keyToNameMap",
          [] {
            auto m = rt::make<rt::IntMap>();
            for (const auto& [name, code] : PxKey::nameToKeyMap()) m->set(rt::Value(code), rt::Value(name));
            return m;
          },
          nullptr);
}

const std::vector<std::pair<std::string, int32_t>>& PxKey::nameToKeyMap() { return maps().ordered; }

std::optional<int32_t> PxKey::nameToKey(std::string_view upperName) {
  auto it = maps().byName.find(std::string(upperName));
  if (it == maps().byName.end()) return std::nullopt;
  return it->second;
}

// The pointer leads into the static map, which is not changed after it is built; null means the
// code has no name.
const std::string* PxKey::keyToName(int32_t code) {
  auto it = maps().byCode.find(code);
  return it == maps().byCode.end() ? nullptr : &it->second;
}

int32_t PxKey::fromString(const std::string& name) {
  std::string up = name;
  // Only ASCII letters are raised, whatever the locale: "enter" becomes "ENTER" and gives 13.
  for (char& ch : up)
    if (ch >= 'a' && ch <= 'z') ch = char(ch - 'a' + 'A');
  return nameToKey(up).value_or(NONE);
}

std::optional<std::string> PxKey::toString(int32_t code) {
  const std::string* n = keyToName(code);
  if (!n) return std::nullopt;
  return *n;
}

}  // namespace pixie

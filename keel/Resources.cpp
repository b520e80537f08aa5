/*
 * Looks up blocks of bytes registered by name and hands each out as a fresh copy.
 */
#include "keel/Resources.h"

#include <map>

#include "runtime/ClassBuilder.h"

namespace keel {

RT_STATIC_REFLECT(Resources, "keel.Resources") {
  c.staticMethod("exists", &Resources::exists).staticMethod("getBytes", &Resources::getBytes);
}

namespace {
// Only points at the bytes, which must stay valid for as long as the table can be read.
struct Blob {
  const uint8_t* data;
  size_t size;
};
std::map<std::string, Blob>& table() {
  static std::map<std::string, Blob> t;  // filled by static registrars before main
  return t;
}
}  // namespace

// Adding a name again replaces its earlier block.
void Resources::add(const std::string& name, const uint8_t* data, size_t size) { table()[name] = {data, size}; }

bool Resources::exists(const std::string& name) { return table().count(name) != 0; }

rt::Ref<rt::Bytes> Resources::getBytes(const std::string& name) {
  auto it = table().find(name);
  if (it == table().end()) return nullptr;
  return rt::make<rt::Bytes>(std::vector<uint8_t>(it->second.data, it->second.data + it->second.size));
}

std::vector<std::string> Resources::list() {
  std::vector<std::string> out;
  // The map is ordered, so the names come out sorted.
  for (auto& [k, v] : table()) out.push_back(k);
  return out;
}

}  // namespace keel

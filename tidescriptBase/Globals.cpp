/*
 * Keeps global variables by name in cells and lists them in the order the cells were first made. A
 * map finds a cell and owns it, while a second list keeps the order. Removing or clearing only
 * empties cells and marks them not present, so a reference from cell() stays valid and sees a
 * value set later under the same name.
 */
#include "tidescriptBase/Globals.h"

#include <atomic>

#include "runtime/ClassBuilder.h"

namespace tidescriptBase {

namespace {
// Serials start at 1, and the atomic counter gives tables made on different threads different
// numbers.
uint64_t nextSerial() {
  static std::atomic<uint64_t> n{0};
  return ++n;
}
}  // namespace

Globals::Globals() : serial_(nextSerial()) {}
Globals::~Globals() = default;

Globals::Cell& Globals::cell(std::string_view name) {
  auto it = cells_.find(name);
  if (it != cells_.end()) return *it->second;
  auto c = std::make_unique<Cell>();
  // The list's pointer stays right when the map grows, because the map holds the Cell through a
  // pointer and moves only that.
  Cell* raw = c.get();
  auto [pos, inserted] = cells_.emplace(std::string(name), std::move(c));
  order_.emplace_back(pos->first, raw);
  return *raw;
}

const Globals::Cell* Globals::find(std::string_view name) const {
  auto it = cells_.find(name);
  return it == cells_.end() ? nullptr : it->second.get();
}

bool Globals::exists(std::string_view name) const {
  const Cell* c = find(name);
  return c && c->present;
}

rt::Value Globals::get(std::string_view name) const {
  const Cell* c = find(name);
  return c && c->present ? c->value : rt::Value();
}

void Globals::set(std::string_view name, rt::Value v) {
  Cell& c = cell(name);
  c.value = std::move(v);
  c.present = true;
}

bool Globals::remove(std::string_view name) {
  auto it = cells_.find(name);
  if (it == cells_.end() || !it->second->present) return false;
  it->second->present = false;
  // Resetting the value lets go of what it held, as the cell itself stays.
  it->second->value = rt::Value();
  return true;
}

void Globals::clear() {
  for (auto& [name, c] : order_) {
    c->present = false;
    c->value = rt::Value();
  }
}

// A name keeps its first place after removal: set a, set b, remove a, set a still lists a, b.
std::vector<std::string> Globals::keys() const {
  std::vector<std::string> out;
  for (const auto& [name, c] : order_)
    if (c->present) out.push_back(name);
  return out;
}

std::string Globals::toString() const {
  std::string out = "{";
  bool first = true;
  for (const auto& [name, c] : order_) {
    if (!c->present) continue;
    if (!first) out += ", ";
    first = false;
    out += name + " => " + c->value.toString();
  }
  return out + "}";
}

RT_REFLECT(Globals, "tidescriptBase.Globals") {
  c.method("get", [](Globals& g, std::string n) { return g.get(n); })
      .method("set", [](Globals& g, std::string n, rt::Value v) { g.set(n, std::move(v)); })
      .method("exists", [](Globals& g, std::string n) { return g.exists(n); })
      .method("remove", [](Globals& g, std::string n) { return g.remove(n); })
      .method("clear", &Globals::clear)
      .method("keys", &Globals::keys)
      .method("toString", [](Globals& g) { return g.toString(); })
      .constructor<>();
}

}  // namespace tidescriptBase

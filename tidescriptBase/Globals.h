// Globals: the evaluator's global variables by name. Each name has one cell
// that never moves while the table lives, so a node that reads a global
// keeps the cell instead of looking the name up again; a removed name keeps
// its cell, marked absent.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/Object.h"
#include "runtime/Value.h"

namespace tidescriptBase {

class PX_TIDESCRIPTBASE_API Globals final : public rt::Object {
  RT_CLASS(Globals, rt::Object)

 public:
  struct Cell {
    rt::Value value;
    bool present = false;
  };

  Globals();
  ~Globals() override;

  // A number no other table shares, so that a kept cell is known to belong to this one.
  uint64_t serial() const noexcept { return serial_; }

  // The cell of a name, made (absent) on first use.
  Cell& cell(std::string_view name);
  const Cell* find(std::string_view name) const;

  bool exists(std::string_view name) const;
  rt::Value get(std::string_view name) const;
  void set(std::string_view name, rt::Value v);
  bool remove(std::string_view name);
  void clear();
  // The present names in the order they were first set.
  std::vector<std::string> keys() const;
  std::string toString() const override;

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>()(s); }
  };
  uint64_t serial_;
  std::unordered_map<std::string, std::unique_ptr<Cell>, Hash, std::equal_to<>> cells_;
  std::vector<std::pair<std::string, Cell*>> order_;
};

}  // namespace tidescriptBase

// PUC Lua for the script benches: one state running one chunk. Lua 5.1 and
// 5.4 export the same C names, so each is built into a library of its own
// that keeps its Lua hidden and shows only the table of functions below;
// a bench reaches each version through its table.
#pragma once

#include <string>

#include "runtime/Object.h"

namespace puclua {

struct State;

struct Api {
  const char* version;  // "5.1", "5.4"
  // A state with the standard libraries and the chunk loaded; `obj` (may be
  // null) is the global "obj", whose fields Lua reads and writes through the
  // engine's reflection door by name.
  State* (*open)(const char* source, rt::Object* obj);
  void (*close)(State* s);
  // Runs the chunk once: the number it returns as "%.14g", or "error: " and the message.
  std::string (*once)(State* s);
};

const Api& lua51();
const Api& lua54();

// A state of one version, closed with its holder.
class Run {
 public:
  Run(const Api& api, const char* source, rt::Object* obj = nullptr) : api_(api), s_(api.open(source, obj)) {}
  ~Run() { api_.close(s_); }
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;
  std::string once() { return api_.once(s_); }

 private:
  const Api& api_;
  State* s_;
};

}  // namespace puclua

// A script's code of a mod with a given room running, for tests of what the
// runtime's helpers let a mod's script build: while one lives, what the
// helpers make counts against that mod ("lanternlab").
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "runtime/sys/ModBudget.h"
#include "runtime/sys/ScriptAccount.h"

namespace pxtest {

// The code of a script of a mod with `limitMiB` of room runs while one lives.
struct ModScript : rt::ScriptAccount {
  explicit ModScript(size_t limitMiB) : saved(rt::ModBudget::memoryLimit), scope(this) {
    rt::ModBudget::memoryLimit = limitMiB << 20;
    mod = std::make_shared<rt::ModBudget>("mod \"lanternlab\"");
    budget = mod.get();
  }
  ~ModScript() override { rt::ModBudget::memoryLimit = saved; }
  void keep(rt::Object&, size_t) override {}
  void warn(const std::string&) override {}
  size_t saved;
  std::shared_ptr<rt::ModBudget> mod;
  rt::ScriptAccount::Scope scope;
};

}  // namespace pxtest

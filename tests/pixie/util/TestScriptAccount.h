// A script's account for tests of what the program does while a script's
// code runs (under an rt::ScriptAccount::Scope): what the script is told is
// kept in `told`, nothing it makes is counted, and its time is spent when the
// test's `outOfTime` says so.
#pragma once

#include <string>

#include "runtime/sys/ScriptAccount.h"

namespace pxtest {

struct TestScriptAccount : rt::ScriptAccount {
  std::string told;
  void keep(rt::Object&, size_t) override {}
  void warn(const std::string& message) override { told += message; }
};

}  // namespace pxtest

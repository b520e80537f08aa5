// A script's account for tests of what the program does while a script's
// code runs (under an rt::ScriptAccount::Scope): what the script is told is
// kept in `told`, nothing it makes is counted, and its time is spent when the
// test's `outOfTime` says so.
#pragma once

#include <functional>
#include <string>

#include "runtime/Exception.h"
#include "runtime/sys/ScriptAccount.h"

namespace pxtest {

struct TestScriptAccount : rt::ScriptAccount {
  std::string told;
  void keep(rt::Object&, size_t) override {}
  void warn(const std::string& message) override { told += message; }
};

// Runs `call` as a script's code whose time is spent once it has been asked
// `asks` times: the message of the error the call raised, or "" when it ran
// to its end.
inline std::string messageWhenTimeIsSpent(int asks, const std::function<void()>& call) {
  static int left = 0;
  left = asks;
  TestScriptAccount account;
  account.outOfTime = [] { return left-- <= 0; };
  rt::ScriptAccount::Scope running(&account);
  try {
    call();
  } catch (const rt::Exception& e) {
    return e.what();
  }
  return "";
}

}  // namespace pxtest

// A stand-in script for the play state's script tests: it answers each
// function from its table (a missing Lua function answers the continue
// marker, as the Lua host does), records every call in a shared journal,
// keeps the variables handed to it, and can fail to load, fail a call,
// close itself or run code in the middle of a call.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/Value.h"
#include "source/backend/ScriptHost.h"

namespace scripttest {

inline std::vector<std::string> calls;  // "<name>:<function>", in call order

class FakeScript : public game::ScriptHost {
 public:
  using Lang = game::ScriptHost::Language;
  FakeScript(Lang l, std::string name) : ScriptHost(l, std::move(name)) {}
  std::map<std::string, rt::Value> answers;
  std::map<std::string, std::string> throws;  // function -> error message
  std::map<std::string, rt::Value> vars;
  std::vector<std::vector<rt::Value>> argsOf(const std::string& fn) const {
    auto it = args.find(fn);
    return it == args.end() ? std::vector<std::vector<rt::Value>>() : it->second;
  }
  std::optional<std::string> loadError;
  bool closeOnCall = false;
  std::function<void()> duringCall;

  std::optional<std::string> start() override { return loadError; }
  bool defines(std::string_view n) override { return answers.count(std::string(n)) || throws.count(std::string(n)); }
  game::ScriptCall call(std::string_view fn, rt::Args a) override {
    calls.push_back(get_origin() + ":" + std::string(fn));
    args[std::string(fn)].emplace_back(a.begin(), a.end());
    if (duringCall) std::exchange(duringCall, nullptr)();
    if (closeOnCall) stop();
    if (auto t = throws.find(std::string(fn)); t != throws.end()) return {false, {}, {t->second, "second error"}};
    auto found = answers.find(std::string(fn));
    if (found != answers.end()) return {true, found->second, {}};
    return {true, language() == Lang::Lua ? Function_Continue() : rt::Value(), {}};
  }
  void set(std::string_view n, const rt::Value& v) override { vars[std::string(n)] = v; }

 private:
  std::map<std::string, std::vector<std::vector<rt::Value>>> args;
};

inline rt::Ref<FakeScript> script(FakeScript::Lang l, const std::string& name,
                                  std::map<std::string, rt::Value> answers = {}) {
  auto s = rt::make<FakeScript>(l, name);
  s->answers = std::move(answers);
  return s;
}

}  // namespace scripttest

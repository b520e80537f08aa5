#include "pixie/system/frontEnds/ConsoleFrontEnd.h"

#include "pixie/system/debug/console/ConsoleUtil.h"
#include "pixie/system/frontEnds/InertCalls.h"
#include "pixie/util/PxEngineLog.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ClassInfo.h"
#include "runtime/Enum.h"
#include "runtime/ds/Map.h"
#include "runtime/fs/PathGate.h"
#include "runtime/sys/Log.h"

namespace pixie {

bool ConsoleFrontEnd::live() { return ConsoleUtil::parser && ConsoleUtil::interp; }

bool ConsoleFrontEnd::mayTouch(const std::string& alias) const {
  if (!rt::PathGate::scriptRunning()) return true;
  const rt::StringMap& table = *ConsoleUtil::interp->variables;
  if (!table.exists(rt::Value(alias))) return true;
  const rt::PathGate::Origin me = rt::PathGate::current();
  auto it = owners_.find(alias);
  const bool scripts = it != owners_.end() && it->second.value == table.get(rt::Value(alias));
  if (scripts && rt::PathGate::reaches(me, it->second.origin) && rt::PathGate::reaches(it->second.origin, me)) return true;
  // In the program's log and the debugger's, where the script's author looks.
  const std::string why = "The console alias \"" + alias + "\" is not the script's to change: " +
                          (scripts ? "another mod's script registered it" : "the game registered it");
  RT_TRACE(why);
  engineLog::warn(rt::Value(why));
  return false;
}

bool ConsoleFrontEnd::mayAdd(const std::string& alias) const {
  if (!live() || alias.empty()) return false;
  const rt::StringMap& table = *ConsoleUtil::interp->variables;
  return (table.exists(rt::Value(alias)) || table.size() < kMaxAliases) && mayTouch(alias);
}

template <class Store>
void ConsoleFrontEnd::put(const std::string& alias, Store store) {
  if (!mayAdd(alias)) return;
  store();
  const rt::StringMap& table = *ConsoleUtil::interp->variables;
  if (rt::PathGate::scriptRunning() && table.exists(rt::Value(alias)))
    owners_[alias] = {rt::PathGate::current(), table.get(rt::Value(alias))};
  else
    owners_.erase(alias);
}

void ConsoleFrontEnd::forget(const std::string& alias) {
  ConsoleUtil::removeByAlias(alias);
  owners_.erase(alias);
}

std::string ConsoleFrontEnd::shortName(const rt::Value& typeValue) {
  std::string name;
  if (typeValue.isClass()) name = static_cast<rt::ClassInfo*>(typeValue.asObject())->name;
  else if (rt::Object* o = typeValue.asObject(); o && o->as<rt::EnumInfo>()) name = o->as<rt::EnumInfo>()->name;
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(dot + 1);
}

void ConsoleFrontEnd::registerClass(const rt::Value& cls) {
  if (cls.isClass()) registerObject(shortName(cls), cls);
}

void ConsoleFrontEnd::registerEnum(const rt::Value& e) {
  if (rt::Object* o = e.asObject(); o && o->as<rt::EnumInfo>()) registerObject(shortName(e), e);
}

void ConsoleFrontEnd::registerFunction(const std::string& alias, const rt::Value& function) {
  put(alias, [&] { ConsoleUtil::registerFunction(alias, function); });
}

void ConsoleFrontEnd::registerObject(const std::string& alias, const rt::Value& object) {
  put(alias, [&] { ConsoleUtil::registerObject(alias, object); });
}

void ConsoleFrontEnd::removeByAlias(const std::string& alias) {
  if (live() && mayTouch(alias)) forget(alias);
}

void ConsoleFrontEnd::removeValue(const rt::Value& value) {
  if (!live() || value.isNull()) return;
  rt::StringMap& table = *ConsoleUtil::interp->variables;
  std::vector<std::string> named;
  for (const auto& [alias, held] : table.entries())
    if (held == value) named.push_back(alias.toString());
  for (const std::string& alias : named)
    if (mayTouch(alias)) forget(alias);
}

}  // namespace pixie

using pixie::ConsoleFrontEnd;
using F = pixie::ConsoleFrontEnd;

RT_REFLECT(ConsoleFrontEnd, "pixie.system.frontEnds.ConsoleFrontEnd") {
  using pixie::arg;
  using pixie::argText;
  auto none = [](auto f) { return pixie::noResult<F>(f); };
  c.field("autoPause", &F::autoPause)
      .field("stepAfterCommand", &F::stepAfterCommand)
      .methodArgs("registerClass", none([](F& f, rt::Args a) { f.registerClass(arg(a, 0)); }))
      .methodArgs("registerEnum", none([](F& f, rt::Args a) { f.registerEnum(arg(a, 0)); }))
      .methodArgs("registerFunction", none([](F& f, rt::Args a) { f.registerFunction(argText(a, 0), arg(a, 1)); }))
      .methodArgs("registerObject", none([](F& f, rt::Args a) { f.registerObject(argText(a, 0), arg(a, 1)); }))
      .methodArgs("removeByAlias", none([](F& f, rt::Args a) { f.removeByAlias(argText(a, 0)); }))
      .methodArgs("removeClass", none([](F& f, rt::Args a) { f.removeClass(arg(a, 0)); }))
      .methodArgs("removeEnum", none([](F& f, rt::Args a) { f.removeEnum(arg(a, 0)); }))
      .methodArgs("removeFunction", none([](F& f, rt::Args a) { f.removeFunction(arg(a, 0)); }))
      .methodArgs("removeObject", none([](F& f, rt::Args a) { f.removeObject(arg(a, 0)); }))
      .constructor<>();
}

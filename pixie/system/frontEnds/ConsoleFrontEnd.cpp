/*
 * Guards the console's alias table, which lives in ConsoleUtil's interpreter, against calls made
 * when no console is set up. The register calls for classes and enumerations reduce the type to a
 * short alias and go through registerObject, which like registerFunction asks mayAdd first.
 * Removal works either by alias or by value, and without a console these calls simply return.
 */
#include "pixie/system/frontEnds/ConsoleFrontEnd.h"

#include "pixie/system/debug/console/ConsoleUtil.h"
#include "pixie/system/frontEnds/InertCalls.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ClassInfo.h"
#include "runtime/Enum.h"
#include "runtime/ds/Map.h"

namespace pixie {

bool ConsoleFrontEnd::live() { return ConsoleUtil::parser && ConsoleUtil::interp; }

bool ConsoleFrontEnd::mayAdd(const std::string& alias) const {
  if (!live() || alias.empty()) return false;
  const rt::StringMap& table = *ConsoleUtil::interp->variables;
  // An alias already in the table may be stored again even when it is full: with 500 entries a new
  // name is refused, a known one is not. The size counts every variable of the interpreter,
  // whoever put it there.
  return table.exists(rt::Value(alias)) || table.size() < kMaxAliases;
}

std::string ConsoleFrontEnd::shortName(const rt::Value& typeValue) {
  std::string name;
  if (typeValue.isClass()) name = static_cast<rt::ClassInfo*>(typeValue.asObject())->name;
  else if (rt::Object* o = typeValue.asObject(); o && o->as<rt::EnumInfo>()) name = o->as<rt::EnumInfo>()->name;
  // "pixie.PxSprite" has its last dot at 5 and gives "PxSprite"; a name without a dot stays whole,
  // and a value that is no type gives an empty name, which mayAdd refuses.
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
  if (mayAdd(alias)) ConsoleUtil::registerFunction(alias, function);
}

void ConsoleFrontEnd::registerObject(const std::string& alias, const rt::Value& object) {
  if (mayAdd(alias)) ConsoleUtil::registerObject(alias, object);
}

void ConsoleFrontEnd::removeByAlias(const std::string& alias) {
  if (live()) ConsoleUtil::removeByAlias(alias);
}

void ConsoleFrontEnd::removeValue(const rt::Value& value) {
  if (!live() || value.isNull()) return;
  rt::StringMap& table = *ConsoleUtil::interp->variables;
  // The aliases are gathered first because removing from the table while walking its entries could
  // upset the walk; one value may be held under several names.
  std::vector<rt::Value> named;
  for (const auto& [alias, held] : table.entries())
    if (held == value) named.push_back(alias);
  for (const rt::Value& alias : named) table.remove(alias);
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

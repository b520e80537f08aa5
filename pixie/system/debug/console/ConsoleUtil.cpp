/*
 * Turns command text into an expression and evaluates it on one shared interpreter, within a bound
 * of steps. Control runs from runCommand through parseCommand and runExpr to evaluate, where the
 * watch's runs arrive too. init has to come first, since parsing, running and the alias operations
 * stop with an exception until parser and interp exist. Aliases live in the interpreter's
 * variables, so they carry over from one command to the next. getFields works apart from this: it
 * reads names from a value's type information and passes them through sortFields.
 */
#include "pixie/system/debug/console/ConsoleUtil.h"

#include <algorithm>
#include <optional>

#include "pixie/util/PxEngineLog.h"
#include "pixie/util/PxStringUtil.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Enum.h"
#include "runtime/Exception.h"
#include "runtime/Record.h"
#include "runtime/Reflect.h"
#include "runtime/ds/Map.h"
#include "tidescript/Syntax.h"
#include "runtime/ScriptView.h"
#include "runtime/fs/PathGate.h"

namespace pixie {

rt::Ref<tidescript::Parser> ConsoleUtil::parser;
rt::Ref<console::Interp> ConsoleUtil::interp;

namespace {

// Values a command may reach fields of: texts, instances, records, lists, classes.
bool isObjectValue(const rt::Value& v) {
  // Numbers and booleans fail this test: rawFields lists no names for them and registerObject
  // ignores them.
  return v.isString() || v.isObject() || v.isRecord() || v.isArray() || v.isClass();
}

// Special kinds are tested before the general case. A class or an enum would otherwise fall
// through to the classOf lookup at the end, which lists the instance members of a value's class.
std::vector<std::string> rawFields(const rt::Value& value) {
  // A class offers its static operations as well as its static values, as an
  // instance offers its methods with its fields.
  if (value.isClass()) {
    auto* cls = static_cast<rt::ClassInfo*>(value.asObject());
    std::vector<std::string> names = cls->staticFields();
    for (std::string& m : cls->methodNames(true)) names.push_back(std::move(m));
    return names;
  }
  if (rt::Object* o = value.asObject())
    if (auto* e = o->as<rt::EnumInfo>()) {
      std::vector<std::string> names;
      for (const auto& ctor : e->ctors) names.push_back(ctor.name);
      return names;
    }
  if (value.isRecord()) return static_cast<rt::Record*>(value.asObject())->keys();  // its own fields
  if (!isObjectValue(value)) return {};
  rt::ClassInfo* cls = rt::reflect::classOf(value);
  // A value for which no class is found offers no names, which is not an error.
  if (!cls) return {};
  std::vector<std::string> names = cls->instanceFields();
  for (std::string& m : cls->methodNames(false)) names.push_back(std::move(m));
  return names;
}

}  // namespace

void ConsoleUtil::init() {
  parser = rt::make<tidescript::Parser>();
  parser->allowJSON = true;
  parser->allowTypes = true;
  interp = rt::make<console::Interp>();
  // A command that loops for ever ends with "Step limit" instead of stopping
  // the game (each run sets its own bound).
  interp->maxSteps = kMaxSteps;
}

console::Interp& ConsoleUtil::evaluator() {
  // Gives a readable message where a null reference would otherwise be used. getFields,
  // sortFields, failureText and log do not call this, so they do not depend on init.
  if (!parser || !interp) throw rt::Exception("ConsoleUtil.init must run before the console is used");
  return *interp;
}

rt::Value ConsoleUtil::parseCommand(std::string command) {
  // Called just for its check; the parser is used directly below.
  evaluator();
  // Drops one semicolon, and only as the very last character: "a;" becomes "a", "a;;" becomes
  // "a;", and "a; " keeps its semicolon because a space follows it.
  if (!command.empty() && command.back() == ';') command.pop_back();
  return parser->parseString(command, "");
}

rt::Value ConsoleUtil::runCommand(const std::string& command) { return runExpr(parseCommand(command)); }

rt::Value ConsoleUtil::runExpr(const rt::Value& expr) { return evaluate(expr, kMaxSteps); }

rt::Value ConsoleUtil::runWatchExpr(const rt::Value& expr) { return evaluate(expr, kMaxWatchSteps); }

rt::Value ConsoleUtil::evaluate(const rt::Value& expr, int64_t maxSteps) {
  console::Interp& in = evaluator();
  // The evaluator builds any class by name: a script that reached the
  // console's window through the display list must not run a command.
  if (rt::PathGate::scriptRunning()) throw rt::Exception("The debugger console runs no command for a script");
  // The player's own command: the whole registry.
  rt::ScriptView::Program player;
  // Commands and watches share the interpreter, so both the bound and the count are set for each
  // run. Without this, a command after a watch would keep the limit of 100,000 steps, and steps
  // already used would count against it.
  in.maxSteps = maxSteps;
  in.resetSteps();
  return in.expr(expr);
}

void ConsoleUtil::registerObject(const std::string& alias, const rt::Value& object) {
  console::Interp& in = evaluator();
  // Null is let through so that an alias can exist without a value yet. Other rejected values are
  // ignored silently, and an alias already set keeps its old value.
  if (object.isNull() || isObjectValue(object)) in.variables->set(rt::Value(alias), object);
}

void ConsoleUtil::registerFunction(const std::string& alias, const rt::Value& function) {
  console::Interp& in = evaluator();
  if (function.isFunction()) in.variables->set(rt::Value(alias), function);
}

void ConsoleUtil::removeByAlias(const std::string& alias) { evaluator().variables->remove(rt::Value(alias)); }

std::vector<std::string> ConsoleUtil::getFields(const rt::Value& value) {
  // Unlike evaluate, this does not throw while a script runs; it goes on without opening the
  // player's view. The optional sits outside the if so that the view, once opened, still holds
  // when rawFields runs.
  std::optional<rt::ScriptView::Program> player;  // the names the player's completion offers
  if (!rt::PathGate::scriptRunning()) player.emplace();
  std::vector<std::string> names = rawFields(value);
  if (auto it = std::find(names.begin(), names.end(), "__constructs__"); it != names.end()) names.erase(it);
  std::vector<std::string> out;
  auto added = [&out](const std::string& n) { return std::find(out.begin(), out.end(), n) != out.end(); };
  for (const std::string& n : names) {
    // Accessors are folded into the property they serve. get_x and set_x together give one "x",
    // and when "x" is itself in the list both are dropped, since it is added by its own entry.
    // Names without these prefixes are not checked for duplicates.
    if (n.starts_with("get_") || n.starts_with("set_")) {
      std::string plain = n.substr(4);
      if (std::find(names.begin(), names.end(), plain) == names.end() && !added(plain)) out.push_back(plain);
    } else {
      out.push_back(n);
    }
  }
  return sortFields(std::move(out));
}

std::vector<std::string> ConsoleUtil::sortFields(std::vector<std::string> names) {
  // sortAlphabetically works on a runtime array, so the names are copied into one, sorted in place
  // and read back.
  auto sorted = [](std::vector<std::string> part) {
    auto list = rt::make<rt::Array>();
    for (auto& n : part) list->push(rt::Value(n));
    PxStringUtil::sortAlphabetically(list.get());
    part.clear();
    for (auto& v : list->items) part.push_back(v.asString());
    return part;
  };
  std::vector<std::string> plain, underscored;
  // Moving the strings out is fine because names is this function's own copy. For "_b", "B", "a"
  // the result is "a", "B", "_b".
  for (auto& n : names) (n.starts_with("_") ? underscored : plain).push_back(std::move(n));
  std::vector<std::string> out = sorted(std::move(plain));
  for (auto& n : sorted(std::move(underscored))) out.push_back(std::move(n));
  return out;
}

std::string ConsoleUtil::failureText(const std::exception& e) {
  if (const auto* ex = dynamic_cast<const rt::Exception*>(&e)) {
    // When no script value was caught, the exception's own message is the text shown.
    rt::Value caught = tidescript::caughtValue(*ex);
    return caught.isNull() ? ex->message() : tidescript::errorText(caught);
  }
  return e.what();
}

void ConsoleUtil::log(const rt::Value& data) {
  // The data is wrapped in a list of one, so an array [1, 2] is passed on as [[1, 2]] and stays a
  // single entry.
  auto list = rt::make<rt::Array>();
  list->push(data);
  engineLog::write(engineLog::Level::Console, rt::Value(list.get()));
}

}  // namespace pixie

using pixie::ConsoleUtil;

// runWatchExpr is not registered, so runs started through reflection get the larger bound,
// kMaxSteps. parser and interp are given no setter here.
RT_STATIC_REFLECT(ConsoleUtil, "pixie.system.debug.console.ConsoleUtil") {
  c.staticProperty("parser", [] { return ConsoleUtil::parser; }, nullptr)
      .staticProperty("interp", [] { return ConsoleUtil::interp; }, nullptr)
      .staticMethod("init", &ConsoleUtil::init)
      .staticMethod("parseCommand", &ConsoleUtil::parseCommand)
      .staticMethod("runCommand", &ConsoleUtil::runCommand)
      .staticMethod("runExpr", &ConsoleUtil::runExpr)
      .staticMethod("registerObject", &ConsoleUtil::registerObject)
      .staticMethod("registerFunction", &ConsoleUtil::registerFunction)
      .staticMethod("removeByAlias", &ConsoleUtil::removeByAlias)
      .staticMethod("getFields", &ConsoleUtil::getFields)
      .staticMethod("log", &ConsoleUtil::log)
      .staticMethod("sortFields", &ConsoleUtil::sortFields);
}

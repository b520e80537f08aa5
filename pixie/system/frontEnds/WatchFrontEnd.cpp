/*
 * Keeps a bounded list of named watches and turns each into a "name: text" line when lines() is
 * called. Every new entry passes through put(), which records the script running at that moment as
 * its owner, and lines() later evaluates the entry on that owner's behalf. Field, expression and
 * function watches are worked out afresh on each call, while a quick watch shows the value last
 * handed in. With live off nothing is added, but removal still works.
 */
#include "pixie/system/frontEnds/WatchFrontEnd.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "pixie/math/PxMath.h"
#include "pixie/system/debug/console/ConsoleUtil.h"
#include "pixie/util/PxStringUtil.h"
#include "pixie/system/frontEnds/InertCalls.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptView.h"
#include "runtime/fs/PathGate.h"

namespace pixie {

void WatchFrontEnd::put(Entry entry) {
  if (!live) return;
  entry.owner = rt::PathGate::current();
  // At the limit the oldest watch makes room for the new one.
  if (entries.size() >= kMaxEntries) entries.erase(entries.begin());
  entries.push_back(std::move(entry));
}

// Kind and name together identify a watch, so a function watch and a quick watch of the same name
// can stand side by side.
void WatchFrontEnd::drop(Kind kind, const std::string& name) {
  std::erase_if(entries, [&](const Entry& e) { return e.kind == kind && e.name == name; });
}

void WatchFrontEnd::add(const rt::Value& object, const std::string& field, const std::string& displayName) {
  if (!live || object.isNull()) return;
  // Watching the same field of the same object again replaces the entry, which moves it to the end
  // under its new display name.
  remove(object, field);
  put({Kind::Field, displayName.empty() ? field : displayName, object, field});
}

void WatchFrontEnd::addExpression(const std::string& expression, const std::string& displayName) {
  // Not open to scripts: a call made while one is running is ignored, as is one made before the
  // console has its parser.
  if (!live || rt::PathGate::scriptRunning() || !ConsoleUtil::parser) return;
  rt::Value tree;
  try {
    tree = ConsoleUtil::parseCommand(expression);
  } catch (const std::exception&) {
    return;  // nothing to evaluate: the watch keeps what it had
  }
  const std::string name = displayName.empty() ? expression : displayName;
  drop(Kind::Expression, name);
  // The parsed tree is stored in place of an object, so lines() evaluates it without parsing
  // again; the source text is kept beside it.
  put({Kind::Expression, name, tree, expression});
}

void WatchFrontEnd::addFunction(const std::string& displayName, const rt::Value& function) {
  if (!live || !function.isFunction()) return;
  drop(Kind::Function, displayName);
  put({Kind::Function, displayName, function, {}});
}

void WatchFrontEnd::addMouse() {
  if (!live) return;
  drop(Kind::Mouse, "mouse");
  put({Kind::Mouse, "mouse", {}, {}});
}

void WatchFrontEnd::addQuick(const std::string& displayName, const rt::Value& value) {
  if (!live) return;
  for (Entry& e : entries)
    if (e.kind == Kind::Quick && e.name == displayName) {
      // Changed in place, so a value reported every frame keeps its line position. The entry also
      // keeps the owner it was first added with.
      e.object = value;
      return;
    }
  put({Kind::Quick, displayName, value, {}});
}

void WatchFrontEnd::remove(const rt::Value& object, const std::string& field) {
  std::erase_if(entries, [&](const Entry& e) { return e.kind == Kind::Field && e.field == field && e.object == object; });
}

// Without a display name the expression text itself became the name, so that text is what removes
// it.
void WatchFrontEnd::removeExpression(const std::string& displayName) { drop(Kind::Expression, displayName); }
void WatchFrontEnd::removeFunction(const std::string& displayName) { drop(Kind::Function, displayName); }
void WatchFrontEnd::removeMouse() { drop(Kind::Mouse, "mouse"); }
void WatchFrontEnd::removeQuick(const std::string& displayName) { drop(Kind::Quick, displayName); }

std::string WatchFrontEnd::valueText(const rt::Value& v, int32_t precision) {
  if (v.isFloat()) {
    const double d = PxMath::roundDecimal(v.asFloat(), precision);
    // Whole numbers lose their decimal point: 2.999 at precision 2 rounds to 3 and shows as "3".
    // The finite test and the 1e15 bound keep the cast within int64_t, where a NaN or a huge value
    // would be undefined behaviour; those take the general text below.
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15) return std::to_string(int64_t(d));
    return PxStringUtil::valueText(rt::Value(d));
  }
  return v.isNull() ? std::string("null") : PxStringUtil::valueText(v);
}

std::vector<std::string> WatchFrontEnd::lines(int32_t precision) const {
  std::vector<std::string> out;
  out.reserve(entries.size());
  for (const Entry& e : entries) {
    std::string shown;
    // As the script that added it, or as the player's own tool.
    std::optional<rt::PathGate::Script> asScript;
    // There are three cases: an owned entry runs as its owner, an unowned one as the player's
    // program, and an unowned one read while a script is running gets neither, so it stays under
    // that script's own rights. Both guards last for one pass of the loop.
    std::optional<rt::ScriptView::Program> asPlayer;
    if (e.owner) asScript.emplace(e.owner);
    else if (!rt::PathGate::scriptRunning()) asPlayer.emplace();
    // A watch that throws shows its failure text as its value, so the other watches still get
    // their lines.
    try {
      switch (e.kind) {
        case Kind::Field: shown = valueText(rt::reflect::getProperty(e.object, e.field), precision); break;
        case Kind::Expression: shown = valueText(ConsoleUtil::runWatchExpr(e.object), precision); break;
        case Kind::Function: shown = valueText(rt::reflect::call(e.object, {}), precision); break;
        case Kind::Quick: shown = valueText(e.object, precision); break;
        case Kind::Mouse:
          // Floor and not a bare cast, which rounds towards zero: -0.5 gives -1 here, where the
          // cast alone would give 0.
          shown = std::to_string(int64_t(std::floor(mouseX))) + ", " + std::to_string(int64_t(std::floor(mouseY)));
          break;
      }
    } catch (const std::exception& ex) {
      shown = ConsoleUtil::failureText(ex);
    }
    out.push_back(e.name + ": " + shown);
  }
  return out;
}

}  // namespace pixie

using pixie::WatchFrontEnd;
using W = pixie::WatchFrontEnd;

RT_REFLECT(WatchFrontEnd, "pixie.system.frontEnds.WatchFrontEnd") {
  using pixie::arg;
  using pixie::argText;
  auto none = [](auto f) { return pixie::noResult<W>(f); };
  // Only adding and removing are bound by name; lines(), the entries and the live flag stay with
  // the engine.
  c.methodArgs("add", none([](W& w, rt::Args a) { w.add(arg(a, 0), argText(a, 1), argText(a, 2)); }))
      .methodArgs("addExpression", none([](W& w, rt::Args a) { w.addExpression(argText(a, 0), argText(a, 1)); }))
      .methodArgs("addFunction", none([](W& w, rt::Args a) { w.addFunction(argText(a, 0), arg(a, 1)); }))
      .methodArgs("addMouse", none([](W& w, rt::Args) { w.addMouse(); }))
      .methodArgs("addQuick", none([](W& w, rt::Args a) { w.addQuick(argText(a, 0), arg(a, 1)); }))
      .methodArgs("remove", none([](W& w, rt::Args a) { w.remove(arg(a, 0), argText(a, 1)); }))
      .methodArgs("removeExpression", none([](W& w, rt::Args a) { w.removeExpression(argText(a, 0)); }))
      .methodArgs("removeFunction", none([](W& w, rt::Args a) { w.removeFunction(argText(a, 0)); }))
      .methodArgs("removeMouse", none([](W& w, rt::Args) { w.removeMouse(); }))
      .methodArgs("removeQuick", none([](W& w, rt::Args a) { w.removeQuick(argText(a, 0)); }))
      .constructor<>();
}

/*
 * Sends calls and variables to two lists of script hosts and folds the scripts' answers into one
 * value. A dispatch pass holds a reference to its list, walks it by index and checks each slot
 * afresh through hostAt, because a script may edit or replace the list while it runs. Skip lists
 * and outOfReach then filter the hosts. The starters add to the same lists; the Lua pass also
 * takes out hosts it finds closed, while a TideScript leaves when its onCreate fails.
 */
#include "source/states/ScriptDispatch.h"

#include <algorithm>
#include <vector>

#include "runtime/fs/FileSystem.h"
#include "runtime/fs/PathGate.h"
#include "runtime/sys/Log.h"
#include "runtime/text/StringTools.h"
#include "source/backend/Mods.h"
#include "source/backend/Paths.h"
#include "source/backend/ScriptMessages.h"

namespace game {

namespace {

constexpr int32_t kRed = int32_t(0xFFFF0000);
using Lang = ScriptHost::Language;

// Equality as the dispatcher compares answers. The markers are shared text
// values, so an answer that is one is told without leaving this file.
bool same(const rt::Value& a, const rt::Value& b) noexcept {
  // Comparing addresses first settles a shared marker without reading its characters; equal text
  // held in two separate strings still matches.
  if (a.isString() && b.isString()) return &a.asString() == &b.asString() || a.asString() == b.asString();
  return a == b;
}

bool isStopOf(const rt::Value& v, const rt::Value& passStop, const rt::Value& stopAll) {
  return same(v, passStop) || same(v, stopAll);
}

// Inline in the passes, which ask it once for every script's answer.
inline bool listHas(ScriptDispatch::Values list, const rt::Value& v) noexcept {
  for (const rt::Value& x : list)
    if (same(x, v)) return true;
  return false;
}

}  // namespace

ScriptDispatch::ScriptDispatch()
    : luaArray(rt::make<rt::Array>()), tidescriptArray(rt::make<rt::Array>()), instancesExclude(rt::make<rt::Array>()) {}

ScriptDispatch::Values ScriptDispatch::continueOnly() { return Values(&ScriptHost::Function_Continue(), 1); }

bool ScriptDispatch::contains(Values list, const rt::Value& v) noexcept { return listHas(list, v); }

bool ScriptDispatch::skipped(Values skipScripts, const std::string& origin) noexcept {
  for (const rt::Value& s : skipScripts)
    if (s.isString() && s.asString() == origin) return true;
  return false;
}

int32_t ScriptDispatch::askedAt_ = -1;

// The optional frame is entered before the depth is read, so with `as` given askedAt_ names the
// new frame and not the caller's. The former depth is kept so that nested guards unwind to the
// outer one's value.
ScriptDispatch::AskedByScript::AskedByScript(rt::PathGate::Origin as) noexcept {
  if (as) frame_.emplace(as);
  previous_ = askedAt_;
  askedAt_ = rt::PathGate::depth();
}
ScriptDispatch::AskedByScript::~AskedByScript() { askedAt_ = previous_; }

// What a script sends to every script (a call, a global) reaches the scripts
// it may reach, as a call of one script by name does.
bool ScriptDispatch::outOfReach(const ScriptHost& script) noexcept {
  // The depth must match exactly. With a guard made at depth 2, a pass that runs at depth 3
  // because another script frame was entered is not restricted by it, and with askedAt_ at -1 no
  // guard applies.
  return askedAt_ == rt::PathGate::depth() && rt::PathGate::scriptRunning() &&
         !rt::PathGate::mayReach(&script.get_origin());
}

// Only this file calls it, once for every script of a pass.
inline ScriptHost* ScriptDispatch::hostAt(const rt::Array& list, size_t i) noexcept {
  // A bad index or a slot without an object gives null, so a pass can go on with its index after a
  // script has shortened the list.
  if (i >= list.items.size() || !list.items[i].isObject()) return nullptr;
  // The class chain walked here rather than through the runtime's calls: this
  // runs for every script at every dispatch.
  rt::Object* o = list.items[i].asObject();
  static const rt::ClassInfo& host = ScriptHost::staticClass();
  // Starting at the object's own class and following `super` accepts subclasses of ScriptHost too,
  // which is what makes the static_cast valid.
  for (const rt::ClassInfo* c = &o->classInfo(); c; c = c->super)
    if (c == &host) return static_cast<ScriptHost*>(o);
  return nullptr;
}

std::string ScriptDispatch::firstLine(const std::string& message) {
  size_t nl = message.find('\n');
  return nl == std::string::npos ? message : message.substr(0, nl + 1);
}

void ScriptDispatch::error(const std::string& text) {
  if (showError) showError(text, kRed);
}

rt::Value ScriptDispatch::callOnScripts(std::string_view function, rt::Args args, bool ignoreStopMarkers,
                                        Values skipScripts, Values skipValues) {
  if (empty()) return ScriptHost::Function_Continue();
  rt::Value result = callOnLuas(function, args, ignoreStopMarkers, skipScripts, skipValues);
  // With the default skip values, a Lua answer other than null or the continue marker keeps the
  // TideScripts from being called at all. That includes the stop-Lua marker, since callOnLuas
  // returns it as its result.
  if (result.isNull() || contains(skipValues, result))
    result = callOnTideScript(function, args, ignoreStopMarkers, skipScripts, skipValues);
  return result;
}

rt::Value ScriptDispatch::callOnLuas(std::string_view function, rt::Args args, bool ignoreStopMarkers,
                                     Values skipScripts, Values skipValues) {
  rt::Value result = ScriptHost::Function_Continue();
  // Held for the pass: a script may put another list in its place meanwhile.
  const rt::Ref<rt::Array> held = luaArray;
  rt::Array& list = *held;
  if (list.items.empty()) return result;
  const rt::Value& stopLua = ScriptHost::Function_StopLua();
  const rt::Value& stopAll = ScriptHost::Function_StopAll();
  // Closed hosts are gathered here and erased after the loop; erasing during it would shift later
  // entries down and make the index jump over one. The pointers are only compared by address, not
  // followed.
  std::vector<ScriptHost*> drop;
  // A script started during the pass is called in the same pass.
  for (size_t i = 0; i < list.items.size(); ++i) {
    // The reference keeps the host alive through its own call, even if the script takes itself out
    // of the list.
    rt::Ref<ScriptHost> script(hostAt(list, i));
    if (!script) continue;
    if (script->get_closed()) {
      drop.push_back(script.get());
      continue;
    }
    if ((!skipScripts.empty() && skipped(skipScripts, script->get_origin())) || outOfReach(*script)) continue;
    rt::Value value = script->answer(function, args);
    const bool skip = listHas(skipValues, value);
    // A stop marker that is also in skipValues neither ends the pass nor becomes the result,
    // because the skip test comes first.
    if (!skip && !ignoreStopMarkers && isStopOf(value, stopLua, stopAll)) {
      result = value;
      break;
    }
    // Null and skipped answers never overwrite an earlier one: with the default skip values, the
    // answers 3, null, continue leave 3.
    if (!value.isNull() && !skip) result = value;
    // Catches a script that closed itself during this call. One that closes and also ends the pass
    // with a stop marker leaves by the break above, and stays listed until a later pass reaches
    // it.
    if (script->get_closed()) drop.push_back(script.get());
  }
  for (ScriptHost* s : drop) {
    auto& items = list.items;
    auto it = std::find_if(items.begin(), items.end(), [s](const rt::Value& v) { return v.asObject() == s; });
    if (it != items.end()) items.erase(it);
  }
  return result;
}

rt::Value ScriptDispatch::callOnTideScript(std::string_view function, rt::Args args, bool ignoreStopMarkers,
                                           Values skipScripts, Values skipValues) {
  rt::Value result = ScriptHost::Function_Continue();
  // Held for the pass: a script may put another list in its place meanwhile.
  const rt::Ref<rt::Array> held = tidescriptArray;
  rt::Array& list = *held;
  // Scripts added during the pass wait for the next one.
  const size_t count = list.items.size();
  // The continue marker never counts here, whatever the caller passed.
  auto counts = [&](const rt::Value& v) {
    return !v.isNull() && v != ScriptHost::Function_Continue() && !contains(skipValues, v);
  };
  for (size_t i = 0; i < count; ++i) {
    rt::Ref<ScriptHost> script(hostAt(list, i));
    if (!script || !script->defines(function) || skipped(skipScripts, script->get_origin()) || outOfReach(*script))
      continue;
    ScriptCall call = script->call(function, args);
    if (call.succeeded) {
      const rt::Value& value = call.returnValue;
      // When stop markers are ignored, a marker that counts still becomes the result below, but
      // the pass goes on and a later answer can replace it.
      if (isStopOf(value, ScriptHost::Function_StopTideScript(), ScriptHost::Function_StopAll()) && counts(value) && !ignoreStopMarkers) {
        result = value;
        break;
      }
      if (counts(value)) result = value;
    } else if (!call.errors.empty()) {
      // A failed call leaves the result as it was and the pass continues. Just the first error is
      // shown, cut to its first line.
      error("ERROR (" + std::string(function) + ") - " + firstLine(call.errors.front()));
    }
  }
  return result;
}

rt::Value ScriptDispatch::callLuaThenTide(std::string_view function, rt::Args luaArgs, rt::Args tideArgs) {
  if (empty()) return ScriptHost::Function_Continue();
  rt::Value result = callOnLuas(function, luaArgs);
  // The stop-Lua marker is absent here on purpose of the rule: it ends the Lua pass alone and the
  // TideScripts are still called, unlike in callOnScripts. Their answers are discarded.
  if (result != ScriptHost::Function_Stop() && result != ScriptHost::Function_StopTideScript() &&
      result != ScriptHost::Function_StopAll())
    callOnTideScript(function, tideArgs);
  return result;
}

void ScriptDispatch::setOnScripts(std::string_view name, const rt::Value& value, Values skipScripts) {
  if (empty()) return;
  setOnLuas(name, value, skipScripts);
  setOnTideScript(name, value, skipScripts);
}

void ScriptDispatch::setOnLuas(std::string_view name, const rt::Value& value, Values skipScripts) {
  // Held for the pass: a script may put another list in its place meanwhile.
  const rt::Ref<rt::Array> held = luaArray;
  rt::Array& list = *held;
  // The size is read again at every turn, so a script added to this list during the pass gets the
  // variable as well.
  for (size_t i = 0; i < list.items.size(); ++i) {
    rt::Ref<ScriptHost> script(hostAt(list, i));
    if (script && !skipped(skipScripts, script->get_origin()) && !outOfReach(*script)) script->set(name, value);
  }
}

void ScriptDispatch::setOnTideScript(std::string_view name, const rt::Value& value, Values skipScripts) {
  // Held for the pass: a script may put another list in its place meanwhile.
  const rt::Ref<rt::Array> held = tidescriptArray;
  rt::Array& list = *held;
  for (size_t i = 0; i < list.items.size(); ++i) {
    rt::Ref<ScriptHost> script(hostAt(list, i));
    if (!script || skipped(skipScripts, script->get_origin()) || outOfReach(*script)) continue;
    // A name is recorded only when a TideScript is about to receive it, and the search keeps it
    // single: three scripts given the same variable add one entry.
    bool known = false;
    for (const rt::Value& n : instancesExclude->items)
      if (n.isString() && n.asString() == name) known = true;
    if (!known) instancesExclude->push(rt::Value(name));
    script->set(name, value);
  }
}

bool ScriptDispatch::startLua(const std::string& path) {
  rt::Ref<ScriptHost> script = ScriptHost::create(Lang::Lua, path);
  if (!script) return false;
  // Listed before start(), so the script's own top-level code already finds it in luaArray.
  luaArray->push(rt::Value(script));
  // A Lua host reports its own load errors; a script that did not load is
  // dropped by the next pass.
  if (script->start()) {
    script->stop();
    // True even though loading failed: the answer tells that a host was created, not that the
    // script runs.
    return true;
  }
  // The script may have closed itself while starting, and then gets no onCreate.
  if (!script->get_closed()) script->call("onCreate", {});
  return true;
}

void ScriptDispatch::initTideScript(const std::string& path) {
  rt::Ref<ScriptHost> script = ScriptHost::create(Lang::TideScript, path);
  if (!script) return;
  if (std::optional<std::string> failed = script->start()) {
    error("ERROR ON LOADING: " + *failed);
    ScriptMessages::loadFailed(path, *failed);
    script->stop();
    return;
  }
  // Unlike a Lua script, a TideScript is listed only after it has loaded, so the failure branch
  // above has nothing to remove. It is listed before onCreate, so that dispatches made from there
  // can include it.
  tidescriptArray->push(rt::Value(script));
  if (!script->defines("onCreate")) return;
  ScriptCall created = script->call("onCreate", {});
  if (created.succeeded) {
    RT_TRACE("initialized tide interp successfully: " + path);
    return;
  }
  // Every error of a failed onCreate is shown, one line each. The local reference keeps the host
  // alive while it is stopped and then removed.
  for (const std::string& e : created.errors) error("ERROR (" + path + ": onCreate) - " + firstLine(e));
  script->stop();
  tidescriptArray->remove(rt::Value(script));
  RT_TRACE("failed to initialize tide interp!!! (" + path + ")");
}

std::string ScriptDispatch::findScript(const std::string& scriptPath) {
  std::string path = Paths::modFolders(scriptPath);
  if (rt::FileSystem::exists(path)) return path;
  path = "assets/shared/" + Paths::confine(scriptPath);
  return rt::FileSystem::exists(path) ? path : std::string();
}

bool ScriptDispatch::startLuasNamed(const std::string& scriptPath) {
  std::string path = findScript(scriptPath);
  if (path.empty() || ScriptHost::running(Lang::Lua, path)) return false;
  // Searched in addition to running(): an entry with the same origin blocks a second start
  // whatever running() answered.
  for (const rt::Value& v : luaArray->items)
    if (auto* s = v.objectAs<ScriptHost>(); s && s->get_origin() == path) return false;
  return startLua(path);
}

bool ScriptDispatch::startTideScriptsNamed(const std::string& scriptPath) {
  std::string path = findScript(scriptPath);
  if (path.empty() || ScriptHost::running(Lang::TideScript, path)) return false;
  // initTideScript returns nothing, so without this test the caller would be told true with no
  // host to run the file.
  if (!ScriptHost::hasFactory(Lang::TideScript)) {
    ScriptHost::create(Lang::TideScript, path);  // says once that TideScripts do not run
    return false;
  }
  initTideScript(path);
  return true;
}

void ScriptDispatch::startScriptsIn(const std::string& subPath) {
  for (const std::string& folder : Mods::directoriesWithFile("assets/shared/", subPath)) {
    if (!rt::FileSystem::isDirectory(folder)) continue;
    std::string dir = folder.ends_with("/") ? folder : folder + "/";
    std::vector<std::string> entries;
    try {
      entries = rt::FileSystem::readDirectory(dir);
    } catch (const std::exception& e) {
      // An unreadable folder is logged and skipped, so the scripts of the remaining folders still
      // start.
      RT_TRACE("Script folder " + dir + " cannot be listed: " + e.what());
      continue;
    }
    for (const std::string& file : entries) {
      // The lower-case copy serves the suffix test alone. "Intro.LUA" matches ".lua" but is opened
      // under its own spelling, which a case-sensitive file system needs.
      std::string lower = rt::StringTools::toLowerCase(file);
      if (lower.ends_with(".lua")) startLua(dir + file);
      else if (lower.ends_with(".tide")) initTideScript(dir + file);
    }
  }
}

void ScriptDispatch::destroyAll() {
  rt::Ref<rt::Array> lua = luaArray;
  // The size is reread at each step, so a script that an onDestroy handler appends to this list is
  // destroyed too.
  for (size_t i = 0; i < lua->items.size(); ++i) {
    rt::Ref<ScriptHost> script(hostAt(*lua, i));
    if (!script) continue;
    script->call("onDestroy", {});
    script->stop();
  }
  // The Lua list is replaced and the old one keeps its entries for whoever still holds it, whereas
  // the TideScript list stays the same object and is emptied in place at the end.
  luaArray = rt::make<rt::Array>();
  rt::Ref<rt::Array> tide = tidescriptArray;
  for (size_t i = 0; i < tide->items.size(); ++i) {
    rt::Ref<ScriptHost> script(hostAt(*tide, i));
    if (!script) continue;
    if (script->defines("onDestroy")) script->call("onDestroy", {});
    script->stop();
  }
  while (!tide->items.empty()) tide->items.pop_back();
}

}  // namespace game

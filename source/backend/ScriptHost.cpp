/*
 * Keeps one registry of script languages, with the factory that makes each language's hosts and
 * the paths of the hosts now alive. A host enters its path when constructed and removes it once,
 * either in stop() or in its destructor. Callers can therefore ask running() before create() to
 * avoid starting a file twice.
 */
#include "source/backend/ScriptHost.h"

#include <algorithm>
#include <array>
#include <utility>

#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"
#include "runtime/fs/PathGate.h"
#include "runtime/sys/Log.h"

namespace game {

namespace {

// Must match the number of Language values; slot() sends a language beyond it to the Lua entry.
constexpr size_t kLanguages = 2;

struct Registry {
  std::array<ScriptHost::Factory, kLanguages> factories;
  std::array<bool, kLanguages> toldMissing{};
  // The paths of the live hosts, one entry per host.
  std::array<std::vector<std::string>, kLanguages> running;
};

// Built on first use, so a factory registered during static initialisation already finds it.
Registry& registry() {
  static Registry r;
  return r;
}

// An out-of-range value falls back to slot 0, which keeps the array accesses in bounds.
size_t slot(ScriptHost::Language l) { return size_t(l) < kLanguages ? size_t(l) : 0; }

const char* languageName(ScriptHost::Language l) {
  return l == ScriptHost::Language::Lua ? "Lua" : "TideScript";
}

// The index must agree with the Function_ getters below. The values are static, so the returned
// references stay valid while the program runs.
const rt::Value& marker(int which) {
  static const std::array<rt::Value, 5> markers = {
      rt::Value("##KELVOLUA_FUNCTIONSTOP"), rt::Value("##KELVOLUA_FUNCTIONCONTINUE"),
      rt::Value("##KELVOLUA_FUNCTIONSTOPLUA"), rt::Value("##KELVOLUA_FUNCTIONSTOPTIDESCRIPT"),
      rt::Value("##KELVOLUA_FUNCTIONSTOPALL")};
  return markers[size_t(which)];
}

// Erases a single entry: if two hosts share a path, the file still counts as running after one of
// them ends.
void forget(ScriptHost::Language l, const std::string& path) {
  auto& list = registry().running[slot(l)];
  auto it = std::find(list.begin(), list.end(), path);
  if (it != list.end()) list.erase(it);
}

}  // namespace

RT_REFLECT(ScriptHost, "kelvolua.ScriptHost") {
  c.readonly("origin", &ScriptHost::get_origin)
      .readonly("closed", &ScriptHost::get_closed)
      .method("stop", &ScriptHost::stop);
}

const rt::Value& ScriptHost::Function_Stop() { return marker(0); }
const rt::Value& ScriptHost::Function_Continue() { return marker(1); }
const rt::Value& ScriptHost::Function_StopLua() { return marker(2); }
const rt::Value& ScriptHost::Function_StopTideScript() { return marker(3); }
const rt::Value& ScriptHost::Function_StopAll() { return marker(4); }

// The path counts as running from here on, before start() is called.
ScriptHost::ScriptHost(Language language, std::string path) : language_(language), origin_(std::move(path)) {
  registry().running[slot(language_)].push_back(origin_);
}

// Does not call release(): the derived part is already destroyed here, so the call would reach
// only the empty base version.
ScriptHost::~ScriptHost() {
  if (!stopped_) forget(language_, origin_);
}

// The flag is set first, so a release() that leads back here returns at once, and the path is
// already gone while the host closes.
void ScriptHost::stop() {
  if (stopped_) return;
  stopped_ = true;
  forget(language_, origin_);
  release();
}

// Clearing the flag lets a language whose factory is removed report its absence once more.
void ScriptHost::registerFactory(Language language, Factory factory) {
  Registry& r = registry();
  r.factories[slot(language)] = std::move(factory);
  r.toldMissing[slot(language)] = false;
}

bool ScriptHost::hasFactory(Language language) { return bool(registry().factories[slot(language)]); }

rt::Ref<ScriptHost> ScriptHost::create(Language language, const std::string& path) {
  Registry& r = registry();
  const Factory& make = r.factories[slot(language)];
  if (!make) {
    if (!r.toldMissing[slot(language)]) {
      r.toldMissing[slot(language)] = true;
      RT_TRACE(std::string("No ") + languageName(language) + " script host: " + path + " is not run, nor any later " +
               languageName(language) + " script");
    }
    return nullptr;
  }
  return make(path);
}

void ScriptHost::mayControl(std::string_view func, const std::string& path, const std::string* origin) {
  if (!rt::PathGate::mayReach(origin))
    throw rt::Exception(std::string(func) + ": " + path + " is a script of another mod");
}

// Compares the text exactly, so two spellings of one file's path count as different files.
bool ScriptHost::running(Language language, std::string_view path) {
  const auto& list = registry().running[slot(language)];
  return std::find(list.begin(), list.end(), path) != list.end();
}

// Returns the reference itself, so a caller can replace the whole map as well as change its
// entries.
rt::Ref<rt::StringMap>& ScriptHost::customFunctions() {
  static rt::Ref<rt::StringMap> functions = rt::make<rt::StringMap>();
  return functions;
}

}  // namespace game

/*
 * Loads a script from a file or from source text, runs it through a parser and an evaluator, and
 * lets the host read, set and call what the script defines. The constructor copies the static
 * limits into a new evaluator, fills in the standard classes and shared variables, then hands over
 * to doFile and execute; doString does both steps for later texts. Errors from a run are kept in
 * parsingException, and those from a host call go into its CallResult. Loaded scripts are also
 * entered in the static map global, through which changed defaults reach them. After destroy the
 * object stays valid, but its methods do nothing or return null.
 */
#include "tidekit/VUzirud.h"

#include <algorithm>
#include <functional>

#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/Record.h"
#include "runtime/fs/File.h"
#include "runtime/fs/PathGate.h"
#include "runtime/fs/FileSystem.h"
#include "runtime/std/Type.h"
#include "runtime/sys/Log.h"
#include "runtime/sys/ModBudget.h"
#include "runtime/sys/Timer.h"
#include "tidekit/backend/VUzirudTypedGlobalMap.h"
#include "tidescriptBase/Tools.h"

namespace tidekit {

const std::string VUzirud::IGNORE_RETURN = "#0IGNORE#0RETURN#0VALUE#0";
const std::string VUzirud::STOP_RETURN = "#1STOP#1RETURN#1VALUE#1";
VUzirudVer VUzirud::VERSION = VUzirudVer::_new(7, 7, 0);
// An empty default means that a new script keeps its own initial setting, because the constructor
// copies the value only when there is one.
std::optional<bool> VUzirud::defaultTypeCheck = true;
std::optional<bool> VUzirud::defaultDebug;
rt::Ref<rt::StringMap> VUzirud::globalVariables = rt::make<rt::StringMap>();
// Finds scripts by number, by path or by source text. doFile and doString add entries, and destroy
// removes those under the script's text and path.
rt::Ref<rt::StringMap> VUzirud::global = rt::make<rt::StringMap>();
int32_t VUzirud::IDCount = 0;
// The three limits are read once, in the constructor. A change affects scripts made afterwards,
// not those that already exist.
int64_t VUzirud::runSteps = 50'000'000;
double VUzirud::runSeconds = 5;
// 256 shifted left by 20 is 268,435,456 bytes.
size_t VUzirud::memoryLimit = size_t(256) << 20;
// Null means that there is no gate and every path may be read. With readSource null, files are
// read through rt::File.
bool (*VUzirud::mayReadFile)(std::string_view) = nullptr;
std::string (*VUzirud::readSource)(const std::string&) = nullptr;

namespace {

// A stamp below 1 counts as 0: 0.4 gives 0, while 1.5 stays 1.5.
double now() {
  double t = rt::Timer::stamp();
  return t < 1 ? 0 : t;
}

// Compares whole names with case, so only an exact match with a key is reserved.
bool isReserved(const std::string& name) {
  const auto& keys = tidescriptBase::Tools::keys();
  return std::find(keys.begin(), keys.end(), name) != keys.end();
}

}  // namespace

// Call puts an exception thrown by the script at the front of the list, so that one is found
// before any reported text. The list goes on owning the object, and an empty list gives null.
VUzirudException* CallResult::firstException() const noexcept {
  return exceptions->items.empty() ? nullptr : exceptions->items.front().objectAs<VUzirudException>();
}

// The order matters. The evaluator has to exist before preset and set can store anything, the
// shared variables come after the preset so that they win over a class of the same name, and the
// script runs last so that it sees both. The variables are set outside the try block, so a
// reserved word among the keys of globalVariables throws out of the constructor.
VUzirud::VUzirud(const std::string& file, bool doPreset, bool startExecute) {
  double start = now();
  if (defaultTypeCheck) typeCheck = *defaultTypeCheck;
  if (defaultDebug) debugTraces = *defaultDebug;
  interp = rt::make<tidescriptBase::Interp>();
  // A plain pointer back to this script. It has to be cleared before the script goes away, because
  // others can still hold the evaluator; the destructor and destroy both do so.
  interp->script = this;
  interp->maxSteps = runSteps;
  interp->maxSeconds = runSeconds;
  interp->maxHeldBytes = memoryLimit;
  // A script made while a mod's script runs (one of a folder it lists) holds
  // its values in that mod's room, beside the rest of the mod's.
  if (rt::ModBudget* maker = rt::ModBudget::running(); maker && maker->isMod())
    interp->budget.join(maker->shared_from_this());
  parser = rt::make<tidescriptBase::Parser>();
  if (doPreset) VUzirud::preset();
  for (const auto& [k, v] : globalVariables->entries())
    if (!k.isNull()) set(k.toString(), v);
  // Only a failed load ends in the catch below and leaves the time at -1. A script that doesn't
  // parse or that throws is handled in execute, so it still gets a real time and is known by its
  // parsingException.
  try {
    doFile(file);
    if (startExecute) execute();
    lastReportedTime = now() - start;
    if (!file.empty()) timingTrace(lastReportedTime);
  } catch (...) {
    lastReportedTime = -1;
  }
}

VUzirud::~VUzirud() {
  if (interp) interp->script = nullptr;
}

// The gate is asked before the disk is touched. For a path that exists, exactly one of readable
// and refused is true; when neither is, callers take the text as source code.
bool VUzirud::readable(const std::string& path) {
  return (!mayReadFile || mayReadFile(path)) && rt::FileSystem::exists(path);
}

bool VUzirud::refused(const std::string& path) {
  return mayReadFile && !mayReadFile(path) && rt::FileSystem::exists(path);
}

// Just the empty text or a single line break, carriage return or tab counts as blank. One space
// doesn't, and neither do two line breaks.
bool VUzirud::blank(const std::string& text) {
  return text.empty() || (text.size() == 1 && (text[0] == '\n' || text[0] == '\r' || text[0] == '\t'));
}

rt::Ref<rt::EReg> VUzirud::get_BlankReg() { return rt::make<rt::EReg>("^[\n\r\t]$", ""); }

void VUzirud::trace(const std::string& text) const {
  if (traces) RT_TRACE(text);
}

void VUzirud::timingTrace(double seconds) {
  if (!debugTraces) return;
  if (seconds == 0) RT_TRACE("VUzirud instance created instantly (0s)");
  else RT_TRACE("VUzirud instance created in " + std::to_string(seconds) + "s");
}

// The name shown in error messages: the origin set by hand goes first, then the file, then a fixed
// name.
std::string VUzirud::originName() const {
  if (customOrigin && !customOrigin->empty()) return *customOrigin;
  if (!scriptFile.empty()) return scriptFile;
  return "VUzirud";
}

// Loads without running, with four outcomes: a blank argument gets a number, a readable path is
// read, a refused path is recorded as an error, and anything else is the source itself.
void VUzirud::doFile(const std::string& file) {
  parsingException = nullptr;
  if (_destroyed) return;
  if (blank(file)) {
    // The first blank script gets 1, as the counter starts at 0, and is found in global under "1".
    // It has no path or text yet that could serve as its key.
    ID = IDCount + 1;
    ++IDCount;
    global->set(rt::Value(std::to_string(*ID)), rt::Value(this));
    return;
  }
  if (readable(file)) {
    scriptFile = file;
    script = readSource ? readSource(file) : rt::File::getContent(file);  // a folder or an unreadable file throws: the load ends
  } else if (refused(file)) {
    // A file the sandbox keeps from scripts is neither read nor is its name run as code.
    scriptFile.clear();
    // With the text emptied, a later execute finds nothing to run.
    script.clear();
    parsingException = rt::make<VUzirudException>("access denied: " + file);
    return;
  } else {
    scriptFile.clear();
    script = file;
  }
  // A second script with the same path or text takes over the entry, which is why destroy checks
  // whose entry it is before removing it.
  if (!scriptFile.empty()) global->set(rt::Value(scriptFile), rt::Value(this));
  else if (!script.empty()) global->set(rt::Value(script), rt::Value(this));
}

rt::Value VUzirud::run(const std::string& text, const std::string& origin) {
  // The parser goes on counting lines from its last text; every text run
  // here names its own lines, from 1.
  parser->line = 1;
  rt::Ref<tidescriptBase::Expr> tree = parser->parseString(text, origin);
  // The script may destroy its own VUzirud while it runs, which sets interp to null. This
  // reference keeps the evaluator alive until execute has returned.
  rt::Ref<tidescriptBase::Interp> keep = interp;
  return keep->execute(tree.get());
}

void VUzirud::execute() {
  if (_destroyed || !interp || !active) return;
  if (script.empty()) return;
  resetInterp();
  try {
    // A parse error and an error while running both end up in parsingException, and the return
    // value is emptied so that the result of an earlier run isn't taken for this one's.
    returnValue = run(script, originName());
  } catch (...) {
    parsingException = VUzirudException::caught(std::current_exception());
    returnValue = rt::Value();
  }
}

// Takes a path or source text, as doFile does, but runs it at once. Null means that the script is
// destroyed or inactive. Otherwise it returns this even after an error, so callers have to look at
// parsingException.
VUzirud* VUzirud::doString(const std::string& given, const std::optional<std::string>& givenOrigin) {
  if (_destroyed || !active) return nullptr;
  if (blank(given)) return this;
  parsingException = nullptr;
  double start = now();
  std::string text = given;
  std::optional<std::string> origin = givenOrigin;
  try {
    if (readable(text)) {
      scriptFile = text;
      // For a file, the path replaces any origin the caller gave.
      origin = text;
      text = readSource ? readSource(text) : rt::File::getContent(text);
    } else if (refused(text)) {
      parsingException = rt::make<VUzirudException>("access denied: " + text);
      return this;
    }
    // The origin stays set after this call, so later runs without one of their own go on reporting
    // under it.
    if (origin && !origin->empty()) set_customOrigin(origin);
    std::string name = origin && !origin->empty() ? *origin : originName();
    if (!active || !interp) return nullptr;
    resetInterp();
    // There are two levels of try. An error from the script is recorded here and the time is still
    // measured, while a failed read goes to the outer catch and gives -1.
    try {
      script = text;
      // Once there is text, the script is found by its path or text, so the entry under its number
      // goes. The path is preferred even if it comes from an earlier load.
      if (ID) global->remove(rt::Value(std::to_string(*ID)));
      if (!scriptFile.empty()) global->set(rt::Value(scriptFile), rt::Value(this));
      else if (!script.empty()) global->set(rt::Value(script), rt::Value(this));
      returnValue = run(text, name);
    } catch (...) {
      // Drops the text that failed, so that execute doesn't run it again.
      script.clear();
      parsingException = VUzirudException::caught(std::current_exception());
      returnValue = rt::Value();
    }
    lastReportedTime = now() - start;
    timingTrace(lastReportedTime);
  } catch (...) {
    lastReportedTime = -1;
  }
  return this;
}

// Returns this so that calls can be chained, and null only after destroy. The check for forbidden
// classes comes first, so it throws even for an inactive script or a missing name.
VUzirud* VUzirud::set(const std::optional<std::string>& name, const rt::Value& value) {
  if (_destroyed) return nullptr;
  if (value.isClass()) {
    // Compares the class objects themselves, not their names, so giving a class another variable
    // name doesn't get it past the list.
    for (const rt::Value& c : notAllowedClasses->items)
      if (c.isClass() && c.asClass() == value.asClass())
        throw rt::Exception("Tried to set " + value.asClass()->name + " which is not allowed.");
  }
  if (!name) return this;
  if (isReserved(*name)) throw rt::Exception(*name + " is a keyword, set something else");
  if (!active) return this;
  if (!interp) {
    trace("This script is unusable!");
    return this;
  }
  interp->variables->set(*name, value);
  return this;
}

// Null also means that there was no such variable, so unlike set the result tells whether anything
// was removed.
VUzirud* VUzirud::unset(const std::optional<std::string>& name) {
  if (_destroyed || !interp || !active || !name || !interp->variables->exists(*name)) return nullptr;
  interp->variables->remove(*name);
  return this;
}

// Locals live only while a run is under way; between runs the variables are
// what a script defines.
bool VUzirud::exists(std::string_view name) {
  if (_destroyed || !active || !interp) return false;
  rt::Value local;
  return interp->localValue(name, local) || interp->variables->exists(name);
}

// Gives an empty value for an unknown name as well as for a variable that holds null. Use exists
// to tell the two apart.
rt::Value VUzirud::get(std::string_view name) {
  if (_destroyed) return rt::Value();
  if (!interp || !active) {
    trace(!interp ? "This script is unusable!" : "This script is not active!");
    return rt::Value();
  }
  // The locals of the code running now (a host function called from it reads them) shadow the variables.
  rt::Value local;
  if (interp->localValue(name, local)) return local;
  return interp->variables->get(name);
}

// Returns a new map, so changing its entries doesn't alter the running code. Null means destroyed,
// and an empty map inactive. In the snapshot each local is a record with its value under "r",
// which is unwrapped here.
rt::Ref<rt::StringMap> VUzirud::locals() {
  if (_destroyed) return nullptr;
  auto out = rt::make<rt::StringMap>();
  if (!active || !interp) return out;
  rt::Value snapshot = interp->localsSnapshot();
  if (auto* m = snapshot.objectAs<rt::StringMap>())
    for (const auto& [k, entry] : m->entries())
      if (entry.isRecord()) out->set(k, entry.asRecord()->get("r"));
  return out;
}

// Calls a script function for the host. An error thrown by the function is caught and put in the
// result, so the caller has to check succeeded and the exceptions.
rt::Ref<CallResult> VUzirud::call(const std::optional<std::string>& name, rt::Args args) {
  auto result = rt::make<CallResult>();
  result->calledFunction = name.value_or(std::string());
  if (_destroyed || !active) {
    std::string label = scriptFile.empty() ? "VUzirud instance" : scriptFile;
    result->exceptions->push(rt::Value(rt::make<VUzirudException>(label + (_destroyed ? " is destroyed." : " is not active."))));
    return result;
  }
  double start = now();
  // A reference, so it follows scriptFile. If the called function destroys this script, the path
  // is empty afterwards and the new result gets no file name.
  const std::string& file = scriptFile;
  if (!file.empty()) result->fileName = file;
  // Adds a message only if the list doesn't hold the same text already.
  auto report = [&](const std::string& text) {
    for (const rt::Value& e : result->exceptions->items)
      if (auto* x = e.objectAs<VUzirudException>(); x && x->get_message() == text) return;
    result->exceptions->push(rt::Value(rt::make<VUzirudException>(text)));
  };
  if (!name) {
    std::string text = "Function name cannot be null for " + file + "!";
    trace(text);
    report(text);
    return result;
  }
  rt::Value fn = get(*name);
  bool defined = exists(*name);
  if (defined && !fn.isFunction()) {
    trace(*name + " is not a function");
    report(*name + " is not a function");
  } else if (!interp) {
    trace("Interpreter is null!");
    report("Interpreter is null!");
  } else if (!defined) {
    trace("Function " + *name + " does not exist in " + file + ".");
    // The trace above prints the path as it is, while the recorded message says "VUzirud instance"
    // when the path has fewer than two characters.
    report("Function " + *name + " does not exist in " + (file.size() > 1 ? file : std::string("VUzirud instance")) + ".");
  } else {
    // The function may destroy this script or drop the last outside reference to it. This one
    // holds the object while the result is being filled in.
    rt::Ref<VUzirud> keep(this);
    try {
      // The host's call: the script's code runs, and its errors are recorded here.
      rt::PathGate::Script running(interp->origin);
      // The cast relies on the isFunction test above: this branch is reached only with a defined
      // name whose value is a function.
      rt::Value r = static_cast<rt::Function*>(fn.asObject())->call(args);
      // The successful result is built apart and takes the place of the first one only after the
      // call has returned, so a throw leaves the failed result standing.
      auto done = rt::make<CallResult>();
      done->succeeded = true;
      done->calledFunction = *name;
      done->returnValue = std::move(r);
      done->exceptions = result->exceptions;
      if (!file.empty()) done->fileName = file;
      result = done;
    } catch (...) {
      auto& items = result->exceptions->items;
      // Goes to the front because firstException reads the first entry.
      items.insert(items.begin(), rt::Value(VUzirudException::caught(std::current_exception())));
    }
  }
  lastReportedCallTime = now() - start;
  return result;
}

void VUzirud::resetInterp() {
  // The evaluator lays out a fresh frame of locals for every run, so there is
  // nothing left over to drop between runs.
}

// Takes out the preset classes and shared variables along with the script's own names, and keeps
// four built-in ones. Call preset and set again if a later run needs the others.
VUzirud* VUzirud::clear() {
  if (_destroyed) return nullptr;
  if (!active || !interp) return this;
  for (const std::string& k : interp->variables->keys())
    if (k != "true" && k != "false" && k != "null" && k != "trace") interp->variables->remove(k);
  return this;
}

// Drops everything the script holds, and a second call does nothing. The _destroyed flag is set
// last, because clear and set_customOrigin return early once it is on, and clear also needs the
// script to be active still.
void VUzirud::destroy() {
  if (_destroyed) return;
  // The map global may hold the last reference, so removing the entry could otherwise delete the
  // object in the middle of this method.
  rt::Ref<VUzirud> keep(this);
  // Removes an entry only while it still points to this script, as another one with the same path
  // or text may have replaced it.
  auto drop = [&](const std::string& key) {
    if (key.empty()) return;
    rt::Value k(key);
    if (global->get(k).objectAs<VUzirud>() == this) global->remove(k);
  };
  drop(script);
  drop(scriptFile);
  clear();
  resetInterp();
  set_customOrigin(std::nullopt);
  if (interp) interp->script = nullptr;
  parser = nullptr;
  interp = nullptr;
  script.clear();
  scriptFile.clear();
  notAllowedClasses = nullptr;
  active = false;
  lastReportedCallTime = lastReportedTime = -1;
  ID.reset();
  parsingException = nullptr;
  returnValue = rt::Value();
  _destroyed = true;
}

// The script sees the class under its short name: tidekit.VUzirud becomes VUzirud. Two classes
// with the same last part therefore share one variable, and the later one wins.
VUzirud* VUzirud::setClass(rt::ClassInfo* cls) {
  if (_destroyed) return nullptr;
  if (!cls) {
    trace("Class cannot be null");
    return nullptr;
  }
  const std::string& full = cls->name;
  // A class that scripts may not resolve is passed over without an error, and the return value
  // doesn't show it.
  if (rt::Type::scriptMayResolve && !rt::Type::scriptMayResolve(full)) return this;
  size_t dot = full.rfind('.');
  set(dot == std::string::npos ? full : full.substr(dot + 1), rt::Value(cls));
  return this;
}

VUzirud* VUzirud::setClassString(const std::string& name) {
  if (_destroyed) return nullptr;
  if (name.empty()) {
    trace("Class cannot be null");
    return nullptr;
  }
  // An unknown name is passed over as well. The variable takes its name from the text given here,
  // not from the class found.
  if (rt::ClassInfo* c = rt::Type::scriptClass(name)) {
    size_t dot = name.rfind('.');
    set(dot == std::string::npos ? name : name.substr(dot + 1), rt::Value(c));
  }
  return this;
}

void VUzirud::preset() {
  if (_destroyed || !active) return;
  static const char* const standard[] = {"Date", "DateTools", "Math", "Reflect", "Std", "tidekit.VUzirud",
                                          "StringTools", "Type", "File", "FileSystem", "Sys"};
  // If a class isn't registered and the lookup gives null, setClass traces a message and the loop
  // goes on to the next name.
  for (const char* name : standard) setClass(rt::registry::findClass(name));
}

VUzirud* VUzirud::setSpecialObject(const rt::Value& obj, bool includeFunctions, const std::vector<std::string>& exclusions) {
  if (_destroyed) return nullptr;
  if (!active || obj.isNull()) return this;
  // Stays null for the kinds that are accepted. Numbers, strings, booleans and arrays get a name
  // here, which goes into the exception.
  const char* kind = obj.isInt() ? "Int" : obj.isString() ? "String" : obj.isFloat() ? "Float" : obj.isBool() ? "Bool"
                     : obj.kind() == rt::Kind::Array ? "Array" : nullptr;
  if (kind) throw rt::Exception(std::string("Special object cannot be ") + kind);
  if (interp) interp->setSpecialObject({obj, includeFunctions, exclusions});
  return this;
}

std::optional<std::string> VUzirud::setPackagePath(const std::string& path) {
  if (_destroyed) return std::nullopt;
  packagePath = path;
  return path;
}

std::optional<std::string> VUzirud::get_packagePath() const {
  if (_destroyed) return std::nullopt;
  return packagePath;
}

rt::Value VUzirud::get_variables() const { return _destroyed || !interp ? rt::Value() : rt::Value(interp->variables); }

// Builds a new list on each call, with one entry or none, as only the latest error is kept.
rt::Value VUzirud::get_parsingExceptions() const {
  if (_destroyed) return rt::Value();
  auto list = rt::make<rt::Array>();
  if (parsingException) list->push(rt::Value(parsingException));
  return rt::Value(list);
}

std::optional<std::string> VUzirud::set_customOrigin(const std::optional<std::string>& origin) {
  if (_destroyed) return std::nullopt;
  customOrigin = origin;
  // The parser has its own copy of the origin and has to be kept in step. No origin is passed on
  // as an empty string.
  if (parser) parser->origin = origin.value_or(std::string());
  return origin;
}

std::string VUzirud::toString() const {
  if (_destroyed) return "null";
  if (!scriptFile.empty()) return scriptFile;
  return "[VUzirud VUzirud]";
}

// Loads each matching file of one folder, without going into subfolders. The folder may be given
// with or without its final slash, and a folder that is missing or may not be read gives an empty
// list.
rt::Ref<rt::Array> VUzirud::listScripts(const std::string& given, const std::vector<std::string>& givenExtensions) {
  auto out = rt::make<rt::Array>();
  std::string folder = given.ends_with('/') ? given : given + "/";
  std::vector<std::string> extensions = givenExtensions.empty() ? std::vector<std::string>{"tide"} : givenExtensions;
  if (!readable(folder) || !rt::FileSystem::isDirectory(folder)) return out;
  for (const std::string& name : rt::FileSystem::readDirectory(folder)) {
    // Compares the end of the name only and asks for no dot, so "tide" matches "a.tide" and also
    // "atide".
    bool match = std::any_of(extensions.begin(), extensions.end(), [&](const std::string& e) { return name.ends_with(e); });
    // The gate is asked again for each file, since leave to read the folder doesn't cover all that
    // is in it. A refused file is left out of the list.
    if (match && readable(folder + name)) out->push(rt::Value(rt::make<VUzirud>(folder + name)));
  }
  return out;
}

namespace {
// Collects the scripts before calling f, so f may change the map or drop a script without
// upsetting the walk. A script entered under two keys is visited twice, so f must bear being
// repeated.
void eachScript(const std::function<void(VUzirud&)>& f) {
  std::vector<rt::Ref<VUzirud>> scripts;
  for (const auto& [k, v] : VUzirud::global->entries())
    if (VUzirud* s = v.objectAs<VUzirud>()) scripts.emplace_back(s);
  for (const rt::Ref<VUzirud>& s : scripts) f(*s);
}
}  // namespace

// Applies to the scripts in global at once and to later ones through the default. Null turns the
// check off for the existing scripts, while new ones then keep their initial setting.
std::optional<bool> VUzirud::set_defaultTypeCheck(std::optional<bool> value) {
  eachScript([&](VUzirud& s) { s.typeCheck = value.value_or(false); });
  defaultTypeCheck = value;
  return value;
}

std::optional<bool> VUzirud::set_defaultDebug(std::optional<bool> value) {
  eachScript([&](VUzirud& s) { s.debugTraces = value.value_or(false); });
  defaultDebug = value;
  return value;
}

RT_REFLECT(CallResult, "tidekit.CallResult") {
  c.field("succeeded", &CallResult::succeeded)
      .field("calledFunction", &CallResult::calledFunction)
      .field("returnValue", &CallResult::returnValue)
      .field("exceptions", &CallResult::exceptions)
      .field("fileName", &CallResult::fileName);
}

RT_REFLECT(VUzirud, "tidekit.VUzirud") {
  using V = VUzirud;
  // Goes through the setter and not straight to the field, so that an origin set by name also
  // reaches the parser.
  c.property("customOrigin", &V::customOrigin, nullptr, &V::set_customOrigin)
      .field("returnValue", &V::returnValue)
      .field("ID", &V::ID)
      .field("typeCheck", &V::typeCheck)
      .field("lastReportedTime", &V::lastReportedTime)
      .field("lastReportedCallTime", &V::lastReportedCallTime)
      .field("notAllowedClasses", &V::notAllowedClasses)
      .field("interp", &V::interp)
      .field("parser", &V::parser)
      .field("script", &V::script)
      .field("active", &V::active)
      .field("scriptFile", &V::scriptFile)
      .field("traces", &V::traces)
      .field("debugTraces", &V::debugTraces)
      .field("parsingException", &V::parsingException)
      .property("packagePath", &V::get_packagePath, nullptr)
      .field("_destroyed", &V::_destroyed)
      .readonly("variables", &V::get_variables)
      .readonly("parsingExceptions", &V::get_parsingExceptions)
      .method("doFile", &V::doFile)
      .method("execute", &V::execute)
      .method("doString", &V::doString, {rt::Value()})
      .method("set", &V::set)
      .method("unset", &V::unset)
      .method("get", [](V& s, const std::string& name) { return s.get(name); })
      .method("exists", [](V& s, const std::string& name) { return s.exists(name); })
      .method("locals", &V::locals)
      .methodArgs("call",
                  [](V& s, rt::Args a) {
                    // A missing or null first argument stays empty, so that call can report it as
                    // a null name.
                    std::optional<std::string> name;
                    if (!a.empty() && !a[0].isNull()) name = a[0].toString();
                    std::vector<rt::Value> args;
                    // The arguments come as one array in second place. Anything else there counts
                    // as no arguments.
                    if (a.size() > 1)
                      if (auto* l = (a[1].isArray() ? a[1].asArray() : nullptr)) args = l->items;
                    return rt::Value(s.call(name, args));
                  })
      .method("clear", &V::clear)
      .method("resetInterp", &V::resetInterp)
      .method("destroy", &V::destroy)
      .method("preset", &V::preset)
      .method("setClass", &V::setClass)
      .method("setClassString", &V::setClassString)
      .method("setSpecialObject", &V::setSpecialObject, {rt::Value(true), rt::Value()})
      .method("setPackagePath", &V::setPackagePath)
      .method("toString", [](V& s) { return s.toString(); })
      .staticField("IGNORE_RETURN", &V::IGNORE_RETURN)
      .staticField("STOP_RETURN", &V::STOP_RETURN)
      .staticField("VERSION", &V::VERSION)
      .staticProperty("defaultTypeCheck", []() { return V::defaultTypeCheck; }, &V::set_defaultTypeCheck)
      .staticProperty("defaultDebug", []() { return V::defaultDebug; }, &V::set_defaultDebug)
      .staticField("globalVariables", &V::globalVariables)
      .staticField("global", &V::global)
      .staticField("IDCount", &V::IDCount)
      .staticProperty("BlankReg", &V::get_BlankReg, nullptr)
      .staticMethod("listScripts", &V::listScripts, {rt::Value()});
  // Made by name without arguments, a script starts empty, with the standard classes set and
  // execution on.
  c.constructor<std::string, bool, bool>({rt::Value(std::string()), rt::Value(true), rt::Value(true)});
}

}  // namespace tidekit

/*
 * Runs TideScript code for the game and for its Lua scripts. A script object settles in its
 * constructor whom it acts as and which memory budget it shares, then fills its variables and
 * executes, so its top-level code has already run when construction ends. Lua code reaches its own
 * TideScript object through callbacks that create it on first use and keep it in the Lua script's
 * `tidescript` field, with run time cut to what the Lua call has left. Functions handed to scripts
 * look up the play state, input managers and owning script when called, as these may have changed
 * or gone. The sandbox's rules for classes and files are plugged into the runtime separately, as
 * static hooks.
 */
#include "source/kelvolua/TideScript.h"

#include <algorithm>

#include "lualink/Watchdog.h"
#include "runtime/fs/FileSystem.h"
#include "runtime/fs/PathGate.h"

#include "pixie/PxG.h"
#include "pixie/input/gamepad/PxGamepad.h"
#include "pixie/input/gamepad/PxGamepadManager.h"
#include "pixie/input/keyboard/PxKeyManager.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/text/StringTools.h"
#include "runtime/std/Type.h"
#include "runtime/sys/Log.h"
#include "source/backend/Controls.h"
#include "source/backend/ModBudgets.h"
#include "source/backend/Mods.h"
#include "source/kelvolua/BravioLua.h"
#include "source/kelvolua/LuaApi.h"
#include "source/kelvolua/CustomSubstate.h"
#include "source/kelvolua/LuaArgs.h"
#include "source/kelvolua/LuaUtils.h"
#include "source/backend/ScriptMessages.h"
#include "source/kelvolua/ScriptSandbox.h"
#include "source/states/PlayState.h"
#include "tidekit/backend/VUzirudTypedGlobalMap.h"

namespace game {

using rt::Value;
using tidekit::CallResult;
using tidekit::VUzirud;

namespace {

constexpr int32_t kRed = ScriptMessages::RED;
constexpr int32_t kWhite = ScriptMessages::WHITE;

// Throws when no play state exists, so a script function that needs one ends in an exception
// instead of a null dereference.
PlayState& playState() {
  if (!PlayState::instance) throw rt::NullReference();
  return *PlayState::instance;
}

// An argument list to hand on by name.
template <class... V>
std::vector<Value> args(V... v) {
  return {Value(std::move(v))...};
}

// The items of a list argument; anything else counts as no arguments.
std::vector<Value> listItems(const Value& v) { return v.isArray() ? v.asArray()->items : std::vector<Value>(); }

// A message without a line break comes back whole: `find` then gives `npos`, which `substr` takes
// as "to the end".
std::string firstLine(const std::string& message) { return message.substr(0, message.find('\n')); }

// A line through the message function of the Lua script that called last.
void luaTrace(const std::string& text) {
  if (BravioLua::lastCalledScript) BravioLua::lastCalledScript->luaTrace(text, false, false, kRed);
}

// Without a play state there is no on-screen list to add to, so the line goes to the log and the
// colour is dropped.
void debugText(const std::string& text, int32_t color = kRed) {
  if (PlayState::instance) PlayState::instance->addTextToDebug(text, color);
  else RT_TRACE(text);
}

// Classes are tried before enums. An unknown name gives null, so a caller that sets the result as
// a variable defines the name with a null value rather than failing.
Value classNamed(const char* name) {
  if (rt::ClassInfo* c = rt::registry::findClass(name)) return Value(c);
  if (rt::EnumInfo* e = rt::registry::findEnum(name)) return Value(static_cast<rt::Object*>(e));
  return Value();
}

// A flag read by name from one of the engine's input lists; null for an unknown name.
Value listFlag(const Value& list, const std::string& name) {
  // Asking for the field first separates an unknown name from a false flag; the catch covers a
  // getter that throws.
  if (list.isNull() || !rt::reflect::hasField(list, name)) return Value();
  try {
    return rt::reflect::getProperty(list, name);
  } catch (const rt::Exception&) {
    return Value();
  }
}

// The active gamepad at that place of the manager's list; null when none.
Value gamepadAt(int32_t id) {
  // The id is a place among the gamepads active now, not a number belonging to the device: with
  // two active, 0 and 1 give a gamepad and 2 gives null.
  if (!pixie::PxG::gamepads || id < 0) return Value();
  std::vector<rt::Ref<pixie::PxGamepad>> active;
  pixie::PxG::gamepads->getActiveGamepads(active);
  return size_t(id) < active.size() ? Value(active[size_t(id)]) : Value();
}

int32_t gamepadInput(const std::string& name) {
  try {
    // The name is upper-cased first, so "a" and "A" ask for the same input. An answer that is no
    // number, or an exception on the way, becomes -1.
    Value id = rt::reflect::callMethod(classNamed("pixie.input.gamepad.PxGamepadInputID"), "fromString",
                                       args(Value(rt::StringTools::toUpperCase(name))));
    return id.isNumber() ? id.toInt() : -1;
  } catch (const rt::Exception&) {
    return -1;
  }
}

// A TideScript run that a Lua call makes (runTideCode, runTideFunction) is
// held to what is left of that call's watchdog budget as well as its own:
// the Lua watchdog cannot see code that runs outside Lua.
class WithinLuaCall {
 public:
  // Holds a reference to the script as it stands when the call begins, so the destructor restores
  // the same object even if the Lua script's `tidescript` changes meanwhile.
  explicit WithinLuaCall(const BravioLua& lua) : lua_(lua), tide_(lua.tidescript.objectAs<TideScript>()) {
    // The floor of one millisecond keeps a used-up budget above zero, because the lines below read
    // zero or less as "no limit set".
    const double left = std::max(lualink::Watchdog::remainingSeconds(), 1e-3);
    savedDefault_ = VUzirud::runSeconds;
    // The static default is lowered too, for a script that is first made during this call. With a
    // default of 2 s and 0.5 s left it becomes 0.5; with 5 s left it stays 2.
    VUzirud::runSeconds = savedDefault_ > 0 ? std::min(savedDefault_, left) : left;
    if (tide_ && tide_->interp) {
      saved_ = tide_->interp->maxSeconds;
      tide_->interp->maxSeconds = saved_ > 0 ? std::min(saved_, left) : left;
    }
  }
  // Being a destructor, this also runs when the script throws. Nested calls unwind in reverse
  // order, so each puts back the limits it found.
  ~WithinLuaCall() {
    VUzirud::runSeconds = savedDefault_;
    // `interp` is tested again because the script may have been destroyed during the call.
    if (tide_ && tide_->interp) tide_->interp->maxSeconds = saved_;
    // One made during the call keeps the usual budget for its later runs.
    else if (auto* made = lua_.tidescript.objectAs<TideScript>(); made && made->interp)
      made->interp->maxSeconds = savedDefault_;
  }
  // A copy would restore the saved limits a second time, possibly in the middle of another call.
  WithinLuaCall(const WithinLuaCall&) = delete;
  WithinLuaCall& operator=(const WithinLuaCall&) = delete;

 private:
  // Kept to look at `tidescript` once more at the end, so the Lua script must outlive this object.
  const BravioLua& lua_;
  rt::Ref<TideScript> tide_;
  double savedDefault_ = 0;
  double saved_ = 0;
};

}  // namespace

// The parent may be any value. When it isn't a `BravioLua`, `parentLua` stays null, but its name
// and folder are still read by reflection if it has them.
TideScript::TideScript(const Value& parent, const std::string& file, const Value& bring)
    : VUzirud(file, false, false) {
  // Has to be stored before `preset`, which reads it at its end and then clears it.
  varsToBring = bring;
  parentLua = rt::Ref<BravioLua>(parent.objectAs<BravioLua>());
  if (!parent.isNull()) {
    // A parent lacking one of these fields is accepted: what was read before the exception is kept
    // and the rest stays unset.
    try {
      Value name = rt::reflect::getProperty(parent, "scriptName");
      if (!name.isNull()) origin = name.toString();
      Value folder = rt::reflect::getProperty(parent, "modFolder");
      if (!folder.isNull()) modFolder = folder.toString();
    } catch (const rt::Exception&) {
    }
  }
  // A script with a file of its own reports under that file's path, replacing the name taken from
  // the parent.
  if (!scriptFile.empty()) {
    origin = scriptFile;
    // For "mods/foo/scripts/a" the parts begin with "mods" and "foo", so the folder is "foo". It
    // is taken just when "foo" is the current mod or a global one; otherwise `modFolder` keeps
    // what the parent gave, if anything.
    std::vector<std::string> parts = rt::StringTools::split(scriptFile, "/");
    if (parts.size() > 1 && parts[0] + "/" == "mods/") {
      const std::string& folder = parts[1];
      bool global = false;
      if (rt::Ref<rt::Array> mods = Mods::getGlobalMods())
        for (const Value& m : mods->items) global = global || (m.isString() && m.asString() == folder);
      if (folder == Mods::currentModDirectory || global) modFolder = folder;
    }
  }
  // Whom its code acts as is the host's fact, never a name its parent value
  // claims: the Lua script that made it, whatever file that script had it
  // load (another mod's among them), else the file the game loaded.
  if (parentLua) sandboxOrigin = parentLua->sandboxOrigin();
  else if (!scriptFile.empty()) sandboxOrigin = rt::PathGate::originOf(scriptFile);
  // The budget has to be joined before the holdings are set up, since they take their budget
  // pointer from the one joined here.
  if (interp) {
    interp->origin = sandboxOrigin;
    // Its values count with the rest of its mod's: that of the Lua script that made it, or its file's mod.
    if (parentLua && parentLua->lua) interp->budget.join(parentLua->lua->sharedBudget());
    else if (parentLua) interp->budget.join(ModBudgets::ofScript(parentLua->scriptName, true));
    else if (!scriptFile.empty()) interp->budget.join(ModBudgets::ofScript(scriptFile, true));
    else interp->budget.join(ModBudgets::ofScript(std::string(), false));
    // What the game keeps for the script counts with what its values hold.
    holdings_ = std::make_unique<ScriptHoldings>([](size_t bytes) { tidescriptBase::Interp::keptByHost(bytes); },
                                                 [this](const std::string& message) {
                                                   debugText(originName() + ": " + message);
                                                 });
    // The holdings draw on the same budget and the same time check as the evaluator, so memory
    // kept by the game and memory kept by script values add up to one total.
    holdings_->budget = interp->budget.budget();
    holdings_->outOfTime = &tidescriptBase::Interp::outOfTime;
    // A bare pointer: `holdings_` stays the owner, and the destructor has to clear both this and
    // `hostHeld`.
    interp->account = holdings_.get();
    interp->hostHeld = [h = holdings_.get()](size_t stopAt) { return h->measure(stopAt); };
  }
  // Stays in force to the end of the constructor, so both `preset` and the top-level code run
  // under this origin.
  rt::PathGate::Script running(sandboxOrigin);
  // Must come before `execute`, or top-level code would not find the names it uses.
  preset();
  execute();
}

// Script functions made in `preset` share the `self_` slot and can outlive this object. Emptying
// the slot tells them the script is gone, so they test for null instead of following a dangling
// pointer.
TideScript::~TideScript() {
  *self_ = nullptr;
  // The evaluator may outlive the script (a function of it still held): it
  // counts nothing for it any more.
  if (interp) {
    // Both lead into `holdings_`, which is freed with this object.
    interp->account = nullptr;
    interp->hostHeld = nullptr;
  }
}

// Fills the script's variables in layers: the base's, then the sandbox's file classes, the game's
// classes and functions, and last the values brought by the creator. The order matters where two
// layers use the same name, as the later `set` comes on top.
void TideScript::preset() {
  VUzirud::preset();
  // The base step can leave the script destroyed or inactive, and then nothing more is set.
  if (_destroyed || !active) return;
  // The file classes scripts get are the sandbox's confined forms.
  set("File", classNamed("kelvolua.ScriptFile"));
  set("FileSystem", classNamed("kelvolua.ScriptFileSystem"));

  // Pairs of the name a script sees and the registered class behind it. The two can differ:
  // `PxColor` leads to `kelvolua.CustomPxColor`.
  static const std::pair<const char*, const char*> classes[] = {
      {"PxG", "pixie.PxG"},
      {"PxMath", "pixie.math.PxMath"},
      {"PxSprite", "pixie.PxSprite"},
      {"PxCamera", "pixie.PxCamera"},
      {"KelvoCamera", "backend.KelvoCamera"},
      {"PxTimer", "pixie.util.PxTimer"},
      {"PxTween", "pixie.tweens.PxTween"},
      {"PxEase", "pixie.tweens.PxEase"},
      {"PxColor", "kelvolua.CustomPxColor"},
      {"Countdown", "backend.Countdown"},
      {"PlayState", "states.PlayState"},
      {"Paths", "backend.Paths"},
      {"Conductor", "backend.Conductor"},
      {"ClientPrefs", "backend.ClientPrefs"},
      {"Achievements", "backend.Achievements"},
      {"Character", "objects.Character"},
      {"Alphabet", "objects.Alphabet"},
      {"Note", "objects.Note"},
      {"CustomSubstate", "kelvolua.CustomSubstate"},
      {"PxRuntimeShader", "pixie.addons.display.PxRuntimeShader"},
      {"ShaderFilter", "prism.filters.ShaderFilter"},
      {"StringTools", "StringTools"},
      {"PxAnimate", "pxanimate.PxAnimate"},
  };
  for (const auto& [name, full] : classes) set(std::string(name), classNamed(full));

  // Closures copy this shared slot and not `this`, because a function they make may be kept by the
  // game or a Lua script after this script has ended.
  std::shared_ptr<TideScript*> self = self_;
  auto fn = [](auto body) { return Value(rt::fn(body)); };
  using namespace luaargs;

  set("setVar", fn([](rt::Args a) {
        Value v = at(a, 1);
        playState().variables->set(Value(text(a, 0)), v);
        ScriptHoldings::stored(v);  // counted against the script while the game keeps it
        return v;
      }));
  set("getVar", fn([](rt::Args a) {
        Value key(text(a, 0));
        auto& vars = *playState().variables;
        return vars.exists(key) ? vars.get(key) : Value();
      }));
  set("removeVar", fn([](rt::Args a) { return Value(playState().variables->remove(Value(text(a, 0)))); }));
  set("debugPrint", fn([](rt::Args a) {
        // A second argument that isn't a number, or is left out, gives white.
        playState().addTextToDebug(text(a, 0), at(a, 1).isNumber() ? at(a, 1).toInt() : kWhite);
        return Value();
      }));
  set("getModSetting", fn([self](rt::Args a) -> Value {
        // The folder named by the call wins over the script's own. With neither, including when
        // the script is already gone, the call prints a message and gives null.
        TideScript* me = *self;
        std::optional<std::string> folder;
        if (!at(a, 1).isNull()) folder = at(a, 1).toString();
        else if (me && me->modFolder) folder = me->modFolder;
        if (!folder) {
          playState().addTextToDebug("getModSetting: Argument #2 is null and script is not inside a packed Mod folder!", kRed);
          return Value();
        }
        return LuaUtils::getModSetting(text(a, 0), *folder);
      }));
  // The keyboard's own lists, as the Lua functions take them: a list read by
  // name through the keyboard answered no key name.
  auto keyboard = [&](const char* name, rt::Ref<pixie::PxBaseKeyList> pixie::PxKeyManager::*list) {
    set(std::string(name), fn([list](rt::Args a) {
          // The closure holds a pointer to member, not a list, so each call reads the keyboard
          // manager that exists at that moment.
          pixie::PxKeyManager* keys = pixie::PxG::keys.get();
          // An unknown key name gives null rather than false, as does a missing manager or list.
          return keys && keys->*list ? listFlag(Value(keys->*list), text(a, 0)) : Value();
        }));
  };
  keyboard("keyboardJustPressed", &pixie::PxKeyManager::justPressed);
  keyboard("keyboardPressed", &pixie::PxKeyManager::pressed);
  // Reads `justReleased`, so it answers for the moment a key is let go, not for a key that is
  // merely up.
  keyboard("keyboardReleased", &pixie::PxKeyManager::justReleased);
  auto anyGamepad = [&](const char* name, int32_t state) {
    set(std::string(name), fn([state](rt::Args a) {
          return Value(pixie::PxG::gamepads && pixie::PxG::gamepads->anyHasState(gamepadInput(text(a, 0)), state));
        }));
  };
  anyGamepad("anyGamepadJustPressed", 2);
  anyGamepad("anyGamepadPressed", 1);
  // This -1 is the state asked for and has nothing to do with the -1 `gamepadInput` gives for an
  // unknown name.
  anyGamepad("anyGamepadReleased", -1);
  auto analog = [&](const char* name, const char* axis) {
    set(std::string(name), fn([axis](rt::Args a) -> Value {
          Value pad = gamepadAt(integer(a, 0));
          if (pad.isNull()) return Value(0.0);
          try {
            Value mapping = rt::reflect::getProperty(pad, "mapping");
            // The second argument, true when left out, chooses between stick ids 19 and 20 of the
            // gamepad's mapping.
            Value stick = rt::reflect::callMethod(mapping, "getAnalogStick", args(Value(flag(a, 1, true) ? 19 : 20)));
            return rt::reflect::callMethod(pad, axis, args(stick));
          } catch (const rt::Exception&) {
            // A failed lookup reads like a stick at rest, the same answer as for no gamepad, so
            // scripts can use the result in arithmetic unchecked.
            return Value(0.0);
          }
        }));
  };
  analog("gamepadAnalogX", "getAnalogXAxisValue");
  analog("gamepadAnalogY", "getAnalogYAxisValue");
  auto button = [&](const char* name, const char* list) {
    set(std::string(name), fn([list](rt::Args a) {
          Value pad = gamepadAt(integer(a, 0));
          if (pad.isNull()) return Value(false);
          // Converted so that the answer is a boolean even for an unknown button, unlike the
          // keyboard functions, which pass the null on.
          return Value(listFlag(rt::reflect::getProperty(pad, list), text(a, 1)).toBool());
        }));
  };
  button("gamepadJustPressed", "justPressed");
  button("gamepadPressed", "pressed");
  button("gamepadReleased", "justReleased");
  auto control = [&](const char* name, const char* suffix, bool (Controls::*ask)(std::string_view)) {
    set(std::string(name), fn([suffix, ask](rt::Args a) -> Value {
          // Lower-cased so that "Left" and "left" are one key. For "Left", `keyJustPressed` reads
          // the property `NOTE_LEFT_P`, `keyPressed` reads `NOTE_LEFT` and `keyReleased` reads
          // `NOTE_LEFT_R`.
          std::string key = rt::StringTools::toLowerCase(text(a, 0));
          Controls* c = Controls::instance.get();
          if (!c) throw rt::NullReference();
          static const char* const notes[] = {"left", "down", "up", "right"};
          for (const char* n : notes)
            if (key == n)
              return rt::reflect::getProperty(Value(Controls::instance),
                                              "NOTE_" + rt::StringTools::toUpperCase(key) + suffix);
          // Names other than the four directions go to the `Controls` method itself, already in
          // lower case.
          return Value((c->*ask)(key));
        }));
  };
  control("keyJustPressed", "_P", &Controls::justPressed);
  control("keyPressed", "", &Controls::pressed);
  control("keyReleased", "_R", &Controls::justReleased);
  set("createGlobalCallback", fn([](rt::Args a) {
        std::string name = text(a, 0);
        Value f = at(a, 1);
        // The kind is tested before the cast, so a value that is no function yields a null pointer
        // and not a wrongly typed one.
        auto* body = f.isFunction() ? static_cast<rt::Function*>(f.asObject()) : nullptr;
        rt::Ref<rt::Function> callback(body);
        // Each of its own mod's Lua scripts gets it as its own: another mod's
        // function of that name stays as it is.
        for (const Value& entry : playState().scripts.luaArray->items)
          if (BravioLua* lua = entry.objectAs<BravioLua>();
              lua && lua->lua && !lua->closed && rt::PathGate::mayReach(lua->sandboxOrigin()))
            lua->addLocalCallback(name, callback);
        // The loop reaches just the scripts now in `luaArray`; this map keeps the function by name
        // apart from them.
        BravioLua::customFunctions->set(Value(name), f);
        return Value();
      }));
  set("createCallback", fn([self](rt::Args a) {
        TideScript* me = *self;
        std::string name = text(a, 0);
        BravioLua* lua = at(a, 2).objectAs<BravioLua>();
        // A Lua script passed as third argument comes first; without one the script's own parent
        // is used. A script loaded from a file with no parent must therefore pass one.
        if (!lua && me) lua = me->parentLua.get();
        if (!lua) {
          luaTrace("createCallback (" + name + "): 3rd argument is null");
          return Value();
        }
        // Tested against the origin of the code now running. A refusal is thrown to the calling
        // script, whereas a missing target above just prints a message.
        if (!rt::PathGate::mayReach(lua->sandboxOrigin()))
          throw rt::Exception("createCallback (" + name + "): " + lua->name() + " is a script of another mod");
        Value f = at(a, 1);
        lua->addLocalCallback(name, rt::Ref<rt::Function>(f.isFunction() ? static_cast<rt::Function*>(f.asObject()) : nullptr));
        return Value();
      }));
  set("addTideLibrary", fn([self](rt::Args a) {
        if (TideScript* me = *self) me->addTideLibrary(text(a, 0), text(a, 1));
        return Value();
      }));
  set("parentLua", Value(parentLua));
  set("this", Value(this));
  set("game", Value(pixie::PxG::get_state()));
  set("buildTarget", Value(LuaUtils::getBuildTarget()));
  set("customSubstate", Value(CustomSubstate::instance));
  set("customSubstateName", Value(CustomSubstate::name));
  set("Function_Stop", Value(LuaUtils::Function_Stop));
  set("Function_Continue", Value(LuaUtils::Function_Continue));
  set("Function_StopLua", Value(LuaUtils::Function_StopLua));
  set("Function_StopTideScript", Value(LuaUtils::Function_StopTideScript));
  set("Function_StopAll", Value(LuaUtils::Function_StopAll));
  // The state's own add, insert and remove, bound to the state of this moment.
  rt::Ref<pixie::PxState> state = pixie::PxG::get_state();
  // The closures hold this reference, so they keep acting on this state, and keep it alive, even
  // after the game has switched to another.
  Value stateValue(state);
  for (const char* op : {"add", "insert", "remove"}) {
    std::string method = op;
    set(method, fn([stateValue, method](rt::Args a) { return rt::reflect::callMethod(stateValue, method, a); }));
  }
  // A play state can exist without being the current state, so the pointers are compared; the
  // `addBehind...` functions are defined just when they are the same object.
  PlayState* play = PlayState::instance;
  if (play && static_cast<pixie::PxState*>(play) == state.get()) {
    Value playValue(state);
    for (const char* op : {"addBehindGF", "addBehindDad", "addBehindBF"}) {
      std::string method = op;
      set(method, fn([playValue, method](rt::Args a) { return rt::reflect::callMethod(playValue, method, a); }));
    }
    std::vector<std::string> exclusions;
    for (const Value& v : play->scripts.instancesExclude->items)
      if (v.isString()) exclusions.push_back(v.asString());
    setSpecialObject(playValue, false, exclusions);
  }
  if (!varsToBring.isNull()) {
    Value bring = varsToBring;
    for (const std::string& field : rt::reflect::fields(bring)) {
      std::string name = rt::StringTools::trim(field);
      Value v;
      // A field that can't be read still defines its name, with null, and the remaining fields go
      // on being set.
      try {
        v = rt::reflect::getField(bring, name);
      } catch (const rt::Exception&) {
      }
      set(name, v);
    }
    // Dropped once used, so the script doesn't keep the creator's values alive through this field.
    varsToBring = Value();
  }
}

// The name and package are joined with a dot: "PxMath" and "pixie.math" give "pixie.math.PxMath".
// An empty package leaves the name as it is.
void TideScript::addTideLibrary(const std::string& libName, const std::string& libPackage) {
  std::string full = libPackage.empty() ? libName : libPackage + "." + libName;
  try {
    // A class that isn't found sets the name to null without a message; just an exception is
    // reported.
    rt::ClassInfo* c = rt::Type::scriptClass(full);
    set(libName, c ? Value(c) : Value());
  } catch (const rt::Exception& e) {
    std::string line = firstLine(e.message());
    std::string from = origin.value_or(std::string());
    if (parentLua) {
      // `luaTrace` speaks through the script that called last, so the parent is made that script
      // first, or the line could appear under another one.
      BravioLua::lastCalledScript = parentLua;
      luaTrace(from + ": " + parentLua->lastCalledFunction + " - " + line);
    } else {
      debugText(from + " - " + line);
    }
  }
}

void TideScript::destroy() {
  // Cleared here because function objects may keep this script's parts in memory; letting go of
  // the parent stops it from holding the Lua script too.
  origin.reset();
  parentLua = nullptr;
  // An ended script is no script of its mod any more (a function of it may
  // still be held, its evaluator with it).
  if (interp) interp->budget.join(nullptr);
  VUzirud::destroy();
}

// Gives a result just for a call that succeeded. No name, an unknown function and a failed call
// all give null, the last two after their message, so callers need no error report of their own.
rt::Ref<CallResult> TideScript::executeCode(const std::optional<std::string>& funcToRun, rt::Args args) {
  if (!funcToRun) return nullptr;
  std::string from = origin.value_or(std::string());
  if (!exists(*funcToRun)) {
    luaTrace(from + " - No TideScript function named: " + *funcToRun);
    return nullptr;
  }
  rt::Ref<CallResult> r = call(*funcToRun, args);
  if (r->succeeded) return r;
  if (tidekit::VUzirudException* e = r->firstException()) {
    if (parentLua) luaTrace(from + ": " + parentLua->lastCalledFunction + " - " + e->toString());
    else debugText(from + " - " + e->toString());
  }
  return nullptr;
}

// Unlike `executeCode`, hands back a failed result as it is and prints nothing: the caller has to
// check `succeeded` and report the exception.
rt::Ref<CallResult> TideScript::executeFunction(const std::optional<std::string>& funcToRun, rt::Args args) {
  if (!funcToRun) return nullptr;
  return call(*funcToRun, args);
}

// Makes an empty script at most once for each Lua script; a later call leaves the existing one and
// its variables alone.
void TideScript::initTideModule(BravioLua& lua) {
  if (!lua.tidescript.isNull()) return;
  RT_TRACE("initializing tide interp for: " + lua.scriptName);
  lua.tidescript = Value(rt::make<TideScript>(Value(&lua)));
}

// On first use the code goes to the constructor, which runs it with `bring` already set. Later
// calls run it in the existing script, so variables from earlier code are still there, and `bring`
// is not applied again.
void TideScript::initTideModuleCode(BravioLua& lua, const std::string& code, const Value& bring) {
  TideScript* existing = lua.tidescript.objectAs<TideScript>();
  if (!existing) {
    RT_TRACE("initializing tide interp for: " + lua.scriptName);
    auto made = rt::make<TideScript>(Value(&lua), code, bring);
    lua.tidescript = Value(made);
    // A failure of the creating text is shown as a later one is: silence
    // here would leave a mod author guessing.
    if (made->parsingException)
      debugText("ERROR ON LOADING (" + made->origin.value_or(std::string()) + "): " + made->parsingException->get_message());
    return;
  }
  // Parse errors are left in `parsingException` and not thrown here, so the field has to be read
  // after the run.
  existing->doString(code);
  if (existing->parsingException)
    debugText("ERROR ON LOADING (" + existing->origin.value_or(std::string()) + "): " +
              existing->parsingException->get_message());
}

void TideScript::implement(BravioLua& lua) {
  using namespace luaargs;
  // The callbacks keep this bare pointer. They are registered as local to the same Lua script and
  // must not outlive it.
  BravioLua* owner = &lua;
  // lua runTideCode: Runs TideScript code in the Lua script's own TideScript script (made on first use); calls a
  //   function of it by name with a list of arguments; gives its answer.
  lua.addLocalCallback("runTideCode", rt::fn([owner](rt::Args a) -> Value {
    // Comes before the script is made or run, because the code's top level already uses up time.
    WithinLuaCall held(*owner);
    initTideModuleCode(*owner, text(a, 0), at(a, 1));
    auto* tide = owner->tidescript.objectAs<TideScript>();
    if (!tide) return Value();
    std::optional<std::string> func;
    if (!at(a, 2).isNull()) func = at(a, 2).toString();
    rt::Ref<CallResult> r = tide->executeCode(func, listItems(at(a, 3)));
    // No result to give: when no function was named, this is the value the code itself returned.
    // The same path is taken after `executeCode` has reported an error.
    if (!r) return tide->returnValue;
    if (r->succeeded) {
      const Value& v = r->returnValue;
      // Null, booleans, numbers, strings and lists pass to Lua; other results, such as a sprite or
      // a function, become null.
      return v.isNull() || v.isBool() || v.isNumber() || v.isString() || v.isArray() ? v : Value();
    }
    return Value();
  }));
  // lua runTideFunction: Calls a function of the Lua script's own TideScript script with a list of arguments; gives its
  //   answer.
  lua.addLocalCallback("runTideFunction", rt::fn([owner](rt::Args a) -> Value {
    WithinLuaCall held(*owner);
    auto* tide = owner->tidescript.objectAs<TideScript>();
    std::optional<std::string> func;
    if (!at(a, 0).isNull()) func = at(a, 0).toString();
    rt::Ref<CallResult> r = tide ? tide->executeFunction(func, listItems(at(a, 1))) : nullptr;
    // Reached when no function name was given or when no TideScript script exists yet, as this
    // call doesn't create one.
    if (!r) throw rt::NullReference();
    // Returned unfiltered, unlike the answer of `runTideCode`.
    if (r->succeeded) return r->returnValue;
    if (tidekit::VUzirudException* e = r->firstException())
      luaTrace("ERROR (" + tide->origin.value_or(std::string()) + ": " + r->calledFunction + ") - " +
               firstLine(e->get_message()));
    return Value();
  }));
  // lua addTideLibrary: Names a class (its name, then its package) for the TideScript scripts, as an import would.
  lua.addLocalCallback("addTideLibrary", rt::fn([owner](rt::Args a) -> Value {
    std::string pkg = text(a, 1);
    std::string cls = text(a, 0);
    std::string full = pkg.empty() ? cls : pkg + "." + cls;
    Value found;
    if (rt::ClassInfo* c = rt::Type::scriptClass(full)) found = Value(c);
    else if (rt::EnumInfo* e = rt::Type::scriptEnum(full)) found = Value(static_cast<rt::Object*>(e));
    // An unknown name changes nothing and prints nothing.
    if (found.isNull()) return Value();
    // Stored in the variables shared by TideScript scripts, then set directly below in the Lua
    // script's own one, if it has been made already.
    tidekit::VUzirudTypedGlobalMap::set(VUzirud::globalVariables, Value(cls), found);
    if (auto* tide = owner->tidescript.objectAs<TideScript>()) {
      try {
        tide->set(cls, found);
      } catch (const rt::Exception& e) {
        luaTrace(tide->origin.value_or(std::string()) + ":" + owner->lastCalledFunction + " - " + e.message());
      }
    }
    return Value();
  }));
}

// The hooks are static, so one call covers the scripts made afterwards, whichever Lua script or
// file they come from.
void TideScript::install() {
  ScriptSandbox::install();
  rt::Type::scriptMayResolve = [](std::string_view name) { return ScriptSandbox::mayUseClass(name); };
  VUzirud::mayReadFile = [](std::string_view path) { return ScriptSandbox::mayRead(path); };
  // The reader must give text or throw, so a refusal or failed read becomes an exception carrying
  // the sandbox's reason.
  VUzirud::readSource = [](const std::string& path) {
    std::string why;
    if (std::optional<std::string> text = ScriptSandbox::readFile(path, &why)) return std::move(*text);
    throw rt::Exception(why);
  };
}

RT_REFLECT(TideScript, "kelvolua.TideScript") {
  // `modFolder` can be changed by scripts, but `sandboxOrigin` is read-only, since it decides whom
  // the code acts as; when unset it reads as an empty string.
  c.field("modFolder", &TideScript::modFolder)
      .readonly("sandboxOrigin", [](TideScript& s) { return s.sandboxOrigin ? *s.sandboxOrigin : std::string(); })
      .property("parentLua", &TideScript::parentLua, nullptr,
                [](TideScript& s, const Value& v) { s.parentLua = rt::Ref<BravioLua>(v.objectAs<BravioLua>()); })
      .field("origin", &TideScript::origin)
      .field("varsToBring", &TideScript::varsToBring)
      .method("executeCode",
              [](TideScript& s, std::optional<std::string> f, std::optional<Value> args) {
                // Arguments left out, or not given as a list, count as an empty list.
                return s.executeCode(f, listItems(args.value_or(Value())));
              })
      .method("executeFunction",
              [](TideScript& s, std::optional<std::string> f, std::optional<Value> args) {
                return s.executeFunction(f, listItems(args.value_or(Value())));
              })
      .staticMethod("implement", &luaapi::implementOn<TideScript>)
      .staticMethod("initTideModule",
                    [](BravioLua* lua) {
                      // A null Lua script is ignored, because the function behind this takes a
                      // reference.
                      if (lua) TideScript::initTideModule(*lua);
                    })
      .staticMethod("initTideModuleCode",
                    [](BravioLua* lua, std::string code, Value bring) {
                      if (lua) TideScript::initTideModuleCode(*lua, code, bring);
                    },
                    {Value()})
      .constructor<Value, std::string, Value>({Value(), Value(std::string()), Value()});
}

}  // namespace game

#include "source/kelvolua/BravioLua.h"

#include "source/kelvolua/CustomSubstate.h"
#include "source/kelvolua/TideScript.h"

#include <lua.hpp>

#include <cstdint>
#include <cstring>
#include <filesystem>

#include "keel/Application.h"
#include "keel/Window.h"
#include "lualink/Convert.h"
#include "lualink/Finalisers.h"
#include "lualink/LuaNative.h"
#include "lualink/Lua_helper.h"
#include "lualink/Watchdog.h"
#include "pixie/PxG.h"
#include "pixie/sound/PxSound.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "runtime/Constructing.h"
#include "runtime/NonNullFields.h"
#include "runtime/Array.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Reflect.h"
#include "runtime/fs/File.h"
#include "runtime/fs/FileSystem.h"
#include "runtime/fs/PathGate.h"
#include "runtime/sys/Log.h"
#include "runtime/text/StringTools.h"
#include "source/backend/Achievements.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Conductor.h"
#include "source/backend/CoolUtil.h"
#include "source/backend/Difficulty.h"
#include "source/backend/DiscordClient.h"
#include "source/backend/ModBudgets.h"
#include "source/backend/Mods.h"
#include "source/backend/Paths.h"
#include "source/backend/SaveVariables.h"
#include "source/backend/WeekData.h"
#include "source/kelvolua/CallbackHandler.h"
#include "source/kelvolua/GameLink.h"
#include "source/kelvolua/LuaSandbox.h"
#include "source/kelvolua/LuaUtils.h"
#include "source/kelvolua/ScriptFunctions.h"
#include "source/backend/ScriptMessages.h"
#include "source/kelvolua/ScriptSandbox.h"
#include "source/states/ShaderSources.h"
#include "source/kelvolua/SpriteFunctions.h"
#include "source/kelvolua/TweenFunctions.h"
#include "source/kelvolua/SoundFunctions.h"
#include "source/kelvolua/GameStateFunctions.h"
#include "source/kelvolua/ReflectionFunctions.h"
#include "source/kelvolua/TextFunctions.h"
#include "source/kelvolua/ExtraFunctions.h"
#include "source/kelvolua/ShaderFunctions.h"
#include "source/kelvolua/DeprecatedFunctions.h"
#include "source/kelvolua/PxAnimateFunctions.h"

namespace game {

using lualink::Convert;
using rt::Value;

rt::Ref<rt::StringMap>& BravioLua::customFunctions = ScriptHost::customFunctions();
rt::Ref<BravioLua> BravioLua::lastCalledScript;

namespace {

constexpr int32_t kRed = ScriptMessages::RED;

// An entry of a list by index, null outside it.
Value entry(const rt::Ref<rt::Array>& list, const Value& index) {
  if (!list || !index.isNumber()) return Value();
  int32_t i = index.toInt();
  return i >= 0 && size_t(i) < list->size() ? list->items[size_t(i)] : Value();
}

Value songField(const Value& song, const char* name) { return song.isNull() ? Value() : rt::reflect::getProperty(song, name); }

uint64_t word(std::string_view s, size_t at) noexcept {
  uint64_t w;
  std::memcpy(&w, s.data() + at, sizeof w);
  return w;
}

// Text equality in place: callback names are short, a library call costs
// more than the compare. Eight bytes at a time, the last word overlapping
// the one before it.
bool sameText(std::string_view a, std::string_view b) noexcept {
  const size_t n = a.size();
  if (n != b.size()) return false;
  if (n < sizeof(uint64_t)) {
    for (size_t i = 0; i < n; ++i)
      if (a[i] != b[i]) return false;
    return true;
  }
  for (size_t i = 0; i + sizeof(uint64_t) < n; i += sizeof(uint64_t))
    if (word(a, i) != word(b, i)) return false;
  return word(a, n - sizeof(uint64_t)) == word(b, n - sizeof(uint64_t));
}

std::string pathOf(const Value& v) { return v.isNull() ? std::string() : Paths::formatToSongPath(v.toString()); }

}  // namespace

BravioLua::BravioLua(const std::string& script) : ScriptHost(Language::Lua, script), given_(script) {
  // Handles to this object made while it is filled must not end it before
  // its maker holds one.
  rt::Constructing borrow(*this);
  CallbackHandler::install();
  ScriptSandbox::install();
  lua = lualink::LuaState::open();
  scriptName = rt::StringTools::trim(script);
  bool isFile = !script.empty() && rt::FileSystem::exists(script) && !rt::FileSystem::isDirectory(script);
  shownName_ = isFile ? script : "unknown";
  if (isFile) sandboxOrigin_ = rt::PathGate::originOf(script);
  if (!lua) {
    RT_TRACE("No memory for a Lua state: " + shownName_);
    return;
  }
  lua->owner = this;
  lua->origin = sandboxOrigin_;
  // Its memory and time count with the rest of its mod's.
  lua->joinBudget(ModBudgets::ofScript(script, isFile));
  holdings_ = std::make_unique<ScriptHoldings>([this](size_t) { countHoldings(); },
                                               [this](const std::string& message) {
                                                 const std::string text = shownName_ + ": " + message;
                                                 ScriptMessages::log(shownName_, text);
                                                 luaTrace(text, true, false, kRed);
                                               });
  holdings_->budget = lua->budget();
  holdings_->outOfTime = &lualink::Watchdog::outOfTime;
  lua->account = holdings_.get();
  lua->recountHost = [h = holdings_.get()] { return h->measure(); };
  lua_State* L = lua->get();
  LuaSandbox::open(L, isFile ? std::filesystem::path(script).parent_path().generic_string() : std::string());
  lualink::Watchdog::attach(L);

  std::vector<std::string> parts = rt::StringTools::split(scriptName, "/");
  if (parts.size() > 1 && parts[0] + "/" == "mods/") {
    std::vector<std::string> globals = Mods::globalModNames();
    if (parts[1] == Mods::currentModDirectory || std::find(globals.begin(), globals.end(), parts[1]) != globals.end())
      modFolder = parts[1];
  }

  setGlobals(script);
  // The functions scripts made for every later script: a script gets those
  // of its own mod (and of the base game's scripts) only, each as its own.
  for (const auto& [key, fn] : customFunctions->entries())
    if (fn.isFunction() && rt::PathGate::reaches(sandboxOrigin_ ? sandboxOrigin_ : rt::PathGate::none(), fn.asFunction()->origin()))
      addLocalCallback(key.toString(), rt::Ref<rt::Function>(fn.asFunction()));
  registerCore();
  DiscordClient::addLuaCallbacks(Value(this));
  Achievements::addLuaCallbacks(Value(this));
}

void BravioLua::registerHost() {
  CallbackHandler::install();
  ModBudgets::install();
  registerFactory(Language::Lua, [](const std::string& path) -> rt::Ref<ScriptHost> { return rt::make<BravioLua>(path); });
}

rt::Ref<BravioLua> BravioLua::open(const std::string& script) {
  auto s = rt::make<BravioLua>(script);
  if (!s->start()) s->invoke("onCreate");
  return s;
}

std::optional<std::string> BravioLua::start() {
  if (!lua) return "No Lua state for " + shownName_;
  try {
    if (std::optional<std::string> failed = load(given_)) return failed;
  } catch (const std::exception& e) {
    std::string text = std::string("Error on lua script! ") + shownName_ + ": " + e.what();
    RT_TRACE(text);
    return text;
  }
  RT_TRACE("lua file loaded succesfully:" + shownName_);
  return std::nullopt;
}

bool BravioLua::defines(std::string_view name) {
  if (!lua || get_closed()) return false;
  lua_State* L = lua->get();
  lua_pushlstring(L, name.data(), name.size());
  lua_rawget(L, LUA_GLOBALSINDEX);
  bool known = !lua_isnil(L, -1);
  lua_pop(L, 1);
  return known;
}

ScriptCall BravioLua::call(std::string_view func, rt::Args args) { return {true, invoke(func, args), {}}; }

BravioLua::~BravioLua() { stop(); }

lua_State* BravioLua::state() const noexcept { return lua ? lua->get() : nullptr; }

std::optional<std::string> BravioLua::load(const std::string& given) {
  lua_State* L = lua->get();
  int status = 0;
  std::string source;
  std::string chunk;
  bool isFile = shownName_ != "unknown";
  if (isFile) {
    std::string why;
    if (std::optional<std::string> text = ScriptSandbox::readFile(given, &why)) {
      source = std::move(*text);
      chunk = "@" + given;
    } else {
      lua_pushstring(L, why.c_str());
      status = LUA_ERRFILE;
    }
  } else {
    source = given;
    chunk = given;
  }
  if (status == 0) {
    rt::PathGate::Script running(sandboxOrigin_);
    lualink::Watchdog::Scope scope(*lua);
    status = luaL_loadbufferx(L, source.data(), source.size(), chunk.c_str(), "t");
    if (status == 0) status = lua_pcall(L, 0, LUA_MULTRET, 0);
    if (status == 0 && lua->finalisersPending && lualink::Finalisers::runPending(*lua)) {
      lua_settop(L, 0);
      lua_pushstring(L, ("a finaliser " + lualink::Watchdog::messageFor(*lua)).c_str());
      status = LUA_ERRRUN;
    }
  }
  if (status != 0) {
    std::optional<std::string> text = lualink::LuaNative::stack_text(L, 1);
    lua_settop(L, 0);
    if (text) {
      ScriptMessages::loadFailed(shownName_, *text);
      lua->owner = nullptr;
      lua->account = nullptr;
      lua->recountHost = nullptr;
      lua->close();
      lua = nullptr;
      return text;
    }
  }
  lua_settop(L, 0);
  return std::nullopt;
}

void BravioLua::setGlobals(const std::string& given) {
  const char* PS = "states.PlayState";
  Value song = GameLink::staticField(PS, "SONG");
  rt::Ref<SaveVariables> data = ClientPrefs::data ? ClientPrefs::data : rt::make<SaveVariables>();
  auto game = [](const char* name) { return GameLink::field(name); };

  set("Function_StopLua", Value(LuaUtils::Function_StopLua));
  set("Function_StopTideScript", Value(LuaUtils::Function_StopTideScript));
  set("Function_StopAll", Value(LuaUtils::Function_StopAll));
  set("Function_Stop", Value(LuaUtils::Function_Stop));
  set("Function_Continue", Value(LuaUtils::Function_Continue));
  set("luaDebugMode", Value(false));
  set("luaDeprecatedWarnings", Value(true));
  set("inChartEditor", Value(false));

  set("curBpm", Value(Conductor::get_bpm()));
  set("bpm", songField(song, "bpm"));
  set("scrollSpeed", songField(song, "speed"));
  set("crochet", Value(Conductor::crochet));
  set("stepCrochet", Value(Conductor::stepCrochet));
  pixie::PxSound* music = pixie::PxG::sound ? pixie::PxG::sound->music.get() : nullptr;
  set("songLength", Value(music ? music->get_length() : 0.0));
  set("songName", songField(song, "song"));
  set("songPath", Value(pathOf(songField(song, "song"))));
  set("startedCountdown", Value(false));
  set("curStage", songField(song, "stage"));

  set("isStoryMode", GameLink::staticField(PS, "isStoryMode"));
  Value difficulty = GameLink::staticField(PS, "storyDifficulty");
  set("difficulty", difficulty);
  Value difficultyName = entry(Difficulty::list, difficulty);
  set("difficultyName", difficultyName);
  set("difficultyPath", difficultyName.isNull() ? Value() : Value(pathOf(difficultyName)));
  Value week = GameLink::staticField(PS, "storyWeek");
  set("weekRaw", week);
  set("week", entry(WeekData::weeksList, week));
  set("seenCutscene", GameLink::staticField(PS, "seenCutscene"));
  set("hasVocals", songField(song, "needsVoices"));

  for (const char* n : {"cameraX", "cameraY"}) set(n, Value(0));
  set("screenWidth", Value(pixie::PxG::width));
  set("screenHeight", Value(pixie::PxG::height));
  for (const char* n : {"curSection", "curBeat", "curStep", "curDecBeat", "curDecStep"}) set(n, Value(0));
  for (const char* n : {"score", "misses", "hits", "combo", "rating"}) set(n, Value(0));
  set("ratingName", Value(""));
  set("ratingFC", Value(""));
  Value version = GameLink::staticField("states.MainMenuState", "zestraVersion");
  set("version", Value(rt::StringTools::trim(version.isNull() ? std::string("0.1") : version.toString())));

  for (const char* n : {"inGameOver", "mustHitSection", "altAnim", "gfSection"}) set(n, Value(false));
  // Globals that copy a field of the play state.
  static const std::pair<const char*, const char*> fromGame[] = {
      {"healthGainMult", "healthGain"},   {"healthLossMult", "healthLoss"},
      {"playbackRate", "playbackRate"},   {"guitarHeroSustains", "guitarHeroSustains"},
      {"instakillOnMiss", "instakillOnMiss"}, {"botPlay", "cpuControlled"},
      {"practice", "practiceMode"},       {"defaultDaruverodX", "BF_X"},
      {"defaultDaruverodY", "BF_Y"},      {"defaultOpponentX", "DAD_X"},
      {"defaultOpponentY", "DAD_Y"},      {"defaultPartnerX", "GF_X"},
      {"defaultPartnerY", "GF_Y"}};
  for (const auto& [global, field] : fromGame) set(global, game(field));
  for (int i = 0; i < 4; ++i) {
    std::string d = std::to_string(i);
    for (const char* n : {"defaultPlayerStrumX", "defaultPlayerStrumY", "defaultOpponentStrumX", "defaultOpponentStrumY"})
      set(n + d, Value(0));
  }
  set("daruverodName", songField(song, "player1"));
  set("dadName", songField(song, "player2"));
  set("gfName", songField(song, "gfVersion"));

  set("downscroll", Value(data->downScroll));
  set("middlescroll", Value(data->middleScroll));
  set("framerate", Value(data->framerate));
  set("ghostTapping", Value(data->ghostTapping));
  set("hideHud", Value(data->hideHud));
  set("timeBarType", Value(data->timeBarType));
  set("scoreZoom", Value(data->scoreZoom));
  set("cameraZoomOnBeat", Value(data->camZooms));
  set("flashingLights", Value(data->flashing));
  set("noteOffset", Value(data->noteOffset));
  set("healthBarAlpha", Value(data->healthBarAlpha));
  set("noResetButton", Value(data->noReset));
  set("lowQuality", Value(data->lowQuality));
  set("shadersEnabled", Value(data->shaders));
  set("scriptName", Value(given));
  set("currentModDirectory", Value(Mods::currentModDirectory));
  set("noteSkin", Value(data->noteSkin));
  set("noteSkinPostfix", GameLink::callStatic("objects.Note", "getNoteSkinPostfix"));
  set("splashSkin", Value(data->splashSkin));
  set("splashSkinPostfix", GameLink::callStatic("objects.NoteSplash", "getSplashSkinPostfix"));
  set("splashAlpha", Value(data->splashAlpha));
  set("buildTarget", Value(LuaUtils::getBuildTarget()));
}

void BravioLua::registerCore() {
  ScriptFunctions::implement(*this);
  SpriteFunctions::implement(*this);
  TweenFunctions::implement(*this);
  SoundFunctions::implement(*this);
  GameStateFunctions::implement(*this);
  ReflectionFunctions::implement(*this);
  TextFunctions::implement(*this);
  ExtraFunctions::implement(*this);
  ShaderFunctions::implement(*this);
  DeprecatedFunctions::implement(*this);
  PxAnimateFunctions::implement(*this);
  TideScript::implement(*this);
  CustomSubstate::implement(*this);

  // lua getModSetting: Gives a setting's value from the mod's `data/settings.json` (as the player set it), of the
  //   script's own mod or the one named.
  addLocalCallback("getModSetting", rt::fn([this](rt::Args a) -> Value {
    Value key = a.size() > 0 ? a[0] : Value();
    Value mod = a.size() > 1 ? a[1] : Value();
    if (mod.isNull() && !modFolder) {
      luaTrace("getModSetting: Argument #2 is null and script is not inside a packed Mod folder!", false, false, kRed);
      return Value();
    }
    return LuaUtils::getModSetting(key.toString(), mod.isNull() ? *modFolder : mod.toString());
  }, "getModSetting"));
  // lua debugPrint: Shows a line on the screen for a while, in a colour by name or hex text (white).
  addCallback("debugPrint", rt::fn([](rt::Args a) -> Value {
    std::string text = a.size() > 0 && !a[0].isNull() ? a[0].toString() : std::string();
    std::string color = a.size() > 1 && !a[1].isNull() ? a[1].toString() : std::string("WHITE");
    ScriptMessages::show(text, CoolUtil::colorFromString(color));
    return Value();
  }, "debugPrint"));
  // lua close: Stops the script after this call: the game calls none of its functions again.
  addLocalCallback("close", rt::fn([this](rt::Args) -> Value {
    closed = true;
    RT_TRACE("Closing script " + shownName_);
    return Value(closed);
  }, "close"));
}

rt::Value BravioLua::invoke(std::string_view func, rt::Args args) {
  if (get_closed()) return LuaUtils::continueValue();
  // Kept for the script functions that ask which call runs; most calls repeat the last one's.
  if (!sameText(lastCalledFunction, func)) lastCalledFunction = func;
  if (lastCalledScript.get() != this) lastCalledScript = this;
  if (!lua) return LuaUtils::continueValue();
  rt::Ref<lualink::LuaState> keep = lua;
  // Its mod's scripts took their share of the frame time: it runs no more.
  if (keep->exceeded() != lualink::LuaState::Limit::None) {
    stopForLimit(func, *keep);
    return LuaUtils::continueValue();
  }
  lua_State* L = keep->get();
  try {
    int top = lua_gettop(L);
    lua_pushlstring(L, func.data(), func.size());
    lua_rawget(L, LUA_GLOBALSINDEX);
    int type = lua_type(L, -1);
    if (type != LUA_TFUNCTION) {
      lua_settop(L, top);
      if (type > LUA_TNIL)
        luaTrace("ERROR (" + std::string(func) + "): attempt to call a " + LuaUtils::typeToString(type) + " value", false, false,
                 kRed);
      return LuaUtils::continueValue();
    }
    // Pushes past the room asked for write beyond the stack, and a call made
    // from deep inside nested callbacks may find little room: it is asked
    // for on every call, whatever the number of arguments.
    if (!lua_checkstack(L, int(args.size()) + 2)) {
      lua_settop(L, top);
      return LuaUtils::continueValue();
    }
    for (const Value& a : args) {
      if (a.isFloat()) lua_pushnumber(L, a.asFloat());  // the callbacks' usual argument, pushed in place
      else if (!Convert::toLua(L, a)) lua_pushnil(L);
    }
    Value result;
    std::optional<std::string> error;  // built only when the call failed
    bool stopped = false;
    {
      rt::PathGate::Script running(sandboxOrigin_);
      lualink::Watchdog::Scope scope(*keep);
      int status = lua_pcall(L, int(args.size()), 1, 0);
      if (status != 0) {
        // From the state kept for the call: a script that stopped itself
        // meanwhile (removeLuaScript of its own file) has no state of its own.
        error = errorText(*keep, status);
        stopped = scope.stopped();
      } else if (lua_type(L, -1) != LUA_TNIL) {  // most callbacks answer nothing
        result = Convert::fromLua(L, -1);
      }
      lua_settop(L, top);
      // What the collector queued runs in this call's frame and budget.
      if (keep->finalisersPending && lualink::Finalisers::runPending(*keep)) stopped = true;
    }
    // A limit met during the call (memory, or its share of the frame time) stops the script too.
    if (keep->exceeded() != lualink::LuaState::Limit::None) stopped = true;
    if (lualink::LuaNative::hasPendingException())
      if (std::exception_ptr pending = lualink::LuaNative::takePendingException()) std::rethrow_exception(pending);
    if (stopped) {
      stopForLimit(func, *keep);
      return LuaUtils::continueValue();
    }
    if (error && !error->empty()) {
      reportError(func, *error);
      return LuaUtils::continueValue();
    }
    if (closed) stop();
    if (!result.isNull()) return result;
    static const Value& continueMarker = LuaUtils::continueValue();
    return continueMarker;
  } catch (const std::exception& e) {
    ScriptMessages::log(shownName_, "ERROR (" + std::string(func) + "): " + e.what());
    return LuaUtils::continueValue();
  }
}

void BravioLua::stopForLimit(std::string_view func, const lualink::LuaState& state) {
  std::string text =
      "Script " + shownName_ + " was stopped: " + std::string(func) + " " + lualink::Watchdog::messageFor(state);
  // Where it was caught: the line of the script, or of the file it required.
  if (const auto at = lualink::Watchdog::stoppedAt(state); at.line > 0) {
    const bool own = at.chunk == shownName_ || (!at.chunk.empty() && at.chunk.front() == '[');
    text += " (" + (own ? "line " : at.chunk + ":") + std::to_string(at.line) + ")";
  }
  ScriptMessages::log(shownName_, text);
  luaTrace(text, true, false, kRed);
  stop();
}

void BravioLua::reportError(std::string_view func, const std::string& message) {
  std::string text = "ERROR (" + std::string(func) + "): " + message;
  // A function that fails in every frame (onUpdate, say) fails the same way
  // each time. Each error is told once, on screen (where the script's author
  // looks) and in the log, whatever the script's debug switch says; in debug
  // mode the screen shows every repeat as well. A script that keeps failing
  // in new ways is told of its first few dozen.
  constexpr size_t kTold = 48;
  if (toldErrors_.size() < kTold && toldErrors_.insert(text).second) {
    ScriptMessages::log(shownName_, text);
    luaTrace(text, true, false, kRed);
    return;
  }
  luaTrace(text, false, false, kRed);
}

void BravioLua::set(std::string_view variable, const rt::Value& data) {
  if (!lua) return;
  lua_State* L = lua->get();
  lua_pushlstring(L, variable.data(), variable.size());
  if (!Convert::toLua(L, data)) lua_pushnil(L);
  lua_rawset(L, LUA_GLOBALSINDEX);
}

void BravioLua::countHoldings() {
  if (!lua || !holdings_) return;
  size_t held = holdings_->bytes();
  // What the state may hold with the game's share: its own limit, and the
  // room the rest of its mod leaves it.
  auto room = [&] {
    const size_t limit = lualink::LuaState::memoryLimit > 0 ? lualink::LuaState::memoryLimit : SIZE_MAX;
    const rt::ModBudget* b = lua->budget();
    if (!b || rt::ModBudget::memoryLimit == 0) return limit;
    const size_t mine = lua->memoryUsed() + lua->hostBytes(), others = b->used() > mine ? b->used() - mine : 0;
    return std::min(limit, others < rt::ModBudget::memoryLimit ? rt::ModBudget::memoryLimit - others : 0);
  };
  size_t own = lua->memoryUsed();
  if (const size_t r = room(); r != SIZE_MAX && own + held > r) {
    // Near the limit the figures are made exact: the state's garbage
    // collected (its collector does not know of the game's share) and what
    // the game keeps measured, as the bound may count what is gone.
    lua_gc(lua->get(), LUA_GCCOLLECT, 0);
    own = lua->memoryUsed();
    const size_t left = room();
    held = holdings_->measure(left > own ? left - own : 0);
  }
  lua->setHostBytes(held);
}

void BravioLua::release() {
  closed = true;
  if (!lua) return;
  lua->owner = nullptr;
  lua->account = nullptr;
  lua->recountHost = nullptr;
  lua->close();
  lua = nullptr;
  if (!tidescript.isNull()) {
    if (auto* t = tidescript.objectAs<TideScript>()) t->destroy();
    tidescript = Value();
  }
}

bool BravioLua::getBool(const std::string& variable) {
  BravioLua* last = lastCalledScript.get();
  if (!last || !last->lua) return false;
  lua_State* L = last->lua->get();
  lua_pushlstring(L, variable.data(), variable.size());
  lua_rawget(L, LUA_GLOBALSINDEX);
  Value v = Convert::fromLua(L, -1);
  lua_pop(L, 1);
  return v.toString() == "true";
}

std::string BravioLua::getErrorMessage(int32_t status) {
  // Asked by name, the state may hold nothing of the running call: taking a
  // value then would wreck the stack under the code that runs.
  if (!lua || lua_gettop(lua->get()) == 0) return lualink::Watchdog::statusText(status);
  return errorText(*lua, status);
}

std::string BravioLua::errorText(lualink::LuaState& state, int32_t status) {
  lua_State* L = state.get();
  std::optional<std::string> text = lualink::LuaNative::stack_text(L, -1);
  lua_pop(L, 1);
  if (text) {
    std::string t = rt::StringTools::trim(*text);
    if (!t.empty()) return t;
  }
  return lualink::Watchdog::statusText(status);
}

void BravioLua::luaTrace(const std::string& text, bool ignoreCheck, bool deprecated, int32_t color) {
  if (!ignoreCheck && !getBool("luaDebugMode")) return;
  if (deprecated && !getBool("luaDeprecatedWarnings")) return;
  ScriptMessages::show(text, color);
}

std::optional<std::string> BravioLua::findScript(const std::string& scriptFile, const std::string& ext) {
  std::string name = scriptFile;
  if (!rt::StringTools::endsWith(name, ext)) name += ext;
  // A script's name that starts at the root or climbs out finds only what
  // the script may read: no file outside the game is found (or told of).
  const bool judged = rt::PathGate::scriptRunning() && !Paths::isConfinedKey(name);
  auto found = [judged](const std::string& path) {
    return rt::FileSystem::exists(path) && (!judged || rt::PathGate::allows(path));
  };
  if (found(name)) return name;
  std::string mod = Paths::modFolders(name);
  if (found(mod)) return mod;
  std::string base = "assets/shared/" + name;
  if (found(base)) return base;
  return std::nullopt;
}

bool BravioLua::initLuaShader(const std::string& name, int32_t) {
  if (ClientPrefs::data && !ClientPrefs::data->shaders) return false;
  if (runtimeShaders->exists(Value(name))) {
    luaTrace("Shader " + name + " was already initialized!");
    return true;
  }
  std::vector<std::string> folders{"mods/shaders/"};
  if (!Mods::currentModDirectory.empty()) folders.insert(folders.begin(), "mods/" + Mods::currentModDirectory + "/shaders/");
  for (const std::string& g : Mods::globalModNames()) folders.insert(folders.begin(), "mods/" + g + "/shaders/");
  for (const std::string& folder : folders) {
    if (!rt::FileSystem::exists(folder)) continue;
    auto read = [&](const char* ext) -> Value {
      std::string file = folder + name + ext, why, failure;
      std::optional<std::string> text =
          ScriptSandbox::readFile(file, &why, nullptr, &failure, ShaderSources::kMaxSourceBytes);
      // A file there and not read (larger than any shader, say) is told; a missing one is not.
      if (!text && !failure.empty() && rt::FileSystem::exists(file))
        luaTrace(why + "; the shader's default source is used instead", true, false, kRed);
      return text ? Value(std::move(*text)) : Value();
    };
    Value frag = read(".frag"), vert = read(".vert");
    if (!frag.isNull() || !vert.isNull()) {
      runtimeShaders->set(Value(name), rt::list({frag, vert}));
      return true;
    }
  }
  luaTrace("Missing shader " + name + " .frag AND .vert files!", false, false, kRed);
  return false;
}

void BravioLua::addLocalCallback(const std::string& name, rt::Ref<rt::Function> fn) {
  callbacks_[name] = fn;
  // This state's global alone: the shared function of that name stays every
  // other script's (another mod's among them).
  if (lua) lualink::Lua_helper::add_own_callback(*lua, name, std::move(fn));
}

void BravioLua::addCallback(const std::string& name, rt::Ref<rt::Function> fn, lualink::StackEntry stack) {
  lualink::Lua_helper::add_callback(lua ? lua->get() : nullptr, name, std::move(fn), stack);
}

PropertyPaths& BravioLua::propertyPaths() {
  if (!paths_) paths_ = std::make_unique<PropertyPaths>();
  return *paths_;
}

rt::Ref<rt::Function> BravioLua::localCallback(std::string_view name) const {
  auto it = callbacks_.find(name);
  return it == callbacks_.end() ? nullptr : it->second;
}

rt::Ref<rt::StringMap> BravioLua::get_callbacks() const {
  auto m = rt::make<rt::StringMap>();
  for (const auto& [name, fn] : callbacks_) m->set(Value(name), Value(fn));
  return m;
}

}  // namespace game

using game::BravioLua;

RT_REFLECT(BravioLua, "kelvolua.BravioLua") {
  c.field("lua", &BravioLua::lua)
      .field("camTarget", &BravioLua::camTarget)
      .readonlyField("scriptName", &BravioLua::scriptName)
      .field("modFolder", &BravioLua::modFolder)
      .field("closed", &BravioLua::closed)
      .field("tidescript", &BravioLua::tidescript)
      .readonly("callbacks", &BravioLua::get_callbacks)
      .field("lastCalledFunction", &BravioLua::lastCalledFunction)
      .field("runtimeShaders", &BravioLua::runtimeShaders)
      .staticField("customFunctions", &BravioLua::customFunctions)
      .staticField("lastCalledScript", &BravioLua::lastCalledScript)
      .methodArgs("call",
                  [](BravioLua& self, rt::Args a) {
                    std::string func = a.size() > 0 ? a[0].toString() : std::string();
                    if (a.size() > 1 && a[1].isArray()) return self.invoke(func, rt::Args(a[1].asArray()->items));
                    return self.invoke(func);
                  })
      .methodArgs("set",
                  [](BravioLua& self, rt::Args a) {
                    self.set(a.size() > 0 ? a[0].toString() : std::string(), a.size() > 1 ? a[1] : rt::Value());
                    return rt::Value();
                  })
      .method("getBool", &BravioLua::getBool)
      .method("getErrorMessage", &BravioLua::getErrorMessage)
      .method("luaTrace", &BravioLua::luaTrace, {rt::Value(false), rt::Value(false), rt::Value(int32_t(0xFFFFFFFF))})
      .staticMethod("findScript", &BravioLua::findScript, {rt::Value(".lua")})
      .method("initLuaShader", &BravioLua::initLuaShader, {rt::Value(120)})
      .method("addLocalCallback", &BravioLua::addLocalCallback)
      // The shared step of the one-property tweens, as the script object
      // offers it by name.
      .method("oldTweenFunction",
              [](BravioLua&, std::string tag, std::string vars, rt::Value values, double duration, std::string ease,
                 std::string funcName) {
                game::TweenFunctions::oldTweenFunction(tag, vars, values, duration, ease, funcName);
              })
      .constructor<std::string>();
  // Every new script reads the map without a check, and the shader functions their script's sources: a
  // script may hand over another map, never none.
  rt::refuseNullWrites<rt::Ref<rt::StringMap>>(c.info(), {"customFunctions"}, true);
  rt::refuseNullWrites<rt::Ref<rt::StringMap>>(c.info(), {"runtimeShaders"});
}

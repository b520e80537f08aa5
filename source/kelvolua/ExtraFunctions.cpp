#include "source/kelvolua/ExtraFunctions.h"

#include "pixie/PxG.h"
#include "pixie/input/PxInput.h"
#include "pixie/input/gamepad/PxGamepad.h"
#include "pixie/input/gamepad/PxGamepadInputID.h"
#include "pixie/input/gamepad/PxGamepadManager.h"
#include "pixie/input/gamepad/lists/PxGamepadButtonList.h"
#include "pixie/input/keyboard/PxKeyManager.h"
#include "pixie/math/PxRandom.h"
#include "pixie/util/PxSave.h"
#include "runtime/Array.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"
#include "runtime/Number.h"
#include "runtime/Record.h"
#include "runtime/Reflect.h"
#include "runtime/fs/FileSystem.h"
#include "source/backend/Controls.h"
#include "source/backend/CoolUtil.h"
#include "source/backend/Paths.h"
#include "source/kelvolua/LuaApi.h"
#include "source/kelvolua/LuaArgs.h"
#include "source/kelvolua/ScriptFile.h"
#include "source/kelvolua/ScriptFileSystem.h"
#include "runtime/fs/PathGate.h"
#include "source/backend/ScriptMessages.h"
#include "source/kelvolua/ScriptSandbox.h"
#include "source/states/PlayState.h"

namespace game {

using namespace luaargs;
using luaapi::fn;
using luaapi::trace;
using rt::StringTools;
using rt::Value;

namespace {

rt::StringMap& saves() { return *luaapi::play().modchartSaves; }

// The open save of a name; the function's message when there is none. A
// save another mod's script opened is that mod's: refused with a message.
pixie::PxSave* openSave(const char* func, const std::string& name) {
  auto* save = saves().get(Value(name)).objectAs<pixie::PxSave>();
  if (!save) trace(std::string(func) + ": Save file not initialized: " + name);
  else if (save->_sharedObject && !rt::PathGate::mayReach(save->_sharedObject->owner))
    throw rt::Exception(std::string(func) + ": " + name + " is a save of another mod");
  return save;
}

Value keyList(const rt::Ref<pixie::PxBaseKeyList>& list, const std::string& name) {
  if (!list || !rt::reflect::hasField(Value(list), name)) return Value();
  return rt::reflect::getProperty(Value(list), name);
}

bool fileAt(const std::string& path) { return ScriptFileSystem::exists(path) && !ScriptFileSystem::isDirectory(path); }

pixie::PxGamepad* pad(rt::Args a) { return pixie::PxG::gamepads ? pixie::PxG::gamepads->getByID(integer(a, 0)) : nullptr; }

bool padButton(pixie::PxGamepad* g, const rt::Ref<pixie::PxGamepadButtonList>& list, const std::string& name) {
  if (!g || !list || !rt::reflect::hasField(Value(list), name)) return false;
  Value v = rt::reflect::getProperty(Value(list), name);
  return v.isBool() && v.toBool();
}

std::vector<std::string> excludes(const std::string& text) {
  std::vector<std::string> out;
  if (text.empty()) return out;
  for (const std::string& piece : StringTools::split(text, ",")) out.push_back(StringTools::trim(piece));
  return out;
}

bool action(rt::Args a, int32_t state) {
  std::string name = StringTools::toLowerCase(text(a, 0));
  Controls* c = Controls::instance.get();
  if (!c) return false;
  static const char* const kLanes[] = {"left", "down", "up", "right"};
  for (const char* lane : kLanes)
    if (name == lane) name = std::string("note_") + lane;
  switch (state) {
    case pixie::PxInputState::JUST_PRESSED: return c->justPressed(name);
    case pixie::PxInputState::PRESSED: return c->pressed(name);
    default: return c->justReleased(name);
  }
}

}  // namespace

void ExtraFunctions::implement(BravioLua& lua) {
  using pixie::PxInputState;
  struct KeyQuery {
    const char* name;
    rt::Ref<pixie::PxBaseKeyList> pixie::PxKeyManager::*list;
  };
  // lua keyboardJustPressed: Tells whether a keyboard key by name ('SPACE', 'A', 'F1', ...) went down this frame.
  // lua keyboardPressed: Tells whether a keyboard key by name is down.
  // lua keyboardReleased: Tells whether a keyboard key by name came up this frame.
  static const KeyQuery kKeys[] = {{"keyboardJustPressed", &pixie::PxKeyManager::justPressed},
                                   {"keyboardPressed", &pixie::PxKeyManager::pressed},
                                   {"keyboardReleased", &pixie::PxKeyManager::justReleased}};
  for (const KeyQuery& q : kKeys)
    lua.addCallback(q.name, fn(q.name, [q](rt::Args a) {
      pixie::PxKeyManager* keys = pixie::PxG::keys.get();
      return keys ? keyList(keys->*q.list, text(a, 0)) : Value();
    }));

  struct PadQuery {
    const char* name;
    int32_t state;
    rt::Ref<pixie::PxGamepadButtonList> pixie::PxGamepad::*list;
  };
  // lua anyGamepadJustPressed: Tells whether a gamepad button by name ('A', 'START', ...) went down this frame on any
  //   pad.
  // lua anyGamepadPressed: Tells whether a gamepad button by name is down on any pad.
  // lua anyGamepadReleased: Tells whether a gamepad button by name came up this frame on any pad.
  static const PadQuery kAny[] = {{"anyGamepadJustPressed", PxInputState::JUST_PRESSED, nullptr},
                                  {"anyGamepadPressed", PxInputState::PRESSED, nullptr},
                                  {"anyGamepadReleased", PxInputState::JUST_RELEASED, nullptr}};
  for (const PadQuery& q : kAny)
    lua.addCallback(q.name, fn(q.name, [q](rt::Args a) {
      int32_t id = pixie::PxGamepadInputID::fromString(StringTools::toUpperCase(text(a, 0)));
      return Value(pixie::PxG::gamepads && pixie::PxG::gamepads->anyHasState(id, q.state));
    }));
  // lua gamepadAnalogX: Gives the x of a pad's (by number) left stick, or its right one with false second.
  lua.addCallback("gamepadAnalogX", fn("gamepadAnalogX", [](rt::Args a) {
    pixie::PxGamepad* g = pad(a);
    bool left = flag(a, 1, true);
    return Value(g ? g->getXAxis(left ? pixie::PxGamepadInputID::LEFT_ANALOG_STICK
                                      : pixie::PxGamepadInputID::RIGHT_ANALOG_STICK)
                   : 0.0);
  }));
  // lua gamepadAnalogY: Gives the y of a pad's left stick, or its right one with false second.
  lua.addCallback("gamepadAnalogY", fn("gamepadAnalogY", [](rt::Args a) {
    pixie::PxGamepad* g = pad(a);
    bool left = flag(a, 1, true);
    return Value(g ? g->getYAxis(left ? pixie::PxGamepadInputID::LEFT_ANALOG_STICK
                                      : pixie::PxGamepadInputID::RIGHT_ANALOG_STICK)
                   : 0.0);
  }));
  // lua gamepadJustPressed: Tells whether a button by name went down this frame on the pad of that number.
  // lua gamepadPressed: Tells whether a button by name is down on the pad of that number.
  // lua gamepadReleased: Tells whether a button by name came up this frame on the pad of that number.
  static const PadQuery kPad[] = {{"gamepadJustPressed", 0, &pixie::PxGamepad::justPressed},
                                  {"gamepadPressed", 0, &pixie::PxGamepad::pressed},
                                  {"gamepadReleased", 0, &pixie::PxGamepad::justReleased}};
  for (const PadQuery& q : kPad)
    lua.addCallback(q.name, fn(q.name, [q](rt::Args a) {
      pixie::PxGamepad* g = pad(a);
      return Value(g && padButton(g, g->*q.list, text(a, 1)));
    }));
  struct ActionQuery {
    const char* name;
    int32_t state;
  };
  // lua keyJustPressed: Tells whether the keys bound to a game action ('left', 'down', 'up', 'right', 'accept', 'back',
  //   'pause', 'reset', ...) went down this frame.
  // lua keyPressed: Tells whether the keys bound to a game action are down.
  // lua keyReleased: Tells whether the keys bound to a game action came up this frame.
  static const ActionQuery kActions[] = {{"keyJustPressed", PxInputState::JUST_PRESSED},
                                         {"keyPressed", PxInputState::PRESSED},
                                         {"keyReleased", PxInputState::JUST_RELEASED}};
  for (const ActionQuery& q : kActions)
    lua.addCallback(q.name, fn(q.name, [q](rt::Args a) { return Value(action(a, q.state)); }));

  // lua initSaveData: Opens a save of a name in the save folder (in a folder of that name second) for the other save
  //   functions.
  lua.addCallback("initSaveData", fn("initSaveData", [](rt::Args a) {
    std::string name = text(a, 0), folder = text(a, 1, "kelvoenginemods");
    rt::StringMap& map = saves();
    if (map.exists(Value(name))) {
      trace("initSaveData: Save file already initialized: " + name, int32_t(0xFFFFFFFF));
      return Value();
    }
    auto save = rt::make<pixie::PxSave>();
    save->bind(name, CoolUtil::getSavePath() + "/" + folder);
    map.set(Value(name), Value(save));
    return Value();
  }));
  // lua flushSaveData: Writes an open save to its file.
  lua.addCallback("flushSaveData", fn("flushSaveData", [](rt::Args a) {
    if (pixie::PxSave* s = openSave("flushSaveData", text(a, 0))) s->flush();
    return Value();
  }));
  // lua getDataFromSave: Gives a field of an open save, or the third argument when it has none.
  lua.addCallback("getDataFromSave", fn("getDataFromSave", [](rt::Args a) {
    pixie::PxSave* s = openSave("getDataFromSave", text(a, 0));
    std::string field = text(a, 1);
    if (s && s->data && s->data->has(field)) return s->data->get(field);
    return at(a, 2);
  }));
  // lua setDataFromSave: Sets a field of an open save (flushSaveData writes it).
  lua.addCallback("setDataFromSave", fn("setDataFromSave", [](rt::Args a) {
    if (pixie::PxSave* s = openSave("setDataFromSave", text(a, 0)); s && s->data) s->data->set(text(a, 1), at(a, 2));
    return Value();
  }));
  // lua eraseSaveData: Empties an open save.
  lua.addCallback("eraseSaveData", fn("eraseSaveData", [](rt::Args a) {
    if (pixie::PxSave* s = openSave("eraseSaveData", text(a, 0))) s->erase();
    return Value();
  }));

  // lua checkFileExists: Tells whether a file is in the mods or the game's assets (true second: the path as given).
  lua.addCallback("checkFileExists", fn("checkFileExists", [](rt::Args a) {
    std::string file = text(a, 0);
    if (flag(a, 1)) return Value(ScriptFileSystem::exists(file));
    return Value(fileAt(Paths::modFolders(file)) || fileAt(Paths::getPath(file, "TEXT")));
  }));
  // lua saveFile: Writes a text to a file under `mods/` (true third: the path as given), only where the script may
  //   write (its own mod, the save folder); tells whether it did.
  lua.addCallback("saveFile", fn("saveFile", [](rt::Args a) {
    std::string path = text(a, 0);
    try {
      // The sandbox judges the path as given: one that climbs out with ".." is refused, not cut back.
      ScriptFile::saveContent(flag(a, 2) ? path : "mods/" + path, text(a, 1));
      return Value(true);
    } catch (const std::exception& e) {
      // In the log too: a refusal is told even when the script's debug mode is off.
      std::string text = "saveFile: Error trying to save " + path + ": " + e.what();
      ScriptMessages::log("saveFile", text);
      trace(text);
      return Value(false);
    }
  }));
  // lua deleteFile: Deletes a file found in the mods or the game's assets (true second: the assets only), where the
  //   script may write (its own mod); tells whether it did.
  lua.addCallback("deleteFile", fn("deleteFile", [](rt::Args a) {
    std::string path = text(a, 0);
    try {
      std::string modPath = Paths::modFolders(path);
      if (!flag(a, 1) && fileAt(modPath)) {
        ScriptFileSystem::deleteFile(modPath);
        return Value(true);
      }
      std::string base = Paths::getPath(path, "TEXT");
      if (fileAt(base)) {
        ScriptFileSystem::deleteFile(base);
        return Value(true);
      }
      return Value(false);
    } catch (const std::exception& e) {
      std::string text = "deleteFile: Error trying to delete " + path + ": " + e.what();
      ScriptMessages::log("deleteFile", text);
      trace(text);
      return Value(false);
    }
  }));
  // lua getTextFromFile: Gives a file's text, found in the mods then the game's assets (true second: the assets only).
  lua.addCallback("getTextFromFile", fn("getTextFromFile", [](rt::Args a) {
    std::string path = text(a, 0);
    bool ignoreMods = flag(a, 1);
    // A key names a file below the asset and mod folders: one that climbs out
    // or is absolute is refused, not cut back; the lookup itself refuses a
    // mod file whose link leads out of "mods/".
    if (!Paths::isConfinedKey(path)) {
      ScriptMessages::log("getTextFromFile", "access denied: " + path + " climbs out of its folder");
      return Value();
    }
    std::optional<std::string> t = Paths::getTextFromFile(path, ignoreMods);
    return t ? Value(*t) : Value();
  }));
  // lua directoryFileList: Gives a list of the names in a folder.
  lua.addCallback("directoryFileList", fn("directoryFileList", [](rt::Args a) {
    auto out = rt::make<rt::Array>();
    std::string folder = text(a, 0);
    if (ScriptFileSystem::exists(folder) && ScriptFileSystem::isDirectory(folder))
      for (const std::string& name : ScriptFileSystem::readDirectory(folder))
        if (!out->contains(Value(name))) out->push(Value(name));
    return Value(out);
  }));

  // lua stringStartsWith: Tells whether a text starts with another.
  lua.addCallback("stringStartsWith", fn("stringStartsWith", [](rt::Args a) {
    return Value(StringTools::startsWith(text(a, 0), text(a, 1)));
  }));
  // lua stringEndsWith: Tells whether a text ends with another.
  lua.addCallback("stringEndsWith", fn("stringEndsWith", [](rt::Args a) {
    return Value(StringTools::endsWith(text(a, 0), text(a, 1)));
  }));
  // lua stringSplit: Gives a list of the pieces of a text between a separator.
  lua.addCallback("stringSplit", fn("stringSplit", [](rt::Args a) {
    auto out = rt::make<rt::Array>();
    for (const std::string& piece : StringTools::split(text(a, 0), text(a, 1))) out->push(Value(piece));
    return Value(out);
  }));
  // lua stringTrim: Gives a text without its blanks at either end.
  lua.addCallback("stringTrim", fn("stringTrim", [](rt::Args a) { return Value(StringTools::trim(text(a, 0))); }));

  // lua getRandomInt: Gives a random whole number from the first to the second, both in, less those listed in a text
  //   ('2,5').
  lua.addCallback("getRandomInt", fn("getRandomInt", [](rt::Args a) {
    std::vector<int32_t> ex;
    for (const std::string& p : excludes(text(a, 2))) ex.push_back(rt::number::parseInt(p).value_or(0));
    return Value(pixie::PxG::random->int_(integer(a, 0), integer(a, 1, 2147483647), &ex));
  }));
  // lua getRandomFloat: Gives a random number from the first to the second, less those listed in a text.
  lua.addCallback("getRandomFloat", fn("getRandomFloat", [](rt::Args a) {
    std::vector<double> ex;
    for (const std::string& p : excludes(text(a, 2)))
      if (double d = rt::number::parseFloat(p); d == d) ex.push_back(d);
    return Value(pixie::PxG::random->float_(number(a, 0), number(a, 1, 1), &ex));
  }));
  // lua getRandomBool: Gives true with the chance in percent given (50).
  lua.addCallback("getRandomBool", fn("getRandomBool", [](rt::Args a) {
    return Value(pixie::PxG::random->float_(0, 100) < number(a, 0, 50));
  }));
}

}  // namespace game

RT_STATIC_REFLECT(game::ExtraFunctions, "kelvolua.ExtraFunctions") {
  c.staticMethod("implement", &game::luaapi::implementOn<game::ExtraFunctions>);
}

#include "source/backend/ClientPrefs.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "keel/Application.h"
#include "keel/Window.h"
#include "pixie/PxG.h"
#include "pixie/input/gamepad/PxGamepadInputID.h"
#include "pixie/input/keyboard/PxKey.h"
#include "pixie/system/frontEnds/LogFrontEnd.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/util/PxSave.h"
#include "pixie/util/PxSharedObject.h"
#include "runtime/Array.h"
#include "runtime/ClassBuilder.h"
#include "runtime/FiniteNumber.h"
#include "runtime/NonNullFields.h"
#include "runtime/Reflect.h"
#include "runtime/sys/Log.h"
#include "source/backend/Achievements.h"
#include "source/backend/Paths.h"

namespace game {

using pixie::PxG;
using pixie::PxKey;

namespace {

constexpr const char* CONTROLS_SAVE = "controls_v3";

rt::Value codes(std::initializer_list<int32_t> list) {
  auto a = rt::make<rt::Array>();
  for (int32_t c : list) a->push(rt::Value(c));
  return rt::Value(a);
}

rt::Value copyList(const rt::Value& list) {
  return list.isArray() ? rt::Value(list.asArray()->copy()) : list;
}

// A saved value fits a preference when it is of the default's kind, and a list
// when it has the default's length and nesting: a damaged save could otherwise
// hand the note colours a table too short to index.
bool fits(const rt::Value& model, const rt::Value& v) {
  if (model.isArray()) {
    if (!v.isArray() || v.length() != model.length()) return false;
    for (size_t i = 0; i < model.length(); ++i)
      if (!fits(model.at(i), v.at(i))) return false;
    return true;
  }
  if (model.isString()) return v.isString();
  if (model.isBool()) return v.isBool() || v.isNumber();
  // Not a number, or an endless one, is no setting: a hit window, an opacity or
  // the safe frames of NaN would leave no note to hit, and a script's 0 / 0
  // saved with the settings would keep doing so after its mod is gone.
  if (model.isNumber()) return rt::isFiniteNumber(v);
  return true;
}

void damaged(const std::string& what) {
  RT_TRACE("Damaged save data: " + what + "; keeping the current value");
  ClientPrefs::unreadable.push_back(what);
}

// A save whose whole file could not be read starts empty: every value in it
// keeps its current one, and the file is set aside when the save is next written.
void checkReadable(const pixie::PxSave& save) {
  if (!save._sharedObject || !save._sharedObject->unreadableFile) return;
  const std::string file = pixie::PxSharedObject::getPath(save.get_path().value_or(""), save.get_name().value_or(""));
  ClientPrefs::unreadable.push_back("the file " + file + " could not be read; it is kept as " + file + ".bad");
}

// The key codes of an action as a plain list (nothing for a missing action).
std::vector<int32_t> keyList(const std::string& action) {
  std::vector<int32_t> out;
  rt::Value list = ClientPrefs::keyBinds ? ClientPrefs::keyBinds->get(action) : rt::Value();
  if (list.isArray())
    for (const rt::Value& v : list.asArray()->items)
      if (v.isNumber()) out.push_back(v.toInt());
  return out;
}

// The bindings' own save; what a script put in it costs no other binding.
bool bindControls(pixie::PxSave& controls) {
  controls.writesWhatItCan = true;
  return controls.bind(CONTROLS_SAVE, ClientPrefs::saveFolder());
}

}  // namespace

rt::Ref<SaveVariables> ClientPrefs::data = rt::make<SaveVariables>();
rt::Ref<SaveVariables> ClientPrefs::defaultData = rt::make<SaveVariables>();
rt::Ref<rt::Record> ClientPrefs::keyBinds = ClientPrefs::defaultKeyBinds();
rt::Ref<rt::Record> ClientPrefs::gamepadBinds = ClientPrefs::defaultGamepadBinds();
rt::Ref<rt::Record> ClientPrefs::defaultKeys;
rt::Ref<rt::Record> ClientPrefs::defaultButtons;
std::vector<std::string> ClientPrefs::unreadable;
std::vector<int32_t> ClientPrefs::muteKeys;
std::vector<int32_t> ClientPrefs::volumeDownKeys;
std::vector<int32_t> ClientPrefs::volumeUpKeys;
std::function<void(bool)> ClientPrefs::showFPSHook;
std::function<void()> ClientPrefs::discordCheckHook;
std::function<void(bool)> ClientPrefs::cacheOnGPUHook;

rt::Ref<rt::Record> ClientPrefs::defaultKeyBinds() {
  auto m = rt::make<rt::Record>();
  m->set("note_up", codes({PxKey::W, PxKey::UP}));
  m->set("note_left", codes({PxKey::A, PxKey::LEFT}));
  m->set("note_down", codes({PxKey::S, PxKey::DOWN}));
  m->set("note_right", codes({PxKey::D, PxKey::RIGHT}));
  m->set("ui_up", codes({PxKey::W, PxKey::UP}));
  m->set("ui_left", codes({PxKey::A, PxKey::LEFT}));
  m->set("ui_down", codes({PxKey::S, PxKey::DOWN}));
  m->set("ui_right", codes({PxKey::D, PxKey::RIGHT}));
  m->set("accept", codes({PxKey::SPACE, PxKey::ENTER}));
  m->set("back", codes({PxKey::BACKSPACE, PxKey::ESCAPE}));
  m->set("pause", codes({PxKey::ENTER, PxKey::ESCAPE}));
  m->set("reset", codes({PxKey::R}));
  m->set("fullscreen", codes({PxKey::F11}));
  m->set("volume_mute", codes({PxKey::ZERO}));
  m->set("volume_up", codes({PxKey::NUMPADPLUS, PxKey::PLUS}));
  m->set("volume_down", codes({PxKey::NUMPADMINUS, PxKey::MINUS}));
  m->set("debug_1", codes({PxKey::SEVEN}));
  m->set("debug_2", codes({PxKey::EIGHT}));
  return m;
}

rt::Ref<rt::Record> ClientPrefs::defaultGamepadBinds() {
  using Pad = pixie::PxGamepadInputID;
  auto m = rt::make<rt::Record>();
  m->set("note_up", codes({Pad::DPAD_UP, Pad::Y}));
  m->set("note_left", codes({Pad::DPAD_LEFT, Pad::X}));
  m->set("note_down", codes({Pad::DPAD_DOWN, Pad::A}));
  m->set("note_right", codes({Pad::DPAD_RIGHT, Pad::B}));
  m->set("ui_up", codes({Pad::DPAD_UP, Pad::LEFT_STICK_DIGITAL_UP}));
  m->set("ui_left", codes({Pad::DPAD_LEFT, Pad::LEFT_STICK_DIGITAL_LEFT}));
  m->set("ui_down", codes({Pad::DPAD_DOWN, Pad::LEFT_STICK_DIGITAL_DOWN}));
  m->set("ui_right", codes({Pad::DPAD_RIGHT, Pad::LEFT_STICK_DIGITAL_RIGHT}));
  m->set("accept", codes({Pad::A, Pad::START}));
  m->set("back", codes({Pad::B}));
  m->set("pause", codes({Pad::START}));
  m->set("reset", codes({Pad::BACK}));
  return m;
}

void ClientPrefs::resetKeys(std::optional<bool> forGamepad) {
  auto reset = [](rt::Record* binds, rt::Record* defaults) {
    if (!binds || !defaults) return;
    for (const std::string& action : binds->keys())
      if (const rt::Value* def = defaults->getPtr(action)) binds->set(action, copyList(*def));
  };
  if (forGamepad != true) reset(keyBinds.get(), defaultKeys.get());
  if (forGamepad != false) reset(gamepadBinds.get(), defaultButtons.get());
}

void ClientPrefs::clearInvalidKeys(const std::string& key) {
  for (rt::Record* binds : {keyBinds.get(), gamepadBinds.get()}) {
    rt::Value list = binds ? binds->get(key) : rt::Value();
    if (!list.isArray()) continue;
    auto& items = list.asArray()->items;
    std::erase_if(items, [](const rt::Value& v) { return v.isNumber() && v.toFloat() == -1; });
  }
}

void ClientPrefs::loadDefaultKeys() {
  // Each default list is a copy of its own: the binding screen edits the live
  // lists in place, and a reset must still find the defaults afterwards.
  auto copyMap = [](const rt::Ref<rt::Record>& from) {
    auto to = rt::make<rt::Record>();
    if (from)
      for (const auto& [action, list] : from->fields()) to->set(action, copyList(list));
    return to;
  };
  defaultKeys = copyMap(keyBinds);
  defaultButtons = copyMap(gamepadBinds);
}

int32_t ClientPrefs::displayFramerate() {
  int32_t rate = 0;
  if (keel::Application* app = keel::Application::current())
    if (keel::Window* w = app->window()) rate = w->displayRefreshRate();
  return std::clamp(rate, 60, 240);
}

void ClientPrefs::applyFramerate(int32_t rate) {
  if (rate > PxG::get_drawFramerate()) {
    PxG::set_updateFramerate(rate);
    PxG::set_drawFramerate(rate);
  } else {
    PxG::set_drawFramerate(rate);
    PxG::set_updateFramerate(rate);
  }
}

std::string ClientPrefs::saveFolder() {
  keel::ApplicationMeta meta;
  if (keel::Application* app = keel::Application::current()) meta = app->meta;
  return meta.company + "/" + pixie::PxSave::validate(meta.file);
}

bool ClientPrefs::saveSettings() {
  rt::Record* save = PxG::save ? PxG::save->data.get() : nullptr;
  if (save && data) {
    rt::Value self(data);
    for (const std::string& name : SaveVariables::staticClass().instanceFields())
      save->set(name, rt::reflect::getProperty(self, name));
  }
  Achievements::save();
  bool saved = save && PxG::save->flush();

  pixie::PxSave controls;
  if (bindControls(controls)) {
    controls.data->set("keyboard", rt::Value(keyBinds));
    controls.data->set("gamepad", rt::Value(gamepadBinds));
    saved = controls.flush() && saved;
  } else {
    saved = false;
  }
  if (PxG::log) PxG::log->add(rt::Value(saved ? "Settings saved!" : "Settings could not be saved!"));
  return saved;
}

void ClientPrefs::readBinds(const rt::Value& saved, rt::Record& binds, const char* field) {
  if (saved.isNull()) return;
  if (!saved.isRecord()) return damaged(std::string(CONTROLS_SAVE) + " field \"" + field + "\" is not a map");
  // A copy: after a save in this run the saved map is the live one.
  const auto fields = saved.asRecord()->fields();
  for (const auto& [action, list] : fields) {
    // Every action of the key map is offered by the binding screen, in pad
    // mode too (full screen has no pad entry until a button is bound to it).
    if (!binds.has(action) && !(keyBinds && keyBinds->has(action))) continue;
    if (!list.isArray()) {
      damaged(std::string(CONTROLS_SAVE) + " binding \"" + action + "\" is not a list");
      continue;
    }
    auto ints = rt::make<rt::Array>();
    for (const rt::Value& v : list.asArray()->items) {
      if (!v.isNumber()) continue;
      // Below the empty slot lies the code of any key or button at all: bound
      // from a damaged file, every press would count for the action.
      if (v.toInt() < -1) {
        damaged(std::string(CONTROLS_SAVE) + " binding \"" + action + "\" holds a code that is no key");
        continue;
      }
      // The empty slot binds nothing; kept, it would answer for the action
      // whenever no key is down, as the state queries read it.
      if (v.toInt() == -1) continue;
      ints->push(rt::Value(v.toInt()));
    }
    binds.set(action, rt::Value(ints));
  }
}

void ClientPrefs::loadPrefs() {
  Achievements::load();
  // Loaded graphics follow the live preference from now on.
  Paths::cacheOnGPUPreference = [] { return data && data->cacheOnGPU; };
  if (!data) data = rt::make<SaveVariables>();
  if (!defaultData) defaultData = rt::make<SaveVariables>();
  unreadable.clear();
  rt::Record* save = PxG::save ? PxG::save->data.get() : nullptr;
  auto saved = [&](const char* name) { return save ? save->get(name) : rt::Value(); };

  if (PxG::save) checkReadable(*PxG::save);
  if (save) {
    rt::Value self(data), defaults(defaultData);
    const rt::ClassInfo& cls = SaveVariables::staticClass();
    for (const std::string& name : cls.instanceFields()) {
      if (name == "gameplaySettings") continue;
      const rt::Value* v = save->getPtr(name);
      if (!v || v->isNull()) continue;
      const rt::Value model = rt::reflect::getProperty(defaults, name);
      if (!fits(model, *v)) {
        damaged("preference \"" + name + "\" has the wrong form");
        continue;
      }
      // A whole-number setting past the 32-bit range would wrap round to
      // another (a frame rate of 3e9 to 1294967296). Colours in lists keep
      // their wrap: a colour written as an unsigned number means its bits.
      if (model.isInt() && v->isNumber() && std::abs(v->toFloat()) > 2147483647.0) {
        damaged("preference \"" + name + "\" is past the range of whole numbers it holds");
        continue;
      }
      try {
        cls.findProperty(name)->set(data.get(), *v);
      } catch (const std::exception& e) {
        damaged("preference \"" + name + "\": " + e.what());
      }
    }
  }

  if (showFPSHook) showFPSHook(data->showFPS);
  if (cacheOnGPUHook) cacheOnGPUHook(data->cacheOnGPU);
  PxG::autoPause = data->autoPause;

  // A missing frame rate, or one no game loop can run at, takes the display's.
  if (!saved("framerate").isNull() && data->framerate < 1) damaged("preference \"framerate\" is below 1");
  if (saved("framerate").isNull() || data->framerate < 1) data->framerate = displayFramerate();
  applyFramerate(data->framerate);

  rt::Value settings = saved("gameplaySettings");
  if (settings.isRecord()) {
    if (!data->gameplaySettings) data->gameplaySettings = rt::make<rt::Record>();
    const auto fields = settings.asRecord()->fields();
    for (const auto& [key, value] : fields) {
      // A scroll speed or health multiplier of NaN would draw no note and count no health.
      if (value.isNumber() && !std::isfinite(value.toFloat())) {
        damaged("preference \"gameplaySettings\" entry \"" + key + "\" is no finite number");
        continue;
      }
      data->gameplaySettings->set(key, value);
    }
  } else if (!settings.isNull()) {
    damaged("preference \"gameplaySettings\" is not a map");
  }

  if (PxG::sound) {
    rt::Value volume = saved("volume");
    if (volume.isNumber()) PxG::sound->set_volume(volume.toFloat());
    else if (!volume.isNull()) damaged("the volume \"volume\" is not a number");
    rt::Value mute = saved("mute");
    if (!mute.isNull()) PxG::sound->muted = mute.toBool();
  }
  if (discordCheckHook) discordCheckHook();

  pixie::PxSave controls;
  if (bindControls(controls)) {
    checkReadable(controls);
    if (keyBinds) readBinds(controls.data->get("keyboard"), *keyBinds, "keyboard");
    if (gamepadBinds) readBinds(controls.data->get("gamepad"), *gamepadBinds, "gamepad");
  }
  reloadVolumeKeys();
}

std::optional<std::string> ClientPrefs::unreadableReport() {
  if (unreadable.empty()) return std::nullopt;
  std::string text = "Some settings could not be read, so the game uses the defaults for them:";
  for (const std::string& line : unreadable) text += "\n- " + line;
  return text;
}

rt::Value ClientPrefs::getGameplaySetting(const std::string& key, const rt::Value& fallback, bool useGivenFallback) {
  rt::Value result = fallback;
  if (!useGivenFallback)
    result = defaultData && defaultData->gameplaySettings ? defaultData->gameplaySettings->get(key) : rt::Value();
  if (data && data->gameplaySettings)
    if (const rt::Value* v = data->gameplaySettings->getPtr(key)) return *v;
  return result;
}

void ClientPrefs::reloadVolumeKeys() {
  muteKeys = keyList("volume_mute");
  volumeDownKeys = keyList("volume_down");
  volumeUpKeys = keyList("volume_up");
  toggleVolumeKeys(true);
}

void ClientPrefs::toggleVolumeKeys(std::optional<bool> turnOn) {
  if (!PxG::sound) return;
  bool on = turnOn.value_or(true);
  const std::vector<int32_t> none;
  PxG::sound->muteKeys.assign(on ? muteKeys : none);
  PxG::sound->volumeDownKeys.assign(on ? volumeDownKeys : none);
  PxG::sound->volumeUpKeys.assign(on ? volumeUpKeys : none);
}

}  // namespace game

using game::ClientPrefs;

RT_STATIC_REFLECT(ClientPrefs, "backend.ClientPrefs") {
  c.staticField("data", &ClientPrefs::data)
      .staticField("defaultData", &ClientPrefs::defaultData)
      .staticField("keyBinds", &ClientPrefs::keyBinds)
      .staticField("gamepadBinds", &ClientPrefs::gamepadBinds)
      .staticField("defaultKeys", &ClientPrefs::defaultKeys)
      .staticField("defaultButtons", &ClientPrefs::defaultButtons)
      .staticMethod("resetKeys", &ClientPrefs::resetKeys)
      .staticMethod("clearInvalidKeys", &ClientPrefs::clearInvalidKeys)
      .staticMethod("loadDefaultKeys", &ClientPrefs::loadDefaultKeys)
      .staticMethod("saveSettings", &ClientPrefs::saveSettings)
      .staticMethod("loadPrefs", &ClientPrefs::loadPrefs)
      .staticMethod("getGameplaySetting", &ClientPrefs::getGameplaySetting, {rt::Value(), rt::Value(false)})
      .staticMethod("reloadVolumeKeys", &ClientPrefs::reloadVolumeKeys)
      .staticMethod("toggleVolumeKeys", &ClientPrefs::toggleVolumeKeys)
      .staticMethod("displayFramerate", &ClientPrefs::displayFramerate)
      .staticMethod("applyFramerate", &ClientPrefs::applyFramerate);
  // Every screen reads the settings without a check: other settings, never none.
  rt::refuseNullWrites<rt::Ref<game::SaveVariables>>(c.info(), {"data"}, true);
}

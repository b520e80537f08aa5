/*
 * Turns a mod's list of declared settings into option rows that edit the mod's own map instead of
 * ClientPrefs. The constructor finds or makes that map, and addSetting gives each row a getter and
 * a setter working on it, then seeds the row from the stored value or the default. Closing the
 * page puts the map under the mod's folder and flushes the save. An exception while rows are added
 * only sets a flag, which the first update acts on.
 */
#include "source/options/ModSettingsSubState.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "pixie/PxG.h"
#include "pixie/util/PxSave.h"
#include "runtime/ClassBuilder.h"
#include "runtime/sys/Log.h"
#include "source/backend/Controls.h"
#include "source/backend/ScriptMessages.h"

namespace game {

namespace {

bool controllerMode() { return Controls::instance && Controls::instance->controllerMode; }
// Picks which half of a stored key pair is meant, by the device in use at the moment of the call.
const char* padField() { return controllerMode() ? "gamepad" : "keyboard"; }

// A field given as text, number or flag, as text; null when absent.
std::optional<std::string> text(const rt::Value& entry, const char* field) {
  rt::Value v = entry.get(field);
  if (v.isNull()) return std::nullopt;
  return v.toString();
}

// The window's alert, and the same as a trace line "<title> - <message>".
void alertAndTrace(const std::string& title, const std::string& message) {
  ScriptMessages::showAlert(message, title);
  RT_TRACE(title + " - " + message);
}

// Finds the map that holds the settings of all mods, or null when there is no save data. With
// create set, a missing entry or one of another type is replaced by an empty map. The plain
// pointer stays valid as long as the save data holds that map.
rt::StringMap* storedSettings(bool create) {
  rt::Record* data = pixie::PxG::save ? pixie::PxG::save->data.get() : nullptr;
  if (!data) return nullptr;
  rt::Value all = data->get("modSettings");
  if (!all.objectAs<rt::StringMap>() && create) {
    all = rt::Value(rt::make<rt::StringMap>());
    data->set("modSettings", all);
  }
  return all.objectAs<rt::StringMap>();
}

}  // namespace

ModSettingsSubState::ModSettingsSubState(rt::Ref<rt::Array> options, const std::string& modFolder,
                                         const std::string& name)
    : BaseOptionsMenu(Deferred{}) {
  save = rt::make<rt::StringMap>();
  folder = modFolder;
  title = "";
  rpcTitle = "Mod Settings (" + name + ")";
  // The stored map is shared, not copied, so edits reach the save data at once. A mod without one
  // keeps the fresh map from above, which joins the save data only in close().
  if (rt::StringMap* all = storedSettings(true))
    if (auto* stored = all->get(rt::Value(folder)).objectAs<rt::StringMap>()) save = rt::Ref<rt::StringMap>(stored);

  try {
    if (options) {
      // With 1200 settings the first 1000 become rows and the trace tells of the cut.
      const size_t count = std::min(options->items.size(), kMostSettings);
      for (size_t i = 0; i < count; ++i) addSetting(options->items[i]);
      if (options->items.size() > count)
        RT_TRACE("The settings of the mod " + folder + " give their first " + std::to_string(count) +
                 " rows: the rest is left off");
    }
  } catch (const std::exception& e) {
    // Rows added before the failing entry stay. The page is still built below, so that there is a
    // whole page to close.
    alertAndTrace("Mod name: " + folder, std::string("An error occurred: ") + e.what());
    _crashed = true;
  }

  buildPage();
  bg->set_alpha(0.75);
  bg->set_color(int32_t(0xFFFFFFFF));
  reloadCheckboxes();
}

void ModSettingsSubState::addSetting(const rt::Value& entry) {
  if (!entry.isRecord()) throw std::runtime_error("a setting is not an object");
  std::optional<std::string> key = text(entry, "save");
  if (!key) throw std::runtime_error("a setting has no \"save\" key");
  const rt::Value keyValue(*key);
  rt::Value choices = entry.get("options");
  // A missing name falls back to the save key. Choices that are not an array are passed on as
  // none.
  auto option = rt::make<Option>(text(entry, "name").value_or(*key),
                                 text(entry, "description").value_or("No description provided."), *key,
                                 text(entry, "type"), rt::Ref<rt::Array>(choices.isArray() ? choices.asArray() : nullptr));
  // The functions reach the map, not the page: a script may keep them longer.
  rt::Ref<rt::StringMap> map = save;
  const bool keyRow = option->get_type() == "keybind";
  if (keyRow) {
    option->defaultKeys = Option::keyPair(text(entry, "keyboard").value_or("NONE"), text(entry, "gamepad").value_or("NONE"));
    if (!map->exists(keyValue)) {
      // A second pair, separate from defaultKeys: the setter below changes the stored pair in
      // place and would otherwise overwrite the defaults as well.
      option->keys = Option::keyPair(option->defaultKeys->get("keyboard").toString(),
                                     option->defaultKeys->get("gamepad").toString());
      map->set(keyValue, rt::Value(option->keys));
    }
    // The device is looked up at each call, so the same row gives the keyboard or the gamepad name
    // as the player changes device.
    option->getValue = rt::fn(
        [map, keyValue](rt::Args) -> rt::Value {
          rt::Value v = map->get(keyValue);
          if (v.isNull()) return rt::Value("NONE");
          return v.get(padField());
        },
        "getValue");
    option->setValue = rt::fn(
        [map, keyValue](rt::Args a) -> rt::Value {
          rt::Value pair = map->get(keyValue);
          // A stored value that is no pair is replaced by a new one; otherwise only the current
          // device's half changes and the other is kept.
          if (!pair.isRecord() && !pair.isObject()) pair = rt::Value(Option::keyPair());
          pair.set(padField(), a.size() ? a[0] : rt::Value());
          map->set(keyValue, pair);
          return rt::Value();
        },
        "setValue");
  } else {
    rt::Value given = entry.get("value");
    if (!given.isNull()) option->defaultValue = given;
    option->getValue = rt::fn([map, keyValue](rt::Args) -> rt::Value { return map->get(keyValue); }, "getValue");
    option->setValue = rt::fn(
        [map, keyValue](rt::Args a) -> rt::Value {
          map->set(keyValue, a.size() ? a[0] : rt::Value());
          return rt::Value();
        },
        "setValue");
  }

  // Compares the type as the file spells it, while keyRow asks the option for its type. Should the
  // two differ, this block also runs for a key row, which is why a stored pair is handled below.
  if (text(entry, "type").value_or("") != "keybind") {
    if (auto f = text(entry, "format")) option->displayFormat = *f;
    if (rt::Value v = entry.get("min"); !v.isNull()) option->minValue = v;
    if (rt::Value v = entry.get("max"); !v.isNull()) option->maxValue = v;
    if (rt::Value v = entry.get("step"); !v.isNull()) option->changeValue = v;
    if (rt::Value v = entry.get("scroll"); !v.isNull()) option->scrollSpeed = v.toFloat();
    // Decimals past 32 bits keep every decimal (a cast would wrap them to
    // whole numbers); a text that gives no number counts as absent.
    if (rt::Value v = entry.get("decimals"); !v.isNull() && !std::isnan(v.toFloat()))
      option->decimals = int32_t(std::clamp(std::trunc(v.toFloat()), double(INT32_MIN), double(INT32_MAX)));

    rt::Value current;
    if (map->exists(keyValue)) {
      current = map->get(keyValue);
      // Hands the option a plain value: from a pair, only the current device's name. The whole
      // pair stays in current and goes back to the map.
      option->store(keyRow && (current.isRecord() || current.isObject()) ? current.get(padField()) : current);
    } else {
      current = option->value();
      if (current.isNull()) current = option->defaultValue;
    }
    // Finds the index of the current choice: with A, B, C and a value of C it is 2. The first of
    // equal choices wins, and a value not in the list leaves the index alone.
    if (option->get_type() == "string" && option->options) {
      const std::string wanted = current.toString();
      for (size_t i = 0; i < option->options->items.size(); ++i)
        if (option->options->items[i].toString() == wanted) {
          option->curOption = int32_t(i);
          break;
        }
    }
    // Also writes the default of a setting met for the first time, so the map has an entry for it
    // even if the player touches nothing.
    map->set(keyValue, current);
  }
  addOption(option);
}

void ModSettingsSubState::update(double elapsed) {
  // Returns right after closing, so the base update does not run on a closed page.
  if (_crashed) {
    close();
    return;
  }
  BaseOptionsMenu::update(elapsed);
}

void ModSettingsSubState::close() {
  // Needed for a map made by this page, which the save data does not hold yet; for a stored one it
  // sets the same map again.
  if (rt::StringMap* all = storedSettings(true)) all->set(rt::Value(folder), rt::Value(save));
  // A save that cannot be written (a full disk, a file in the way) is said:
  // the player would leave believing the values kept for the next start.
  if (pixie::PxG::save && !pixie::PxG::save->flush()) alertAndTrace("Mod name: " + folder, SAVE_FAILED);
  BaseOptionsMenu::close();
}

// The constructor's defaults let a script make the page with no arguments: null options give a
// page without rows.
RT_REFLECT(ModSettingsSubState, "options.ModSettingsSubState") {
  c.field("save", &ModSettingsSubState::save)
      .field("folder", &ModSettingsSubState::folder)
      .field("_crashed", &ModSettingsSubState::_crashed)
      .method("update", &ModSettingsSubState::update)
      .method("close", &ModSettingsSubState::close)
      .constructor<rt::Ref<rt::Array>, std::string, std::string>({rt::Value(), rt::Value(""), rt::Value("")});
}

}  // namespace game

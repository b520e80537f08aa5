// ClientPrefs: the live preferences, their defaults and the key bindings of
// every named action, and the moves of all of them into and out of the save
// store. Class-level state only.
//
// The preferences live in the main save (the engine's global save, bound by
// the title screen), one save field per preference; the bindings in a second
// save, "controls_v3", with the fields "keyboard" and "gamepad". Both saves lie
// in the folder `saveFolder()` names. Every write goes through the save store,
// which replaces a save file in one rename, so a save on disk is always whole.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "runtime/Record.h"
#include "runtime/Value.h"
#include "source/backend/SaveVariables.h"

namespace game {

class PX_GAME_API ClientPrefs {
  RT_STATIC_CLASS(ClientPrefs)

 public:
  ClientPrefs() = delete;

  static rt::Ref<SaveVariables> data;
  static rt::Ref<SaveVariables> defaultData;
  // Action name to a list of key codes / gamepad input ids; -1 is an empty slot.
  static rt::Ref<rt::Record> keyBinds;
  static rt::Ref<rt::Record> gamepadBinds;
  static rt::Ref<rt::Record> defaultKeys;
  static rt::Ref<rt::Record> defaultButtons;

  static rt::Ref<rt::Record> defaultKeyBinds();
  static rt::Ref<rt::Record> defaultGamepadBinds();

  // No argument resets both kinds, true only the gamepad, false only the keyboard.
  static void resetKeys(std::optional<bool> forGamepad = std::nullopt);
  static void clearInvalidKeys(const std::string& key);
  static void loadDefaultKeys();
  // Whether both saves reached the disk.
  static bool saveSettings();
  static void loadPrefs();
  // What the last loadPrefs could not read and left at the current values: a
  // save file that could not be read at all (kept aside as its name + ".bad"
  // on the next save), a preference or a binding of the wrong form. One line
  // each; empty when everything was read.
  static std::vector<std::string> unreadable;
  // The message that tells the player so, or nothing when all was read.
  static std::optional<std::string> unreadableReport();
  static rt::Value getGameplaySetting(const std::string& key, const rt::Value& fallback = rt::Value(),
                                      bool useGivenFallback = false);
  static void reloadVolumeKeys();
  static void toggleVolumeKeys(std::optional<bool> turnOn = std::nullopt);

  // The refresh rate of the window's display, within 60 to 240.
  static int32_t displayFramerate();
  // Sets the engine's update and draw rates, in the order that never has the
  // draw rate above the update rate.
  static void applyFramerate(int32_t rate);

  // The folder of the game's saves: the application's company, "/", and its
  // file name made safe for the save store.
  static std::string saveFolder();

  // Hand-over points to screens built on top of this class. The title screen's
  // volume keys are kept here for it; the program shell installs the other two
  // (frame counter visibility, rich presence start and stop, the GPU caching
  // preference for the images it holds itself). Unset, the hooks do nothing.
  static std::vector<int32_t> muteKeys;
  static std::vector<int32_t> volumeDownKeys;
  static std::vector<int32_t> volumeUpKeys;
  static std::function<void(bool)> showFPSHook;
  static std::function<void()> discordCheckHook;
  static std::function<void(bool)> cacheOnGPUHook;

 private:
  static void readBinds(const rt::Value& saved, rt::Record& binds, const char* field);
};

}  // namespace game

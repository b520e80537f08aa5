// PxGamepadManager: the engine's one owner of connected game controllers
// (PxG.gamepads), an input manager of the input front end.
//
// It listens to the display layer's game input for devices coming and going
// and gives each device a PxGamepad in a slot: the slot number (the gamepad's
// `id`) is the device's position in the platform's device list when it was
// added, and never changes. The id table grows on demand and never shrinks;
// a removed gamepad leaves a null entry, free for the next device listed at
// that position. The active list keeps every live gamepad once, a new one in
// its first hole. The model of each pad comes from its device name.
//
// Every walk over the gamepads goes by ascending id and skips empty slots.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pixie/input/IPxInputManager.h"
#include "pixie/input/gamepad/PxGamepad.h"
#include "pixie/util/PxSignal.h"
#include "runtime/Function.h"

namespace prism {
class GameInput;
class GameInputDevice;
class GameInputEvent;
}  // namespace prism

namespace pixie {

class PX_PIXIE_API PxGamepadManager : public rt::Object, public IPxInputManager {
  RT_CLASS(PxGamepadManager, rt::Object)

 public:
  PxGamepadManager();
  ~PxGamepadManager() override;

  // The first gamepad ever given out while none was; cleared when it goes.
  rt::Ref<PxGamepad> firstActive;
  // The gamepad of the latest slot request; cleared when it goes.
  rt::Ref<PxGamepad> lastActive;
  // When set, every gamepad uses it instead of its own dead zone.
  std::optional<double> globalDeadZone;
  PxTypedSignal<void(PxGamepad*)> deviceConnected;
  PxTypedSignal<void(PxGamepad*)> deviceDisconnected;
  // The id table: entry i is the gamepad whose id is i, or null.
  std::vector<rt::Ref<PxGamepad>> _gamepads;
  // Every live gamepad once, at the place it was given; holes are null.
  std::vector<rt::Ref<PxGamepad>> _activeGamepads;

  // The platform's game input, shared by every manager.
  static const rt::Ref<prism::GameInput>& _gameInput();

  int32_t get_numActiveGamepads() const;
  // The active-list entry at a position; null outside the list or in a hole.
  PxGamepad* getByID(int32_t position) const;
  // Slots a manager keeps: ids are places in the platform's device list.
  static constexpr int32_t MAX_GAMEPADS = 256;
  // The gamepad of a slot, made (with the model, XINPUT when none) when the
  // slot is empty; an existing one is returned as it is. Null for an id
  // below 0 or from MAX_GAMEPADS on (a script's id, told to it).
  PxGamepad* createByID(int32_t id, std::optional<PxGamepadModel> model = std::nullopt);
  // Empties a slot and destroys its gamepad; refused to a script's code on
  // a manager its mod did not make (the engine's, whose pads are the player's).
  void removeByID(int32_t id);
  // Gamepads with input this frame (a button or stick held), by ascending id.
  PxGamepad* getFirstActiveGamepad() const;
  int32_t getFirstActiveGamepadID() const;
  std::vector<int32_t>& getActiveGamepadIDs(std::vector<int32_t>& out) const;
  std::vector<rt::Ref<PxGamepad>>& getActiveGamepads(std::vector<rt::Ref<PxGamepad>>& out) const;
  bool anyButton(int32_t state = 1) const;
  bool anyInput() const;
  // Whether some gamepad has the logical id in the state (ANY and NONE ask
  // whether some gamepad has some button, or none, in it).
  bool anyHasState(int32_t id, int32_t state) const;
  bool anyPressed(int32_t id) const;
  bool anyJustPressed(int32_t id) const;
  bool anyJustReleased(int32_t id) const;
  // The first non-zero value of the stick on any gamepad, by ascending id.
  double anyMovedXAxis(const PxGamepadAnalogStick* stick) const;
  double anyMovedYAxis(const PxGamepadAnalogStick* stick) const;

  // The model a device name names (case, "-" and "_" do not matter).
  static PxGamepadModel getModelFromDeviceName(const std::optional<std::string>& name);
  // A device's position in the platform's list, or -1.
  int32_t findGamepadIndex(const prism::GameInputDevice* device) const;
  void addGamepad(const rt::Ref<prism::GameInputDevice>& device);
  void removeGamepad(const prism::GameInputDevice* device);
  void onDeviceAdded(prism::GameInputEvent& event);
  void onDeviceRemoved(prism::GameInputEvent& event);

  void update() override;
  void reset() override;
  void onFocus() override {}
  void onFocusLost() override { reset(); }
  void destroy() override;

 private:
  void removeListeners();
  rt::Ref<rt::Function> addedListener_, removedListener_;
  bool destroyed_ = false;
};

}  // namespace pixie

// PxGamepad: one connected game controller as the engine sees it.
//
// The manager (PxG.gamepads) makes one per device slot and updates it once a
// frame: every control of the device becomes a four-state record in
// `buttons` under its raw number (sticks and triggers too: down while beyond
// the dead zone), the sticks also press their digital direction records when
// they cross their threshold, and then every record advances a frame. The
// mapping of the gamepad's model translates logical ids (PxGamepadInputID)
// to raw numbers and back; the lists give property-style queries
// (gamepad.justPressed.A, gamepad.analog.value.LEFT_STICK_X).
//
// Queries never create records: a raw number without one reads false in
// every state and 0 as a value.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pixie/input/gamepad/PxGamepadAnalogStick.h"
#include "pixie/input/gamepad/PxGamepadAttachment.h"
#include "pixie/input/gamepad/PxGamepadButton.h"
#include "pixie/input/gamepad/PxGamepadDeadZoneMode.h"
#include "pixie/input/gamepad/PxGamepadModel.h"
#include "pixie/input/gamepad/mappings/PxGamepadMapping.h"
#include "pixie/math/PxPoint.h"
#include "runtime/Object.h"

namespace prism {
class GameInputDevice;
}

namespace pixie {

class PxGamepadManager;
class PxGamepadButtonList;
class PxGamepadAnalogList;
class PxGamepadMotionValueList;
class PxGamepadPointerValueList;

class PX_PIXIE_API PxGamepad : public rt::Object {
  RT_CLASS(PxGamepad, rt::Object)

 public:
  PxGamepad(int32_t id = 0, PxGamepadManager* manager = nullptr, std::optional<PxGamepadModel> model = std::nullopt,
            std::optional<PxGamepadAttachment> attachment = std::nullopt);
  ~PxGamepad() override;

  int32_t id;
  PxGamepadModel model = PxGamepadModel::XINPUT;
  PxGamepadModel detectedModel = PxGamepadModel::XINPUT;
  rt::Ref<PxGamepadMapping> mapping;
  bool connected = true;
  PxGamepadAttachment attachment = PxGamepadAttachment::NONE;
  PxGamepadDeadZoneMode deadZoneMode = PxGamepadDeadZoneMode::INDEPENDENT_AXES;
  rt::Ref<PxGamepadButtonList> pressed;
  rt::Ref<PxGamepadButtonList> released;
  rt::Ref<PxGamepadButtonList> justPressed;
  rt::Ref<PxGamepadButtonList> justReleased;
  rt::Ref<PxGamepadAnalogList> analog;
  rt::Ref<PxGamepadMotionValueList> motion;
  rt::Ref<PxGamepadPointerValueList> pointer;
  // Not fed by the device: zeroed by reset, read by anyInput only.
  std::vector<double> axis = std::vector<double>(6, 0.0);
  bool axisActive = false;
  // The owning manager: a back reference, null once destroyed.
  PxGamepadManager* manager;
  double _deadZone = 0.15;
  rt::Ref<prism::GameInputDevice> _device;
  // The record of raw number n at index n; entries in between are null.
  std::vector<rt::Ref<PxGamepadButton>> buttons;

  std::optional<std::string> get_name() const;
  PxGamepadModel set_model(PxGamepadModel value);
  PxGamepadAttachment set_attachment(PxGamepadAttachment value);
  // The manager's global dead zone while one is set, else the gamepad's own.
  double get_deadZone() const;
  double set_deadZone(double value);

  void update();
  void reset();
  void destroy();

  // Raw numbers a gamepad keeps records for: a device lists 21 controls and
  // the models' stick directions lie just past them.
  static constexpr int32_t MAX_RAW_IDS = 256;
  // The record of a raw number, made and kept on first use; null for -1,
  // and a fresh unkept record for any other negative number and for one
  // from MAX_RAW_IDS on (a script's number, told to it).
  rt::Ref<PxGamepadButton> getButton(int32_t rawID);
  bool checkStatus(int32_t id, int32_t status) const;
  bool checkStatusRaw(int32_t rawID, int32_t status) const;
  bool checkButtonArrayState(const std::vector<int32_t>& ids, int32_t status) const;
  bool checkButtonArrayStateRaw(const std::vector<int32_t>& rawIDs, int32_t status) const;
  bool anyPressed(const std::vector<int32_t>& ids) const;
  bool anyJustPressed(const std::vector<int32_t>& ids) const;
  bool anyJustReleased(const std::vector<int32_t>& ids) const;
  bool anyPressedRaw(const std::vector<int32_t>& rawIDs) const;
  bool anyJustPressedRaw(const std::vector<int32_t>& rawIDs) const;
  bool anyJustReleasedRaw(const std::vector<int32_t>& rawIDs) const;
  bool anyButton(int32_t state = 1) const;
  bool anyInput() const;
  // The lowest raw number whose record is in that state, or -1.
  int32_t firstPressedRawID() const;
  int32_t firstJustPressedRawID() const;
  int32_t firstJustReleasedRawID() const;
  // The same as logical ids (-1 also when the model names no id for it).
  int32_t firstPressedID() const;
  int32_t firstJustPressedID() const;
  int32_t firstJustReleasedID() const;
  std::optional<std::string> getInputLabel(int32_t id) const;

  // The device's value of a raw control (0 without an enabled device),
  // negated on a stick axis the model inverts.
  double getAxisValue(int32_t rawID) const;
  double applyAxisFlip(double value, int32_t rawID) const;
  // getAxisValue beyond the dead zone, else 0.
  double getAxisRaw(int32_t rawID) const;
  double getAxis(int32_t id) const;
  bool isAxisForAnalogStick(int32_t rawID) const;
  PxGamepadAnalogStick* getAnalogStickByAxis(int32_t rawID) const;
  // A stick's values after the dead zone, by the gamepad's dead-zone mode.
  double getAnalogXAxisValue(const PxGamepadAnalogStick* stick) const;
  double getAnalogYAxisValue(const PxGamepadAnalogStick* stick) const;
  double getAnalogAxisValueCircular(const PxGamepadAnalogStick* stick, int32_t axisID) const;
  double getAnalogAxisValueIndependent(int32_t axisID) const;
  double getXAxisRaw(const PxGamepadAnalogStick* stick) const { return getAnalogXAxisValue(stick); }
  double getYAxisRaw(const PxGamepadAnalogStick* stick) const { return getAnalogYAxisValue(stick); }
  // The selected stick's values (LEFT_ANALOG_STICK or RIGHT_ANALOG_STICK; 0 for any other id).
  double getXAxis(int32_t id) const;
  double getYAxis(int32_t id) const;
  // A pooled point with both values; the caller owns it.
  PxPoint getAnalogAxes(int32_t id) const;

  // The stick-to-digital step: presses or releases a stick's direction
  // records when the axis crosses the stick's threshold this frame.
  void handleAxisMove(int32_t axisID, double newValue, double oldValue);
  void handleAxisMoveSub(const PxGamepadAnalogStick* stick, int32_t axisID, double value, double oldValue,
                         int32_t sign = 1);
  rt::Ref<PxGamepadMapping> createMappingForModel(PxGamepadModel model) const;

  std::string toString() const override;

 private:
  int32_t firstRawIDIn(bool (PxInput::*test)() const) const;
  int32_t idOfRaw(int32_t rawID) const;
};

}  // namespace pixie

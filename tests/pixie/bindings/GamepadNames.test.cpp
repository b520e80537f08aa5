// The names the gamepad manager, the gamepad, its records, lists, ids and
// mappings give scripts and the debugger console, one list per type as its
// description gives them: a name the bindings leave out fails that type's
// test.
#include <gtest/gtest.h>

#include "pixie/PixieClasses.h"
#include "support/MemberNames.h"

namespace {

// Checks that the names listed per type can be found on that type once the class tables are
// registered. The table pairs a type path with its expected member names. Each row becomes one
// test case, which passes the row to the support helper that returns the names it could not find,
// so a failure points to one type and lists its gaps. Registration has to run before a case does
// its lookup, which the fixture sees to. The macros hold name groups for use inside the braces of
// the table and are undefined straight after it.
#define PX_MAPPING_OPS "new", "initValues", "getID", "getRawID", "isAxisFlipped", "isAxisForMotion", \
                       "set_attachment", "getInputLabel", "getAnalogStick"
// Expands to a bare comma-separated run of strings, so it works only inside a braced list that
// supplies the other commas. A name dropped here is no longer checked, and no test fails to tell
// of it. The same goes for the macro above, which feeds the base mapping and the mappings derived
// from it.
#define PX_BUTTON_IDS                                                                                            \
  "A", "B", "X", "Y", "LEFT_SHOULDER", "RIGHT_SHOULDER", "BACK", "START", "LEFT_STICK_CLICK", "RIGHT_STICK_CLICK", \
      "GUIDE", "DPAD_UP", "DPAD_DOWN", "DPAD_LEFT", "DPAD_RIGHT", "LEFT_TRIGGER_BUTTON", "RIGHT_TRIGGER_BUTTON",   \
      "LEFT_TRIGGER", "RIGHT_TRIGGER", "LEFT_ANALOG_STICK", "RIGHT_ANALOG_STICK", "DPAD", "TILT_PITCH",            \
      "TILT_ROLL", "POINTER_X", "POINTER_Y", "EXTRA_0", "EXTRA_1", "EXTRA_2", "EXTRA_3", "LEFT_STICK_DIGITAL_UP",  \
      "LEFT_STICK_DIGITAL_RIGHT", "LEFT_STICK_DIGITAL_DOWN", "LEFT_STICK_DIGITAL_LEFT", "RIGHT_STICK_DIGITAL_UP",  \
      "RIGHT_STICK_DIGITAL_RIGHT", "RIGHT_STICK_DIGITAL_DOWN", "RIGHT_STICK_DIGITAL_LEFT"

// The test compares in one direction: a listed name the type lacks is a failure, while a member
// the type has but this table omits goes unnoticed. A new binding therefore needs its name added
// here to be covered. Fields and their accessors count as separate names, so "deadZone",
// "get_deadZone" and "set_deadZone" each need an entry. Derived mappings repeat the shared
// operations, so those are looked up on each derived type as well as on the base. Rows that omit
// the final flag take its default value.
const pxtest::MemberNames kGamepadTypes[] = {
  {"pixie.input.gamepad.PxGamepadManager",
   {"firstActive", "lastActive", "numActiveGamepads", "get_numActiveGamepads", "globalDeadZone", "deviceConnected",
    "deviceDisconnected", "_gamepads", "_activeGamepads", "_gameInput", "new", "getByID", "createByID",
    "removeByID",
    "getFirstActiveGamepad", "getFirstActiveGamepadID", "getActiveGamepadIDs", "getActiveGamepads", "anyButton",
    "anyInput", "anyHasState", "anyPressed", "anyJustPressed", "anyJustReleased", "anyMovedXAxis", "anyMovedYAxis",
    "getModelFromDeviceName", "findGamepadIndex", "addGamepad", "removeGamepad", "onDeviceAdded", "onDeviceRemoved",
    "update", "reset", "onFocus", "onFocusLost", "destroy"}},
  {"pixie.input.gamepad.PxGamepad",
   {"id", "name", "model", "detectedModel", "mapping", "connected", "attachment", "deadZone", "deadZoneMode",
    "pressed", "released", "justPressed", "justReleased", "analog", "motion", "pointer", "axis", "axisActive",
    "manager", "_deadZone", "_device", "buttons", "new", "update", "reset", "destroy", "getButton", "checkStatus",
    "checkStatusRaw", "checkButtonArrayState", "checkButtonArrayStateRaw", "anyPressed", "anyJustPressed",
    "anyJustReleased", "anyPressedRaw", "anyJustPressedRaw", "anyJustReleasedRaw", "anyButton", "anyInput",
    "firstPressedRawID", "firstJustPressedRawID", "firstJustReleasedRawID", "firstPressedID", "firstJustPressedID",
    "firstJustReleasedID", "getInputLabel", "getAxisValue", "applyAxisFlip", "getAxisRaw", "getAxis",
    "isAxisForAnalogStick", "getAnalogStickByAxis", "getAnalogXAxisValue", "getAnalogYAxisValue",
    "getAnalogAxisValueCircular", "getAnalogAxisValueIndependent", "getXAxisRaw", "getYAxisRaw", "getXAxis",
    "getYAxis", "getAnalogAxes", "handleAxisMove", "handleAxisMoveSub", "createMappingForModel", "get_name",
    "set_model", "set_attachment", "get_deadZone", "set_deadZone", "toString"}},
  {"pixie.input.gamepad.PxGamepadModel",
   {"LOGITECH", "OUYA", "PS4", "PSVITA", "XINPUT", "MAYFLASH_WII_REMOTE", "WII_REMOTE", "MFI", "SWITCH_PRO",
    "SWITCH_JOYCON_LEFT", "SWITCH_JOYCON_RIGHT", "UNKNOWN"}, true},
  {"pixie.input.gamepad.PxGamepadAttachment", {"WII_NUNCHUCK", "WII_CLASSIC_CONTROLLER", "NONE"}, true},
  {"pixie.input.gamepad.PxGamepadDeadZoneMode", {"INDEPENDENT_AXES", "CIRCULAR"}, true},
  {"pixie.input.gamepad.PxAnalogToDigitalMode", {"BOTH", "ONLY_DIGITAL", "ONLY_ANALOG"}, true},
  {"pixie.input.gamepad.mappings.Manufacturer", {"GooglePepper", "AdobeWindows", "Unknown"}, true},
  {"pixie.input.gamepad.PxGamepadButton", {"value", "ID", "current", "last", "new", "press", "release", "update",
                                           "reset", "hasState"}},
  {"pixie.input.gamepad.PxGamepadAnalogStick",
   {"x", "y", "rawUp", "rawDown", "rawLeft", "rawRight", "digitalThreshold", "mode", "new", "toString"}},
  {"pixie.input.gamepad.PxGamepadInputID", {"fromString", "toString"}},
  {"pixie.input.gamepad.lists.PxBaseGamepadList",
   {"status", "gamepad", "new", "check", "checkRaw", "ALL", "ANY", "NONE", "get_ALL", "get_ANY", "get_NONE"}},
  {"pixie.input.gamepad.lists.PxGamepadButtonList", {"new", PX_BUTTON_IDS}},
  {"pixie.input.gamepad.lists.PxGamepadAnalogList", {"value", "justMoved", "justReleased", "new"}},
  {"pixie.input.gamepad.lists.PxGamepadAnalogStateList",
   {"gamepad", "status", "new", "checkXY", "checkX", "checkY", "checkRaw", "LEFT_STICK", "LEFT_STICK_X",
    "LEFT_STICK_Y", "RIGHT_STICK", "RIGHT_STICK_X", "RIGHT_STICK_Y", "get_LEFT_STICK"}},
  {"pixie.input.gamepad.lists.PxGamepadAnalogValueList",
   {"gamepad", "new", "getAxis", "getXAxis", "getYAxis", "LEFT_STICK_X", "LEFT_STICK_Y", "RIGHT_STICK_X",
    "RIGHT_STICK_Y", "LEFT_TRIGGER", "RIGHT_TRIGGER", "POINTER_X", "POINTER_Y", "get_LEFT_STICK_X"}},
  {"pixie.input.gamepad.lists.PxGamepadPointerValueList",
   {"gamepad", "new", "getAxis", "X", "Y", "isSupported", "get_X", "get_isSupported"}},
  {"pixie.input.gamepad.lists.PxGamepadMotionValueList",
   {"gamepad", "new", "getAxis", "TILT_PITCH", "TILT_ROLL", "isSupported", "get_TILT_PITCH", "get_isSupported"}},
  {"pixie.input.gamepad.mappings.PxGamepadMapping",
   {"supportsMotion", "supportsPointer", "leftStick", "rightStick", "attachment", "manufacturer", PX_MAPPING_OPS}},
  {"pixie.input.gamepad.mappings.XInputMapping", {PX_MAPPING_OPS}},
  {"pixie.input.gamepad.mappings.PS4Mapping", {PX_MAPPING_OPS}},
  {"pixie.input.gamepad.mappings.PSVitaMapping", {PX_MAPPING_OPS}},
  {"pixie.input.gamepad.mappings.LogitechMapping", {PX_MAPPING_OPS}},
  {"pixie.input.gamepad.mappings.OUYAMapping", {PX_MAPPING_OPS}},
  {"pixie.input.gamepad.mappings.MFiMapping", {PX_MAPPING_OPS}},
  {"pixie.input.gamepad.mappings.SwitchProMapping", {PX_MAPPING_OPS}},
  {"pixie.input.gamepad.mappings.SwitchJoyconLeftMapping", {PX_MAPPING_OPS}},
  {"pixie.input.gamepad.mappings.SwitchJoyconRightMapping", {PX_MAPPING_OPS}},
  {"pixie.input.gamepad.mappings.WiiRemoteMapping",
   {PX_MAPPING_OPS, "getIDDefault", "getIDNunchuk", "getIDClassicController", "getRawDefault", "getRawNunchuk",
    "getRawClassicController", "getWiiInputLabel", "getLabelDefault", "getLabelNunchuk", "getLabelClassicController"}},
  {"pixie.input.gamepad.mappings.MayflashWiiRemoteMapping",
   {PX_MAPPING_OPS, "getIDDefault", "getIDNunchuk", "getIDClassicController", "getRawDefault", "getRawNunchuk",
    "getRawClassicController"}},
  {"pixie.input.gamepad.id.XInputID", {"LEFT_ANALOG_STICK", "RIGHT_ANALOG_STICK"}},
  {"pixie.input.gamepad.id.PS4ID", {"LEFT_ANALOG_STICK", "RIGHT_ANALOG_STICK"}},
  {"pixie.input.gamepad.id.PSVitaID", {"LEFT_ANALOG_STICK", "RIGHT_ANALOG_STICK"}},
  {"pixie.input.gamepad.id.LogitechID", {"LEFT_ANALOG_STICK", "RIGHT_ANALOG_STICK"}},
  {"pixie.input.gamepad.id.OUYAID", {"LEFT_ANALOG_STICK", "RIGHT_ANALOG_STICK"}},
  {"pixie.input.gamepad.id.MFiID", {"LEFT_ANALOG_STICK", "RIGHT_ANALOG_STICK"}},
  {"pixie.input.gamepad.id.SwitchProID", {"LEFT_ANALOG_STICK", "RIGHT_ANALOG_STICK"}},
  {"pixie.input.gamepad.id.SwitchJoyconLeftID", {"LEFT_ANALOG_STICK"}},
  {"pixie.input.gamepad.id.SwitchJoyconRightID", {"LEFT_ANALOG_STICK"}},
  {"pixie.input.gamepad.id.WiiRemoteID", {"REMOTE_DPAD", "LEFT_ANALOG_STICK", "RIGHT_ANALOG_STICK"}},
  {"pixie.input.gamepad.id.MayflashWiiRemoteID", {"REMOTE_DPAD", "LEFT_ANALOG_STICK", "RIGHT_ANALOG_STICK"}},
};

#undef PX_MAPPING_OPS
#undef PX_BUTTON_IDS

// The parameter is one whole row, so the number of cases follows the number of rows. Adding a type
// to the table is enough to get it tested; nothing else in this fixture has to change.
class GamepadNames : public ::testing::TestWithParam<pxtest::MemberNames> {
 protected:
  // GoogleTest calls this once before the suite's first case rather than once per case, so the
  // rows share a single registration. The name and the static signature must stay exactly so, or
  // the framework would not call it and the lookups would run with nothing registered by this
  // suite.
  static void SetUpTestSuite() { pixie::PixieClasses::registerAll(); }
};

// Runs once per row and does no setup of its own. It only reads what registration left behind, so
// the cases do not depend on their order and one type can be run alone with a test filter.
TEST_P(GamepadNames, EveryNameIsReachable) {
  // Collects the failures instead of stopping at the first, so a type that lost three names
  // reports all three in one run.
  const std::vector<std::string> missing = pxtest::missingMembers(GetParam());
  // The streamed text is built only when the check fails. It names the type as well as the
  // members, because the same member name occurs under many types.
  EXPECT_TRUE(missing.empty()) << GetParam().type << " lacks " << pxtest::joined(missing);
}

// The last argument turns a row into the case's name. GoogleTest needs those names to be unique
// and free of characters such as the dots in a type path, so two rows for one type could clash.
INSTANTIATE_TEST_SUITE_P(Types, GamepadNames, ::testing::ValuesIn(kGamepadTypes), pxtest::memberTestName);

}  // namespace

// Logical input ids and their names, the model a device name selects, and
// each model's translation between ids and raw control numbers, its sticks
// and its labels.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "pixie/input/gamepad/PxGamepad.h"
#include "pixie/input/gamepad/PxGamepadInputID.h"
#include "pixie/input/gamepad/PxGamepadManager.h"
#include "pixie/input/gamepad/id/MayflashWiiRemoteID.h"
#include "pixie/input/gamepad/id/PSVitaID.h"
#include "pixie/input/gamepad/id/SwitchJoyconRightID.h"
#include "pixie/input/gamepad/id/WiiRemoteID.h"
#include "pixie/input/gamepad/id/XInputID.h"
#include "pixie/input/gamepad/mappings/MayflashWiiRemoteMapping.h"
#include "pixie/input/gamepad/mappings/WiiRemoteMapping.h"
#include "runtime/Exception.h"
#include "runtime/Record.h"
#include "runtime/Reflect.h"

using namespace pixie;
using ID = PxGamepadInputID;
using M = PxGamepadModel;
using At = PxGamepadAttachment;

namespace {

// Models the layout and flip tests walk. A model left out of this list is skipped there without
// any failure, so a new one has to be added by hand. UNKNOWN is included because a gamepad of that
// model still builds a mapping: the raw number table expects its B on 7.
const M kModels[] = {M::LOGITECH,
                     M::OUYA,
                     M::PS4,
                     M::PSVITA,
                     M::XINPUT,
                     M::MAYFLASH_WII_REMOTE,
                     M::WII_REMOTE,
                     M::MFI,
                     M::SWITCH_PRO,
                     M::SWITCH_JOYCON_LEFT,
                     M::SWITCH_JOYCON_RIGHT,
                     M::UNKNOWN};
// Crossed with every model, not just the Wii ones, which gives 12 x 3 = 36 mappings and shows that
// an attachment does not upset a model that has no use for it.
const At kAttachments[] = {At::NONE, At::WII_NUNCHUCK, At::WII_CLASSIC_CONTROLLER};

// The mapping a gamepad of the model builds.
rt::Ref<PxGamepadMapping> mappingOf(M model, At attachment = At::NONE) {
  // Goes through a whole gamepad, with id 0 and no manager, so the gamepad's own choice of mapping
  // class is tested as well. The gamepad is a temporary; the returned Ref keeps the mapping alive
  // after it.
  return rt::make<PxGamepad>(0, nullptr, model, attachment)->mapping;
}

// Used for trace and failure messages, and for comparing models by text so that a mismatch prints
// two readable names.
std::string nameOf(M model) { return rt::toValue(model).toString(); }

}  // namespace

// Parsing ignores case but does not trim: " A" and "START " are not names. Text that matches
// nothing gives ID::NONE, the same answer as the name "NONE" itself, so a caller cannot tell the
// two apart by the result.
TEST(GamepadInputID, NamesAndIds) {
  struct Case {
    const char* text;
    int32_t id;
  };
  // The last rows show that case is folded over Unicode letters and not just ASCII: the two-byte
  // letter in the final row counts as an I, and TILT_PITCH is found.
  for (const Case& c : std::initializer_list<Case>{{"a", ID::A},
                                                   {"Left_Shoulder", ID::LEFT_SHOULDER},
                                                   {"any", ID::ANY},
                                                   {"right_stick_digital_left", ID::RIGHT_STICK_DIGITAL_LEFT},
                                                   {"NONE", ID::NONE},
                                                   {"none", ID::NONE},
                                                   {"", ID::NONE},
                                                   {" A", ID::NONE},
                                                   {"START ", ID::NONE},
                                                   {"\xC4\xB1nvalid", ID::NONE},
                                                   {"\xC5\xBFtart", ID::START},  // long s capitalises to S
                                                   {"tilt_p\xC4\xB1tch", ID::TILT_PITCH}})
    EXPECT_EQ(ID::fromString(c.text), c.id) << c.text;
  EXPECT_EQ(ID::toString(-2), "ANY");
  EXPECT_EQ(ID::toString(41), "RIGHT_STICK_DIGITAL_LEFT");
  // Gaps inside the id range and numbers past either end answer nullopt, not an empty string and
  // not an exception.
  for (int32_t nothing : {-1, 22, 25, 42, -3}) EXPECT_EQ(ID::toString(nothing), std::nullopt) << nothing;
  int32_t named = 0;
  // Round trip over the whole id range. Numbers without a name are skipped, so this loop alone
  // would also pass if toString named nothing.
  for (int32_t id = -2; id <= 41; ++id) {
    auto name = ID::toString(id);
    if (!name) continue;
    ++named;
    EXPECT_EQ(ID::fromString(*name), id) << *name;
  }
  // Keeps the loop from passing on nothing: of the 44 numbers from -2 to 41, five have no name.
  // Adding or removing a named id changes this count.
  EXPECT_EQ(named, 39);
  // Only the two conversions are reachable by name.
  auto cls = rt::Value(&ID::staticClass());
  // A static method is called by name with the class itself as the receiver, where an instance
  // method would get the object.
  rt::Value name("dpad_up");
  EXPECT_EQ(rt::reflect::callMethod(cls, "fromString", rt::Args(&name, 1)).asInt(), ID::DPAD_UP);
  // A member that is not exposed reads as null and does not throw, which is why the check is on
  // the value.
  EXPECT_TRUE(rt::reflect::getProperty(cls, "START").isNull());
}

// Names that contain several known texts pin the order of the tests: "Logitech Xbox 360 pad" is
// LOGITECH, so Logitech is decided before Xbox. Moving one test in the function under test can
// change these rows while the plain names still pass.
TEST(GamepadModelFromName, FirstMatchingTextDecides) {
  struct Case {
    // Optional because a device may report no name at all; that case and the empty name both give
    // UNKNOWN.
    std::optional<std::string> name;
    M model;
  };
  const Case cases[] = {
      {"Xbox 360 Controller", M::XINPUT},
      {"Microsoft X-Box 360 pad", M::XINPUT},
      {"X_INPUT pad", M::XINPUT},
      {"Xbox One Controller", M::UNKNOWN},
      {"Wireless Controller", M::PS4},
      {"Sony Interactive Entertainment Wireless Controller", M::PS4},
      {"PS4 Controller", M::PS4},
      // "Wireless Controller" is tested before the Xbox names.
      {"Xbox 360 Wireless Controller", M::PS4},
      {"Xbox Wireless Controller", M::PS4},
      {"Nintendo RVL-CNT-01-TR", M::WII_REMOTE},
      {"Nintendo RVL-CNT-01", M::WII_REMOTE},
      {"Mayflash WiiMote PC Adapter", M::MAYFLASH_WII_REMOTE},
      {"Pro Controller", M::SWITCH_PRO},
      {"Nintendo Switch Pro Controller", M::SWITCH_PRO},
      {"Joy-Con L+R", M::SWITCH_PRO},
      {"Joy-Con (L)", M::SWITCH_JOYCON_LEFT},
      {"Nintendo Switch Joy-Con (R)", M::SWITCH_JOYCON_RIGHT},
      {"OUYA Game Controller", M::OUYA},
      {"Logitech Xbox 360 pad", M::LOGITECH},
      {"Logitech Dual Action", M::LOGITECH},
      {"MFi Gamepad", M::MFI},
      {"", M::UNKNOWN},
      {std::nullopt, M::UNKNOWN},
  };
  for (const Case& c : cases)
    EXPECT_EQ(nameOf(PxGamepadManager::getModelFromDeviceName(c.name)), nameOf(c.model)) << c.name.value_or("null");
}

// Every model reads the normalised layout: each id with a control has one
// of the layout's own raw numbers or one of the model's stick directions, no
// two ids share a number, and a raw number translates back to its id.
TEST(GamepadMappings, EveryModelReadsTheNormalisedLayout) {
  // Every mapping is built afresh inside the loops, so no attachment set for one combination
  // carries over to the next.
  for (M model : kModels) {
    for (At attachment : kAttachments) {
      auto m = mappingOf(model, attachment);
      SCOPED_TRACE(nameOf(model) + " / " + rt::toValue(attachment).toString());
      // Taken from the mapping's own sticks because direction numbers differ by model: left stick
      // up is 22 on PS4 but 24 on Logitech. A stick can be null, as the right one is on a single
      // Joy-Con. Directions that are unset add -1 here, which cannot match by accident since ids
      // on -1 are skipped below.
      std::vector<int32_t> stickDirections;
      for (auto* s : {m->leftStick.get(), m->rightStick.get()})
        if (s) stickDirections.insert(stickDirections.end(), {s->rawUp, s->rawDown, s->rawLeft, s->rawRight});
      std::vector<int32_t> used;
      // Ends at the last id, RIGHT_STICK_DIGITAL_LEFT (41). An id added after it is not covered
      // until this bound moves.
      for (int32_t id = 0; id <= 41; ++id) {
        int32_t raw = m->getRawID(id);
        // -1 means the model has no control for the id. It has to be skipped before the checks for
        // duplicates and for the way back, because many ids share it.
        if (raw == -1) continue;
        // Relies on the tilt and pointer ids being numbered in one run from TILT_PITCH to
        // POINTER_Y.
        bool axisInput = id >= ID::TILT_PITCH && id <= ID::POINTER_Y;
        bool trigger = id == ID::LEFT_TRIGGER || id == ID::RIGHT_TRIGGER;
        // Tilt and pointer ids sit on raw axes 2 and 3, and those translate one way only: getID
        // answers NONE for an axis. Leaving early keeps them out of the duplicate and round trip
        // checks, which they would fail.
        if (axisInput) {
          EXPECT_TRUE(raw >= 2 && raw <= 3) << "id " << id << " on raw " << raw;
          continue;
        }
        // Relies on the eight stick direction ids being the last in the numbering.
        if (id >= ID::LEFT_STICK_DIGITAL_UP) {
          EXPECT_NE(std::find(stickDirections.begin(), stickDirections.end(), raw), stickDirections.end()) << id;
        } else if (raw > 20) {
          // Beyond the layout: only the Switch Pro's capture button, which has no control.
          EXPECT_TRUE(model == M::SWITCH_PRO && id == ID::EXTRA_0 && raw == 21) << id;
        } else {
          // Triggers have fixed places: LEFT_TRIGGER gives 0 + 4 = 4 and RIGHT_TRIGGER, the next
          // id, gives 1 + 4 = 5. Everything else that reaches this branch is a button, from 6 up
          // to 20.
          EXPECT_TRUE(trigger ? raw == id - ID::LEFT_TRIGGER + 4 : raw >= 6) << "id " << id << " on raw " << raw;
        }
        // Two ids on one raw number would make the way back ambiguous, so the round trip below
        // could hold for just one of them.
        EXPECT_EQ(std::find(used.begin(), used.end(), raw), used.end()) << "raw " << raw << " twice";
        used.push_back(raw);
        EXPECT_EQ(m->getID(raw), id) << "raw " << raw;
      }
      // The four stick axes belong to no id in any model; code that wants them asks for the stick
      // and reads its x and y.
      for (int32_t axis = 0; axis < 4; ++axis) EXPECT_EQ(m->getID(axis), ID::NONE) << axis;
    }
  }
}

// Fixed expectations, where the previous test checks the rules in general. Together they catch a
// table that is consistent with itself but has two buttons swapped.
TEST(GamepadMappings, RawNumbersAndIdsByModel) {
  struct Case {
    M model;
    At attachment;
    int32_t id, raw;
  };
  // The Wii rows show how much the attachment changes: TILT_PITCH and TILT_ROLL are 2 and 3 on the
  // bare remote, 3 and 2 with the nunchuk, and TILT_PITCH is gone with the classic controller.
  // ID::ANY and 42, one past the last id, give -1 like any id without a control.
  const Case cases[] = {
      {M::XINPUT, At::NONE, ID::A, 6},
      {M::XINPUT, At::NONE, ID::START, 12},
      {M::XINPUT, At::NONE, ID::GUIDE, -1},
      {M::XINPUT, At::NONE, ID::LEFT_TRIGGER, 4},
      {M::XINPUT, At::NONE, ID::LEFT_STICK_DIGITAL_DOWN, 22},
      {M::XINPUT, At::NONE, ID::RIGHT_STICK_DIGITAL_RIGHT, 28},
      {M::XINPUT, At::NONE, ID::LEFT_TRIGGER_BUTTON, -1},
      {M::XINPUT, At::NONE, ID::DPAD, -1},
      {M::XINPUT, At::NONE, ID::ANY, -1},
      {M::XINPUT, At::NONE, 42, -1},
      {M::UNKNOWN, At::NONE, ID::B, 7},
      {M::PS4, At::NONE, ID::GUIDE, 11},
      {M::PS4, At::NONE, ID::LEFT_STICK_DIGITAL_UP, 22},
      {M::PSVITA, At::NONE, ID::LEFT_STICK_CLICK, -1},
      {M::PSVITA, At::NONE, ID::LEFT_TRIGGER, -1},
      {M::PSVITA, At::NONE, ID::START, 12},
      {M::LOGITECH, At::NONE, ID::A, 6},
      {M::LOGITECH, At::NONE, ID::X, 8},
      {M::LOGITECH, At::NONE, ID::GUIDE, 11},
      {M::LOGITECH, At::NONE, ID::LEFT_STICK_DIGITAL_UP, 24},
      {M::OUYA, At::NONE, ID::BACK, -1},
      {M::OUYA, At::NONE, ID::GUIDE, 11},
      {M::OUYA, At::NONE, ID::RIGHT_STICK_DIGITAL_LEFT, 29},
      {M::MFI, At::NONE, ID::GUIDE, 11},
      {M::SWITCH_PRO, At::NONE, ID::EXTRA_0, 21},
      {M::SWITCH_PRO, At::NONE, ID::RIGHT_STICK_DIGITAL_RIGHT, 29},
      {M::SWITCH_PRO, At::NONE, ID::TILT_PITCH, -1},
      {M::SWITCH_JOYCON_LEFT, At::NONE, ID::EXTRA_0, 10},
      {M::SWITCH_JOYCON_LEFT, At::NONE, ID::BACK, -1},
      {M::SWITCH_JOYCON_LEFT, At::NONE, ID::DPAD_UP, -1},
      {M::SWITCH_JOYCON_LEFT, At::NONE, ID::RIGHT_STICK_DIGITAL_LEFT, -1},
      {M::SWITCH_JOYCON_RIGHT, At::NONE, ID::GUIDE, 11},
      {M::SWITCH_JOYCON_RIGHT, At::NONE, ID::LEFT_TRIGGER, -1},
      {M::SWITCH_JOYCON_RIGHT, At::NONE, ID::RIGHT_TRIGGER, 5},
      {M::WII_REMOTE, At::NONE, ID::X, 8},
      {M::WII_REMOTE, At::NONE, ID::DPAD_UP, 17},
      {M::WII_REMOTE, At::NONE, ID::LEFT_SHOULDER, -1},
      {M::WII_REMOTE, At::NONE, ID::TILT_PITCH, 2},
      {M::WII_REMOTE, At::NONE, ID::TILT_ROLL, 3},
      {M::WII_REMOTE, At::NONE, ID::LEFT_STICK_DIGITAL_UP, -1},
      {M::WII_REMOTE, At::WII_NUNCHUCK, ID::TILT_PITCH, 3},
      {M::WII_REMOTE, At::WII_NUNCHUCK, ID::TILT_ROLL, 2},
      {M::WII_REMOTE, At::WII_NUNCHUCK, ID::LEFT_TRIGGER, 4},
      {M::WII_REMOTE, At::WII_NUNCHUCK, ID::RIGHT_SHOULDER, -1},
      {M::WII_REMOTE, At::WII_NUNCHUCK, ID::LEFT_STICK_DIGITAL_RIGHT, 31},
      {M::WII_REMOTE, At::WII_NUNCHUCK, ID::RIGHT_STICK_DIGITAL_UP, -1},
      {M::WII_REMOTE, At::WII_CLASSIC_CONTROLLER, ID::TILT_PITCH, -1},
      {M::WII_REMOTE, At::WII_CLASSIC_CONTROLLER, ID::EXTRA_0, -1},
      {M::WII_REMOTE, At::WII_CLASSIC_CONTROLLER, ID::RIGHT_STICK_DIGITAL_RIGHT, 35},
      {M::MAYFLASH_WII_REMOTE, At::NONE, ID::POINTER_X, -1},
      {M::MAYFLASH_WII_REMOTE, At::WII_NUNCHUCK, ID::POINTER_X, 2},
      {M::MAYFLASH_WII_REMOTE, At::WII_NUNCHUCK, ID::POINTER_Y, 3},
      {M::MAYFLASH_WII_REMOTE, At::WII_CLASSIC_CONTROLLER, ID::EXTRA_0, -1},
      {M::MAYFLASH_WII_REMOTE, At::WII_CLASSIC_CONTROLLER, ID::LEFT_STICK_CLICK, -1},
      {M::MAYFLASH_WII_REMOTE, At::WII_CLASSIC_CONTROLLER, ID::LEFT_STICK_DIGITAL_UP, 26},
  };
  // Model, attachment and id go into the message because all rows fail on this one line.
  for (const Case& c : cases)
    EXPECT_EQ(mappingOf(c.model, c.attachment)->getRawID(c.id), c.raw)
        << nameOf(c.model) << " " << rt::toValue(c.attachment).toString() << " id " << c.id;

  // The opposite direction, from raw number to id, with the columns swapped to match.
  struct Back {
    M model;
    At attachment;
    int32_t raw, id;
  };
  // Rows on both sides of a stick's range mark where it ends: the nunchuk's left stick begins at
  // 28 and 32 is already NONE, and on the left Joy-Con 25 is a direction while 26 is not. Raw 2 on
  // the bare Wii remote is NONE although TILT_PITCH reads it. Numbers far outside the layout also
  // answer NONE.
  const Back backs[] = {
      {M::XINPUT, At::NONE, -1, ID::GUIDE},  // the guide button has no control on XInput
      {M::XINPUT, At::NONE, 11, ID::NONE},
      {M::XINPUT, At::NONE, 29, ID::NONE},
      {M::XINPUT, At::NONE, -7, ID::NONE},
      {M::PS4, At::NONE, 4, ID::LEFT_TRIGGER},
      {M::PS4, At::NONE, 21, ID::NONE},
      {M::MFI, At::NONE, 5, ID::RIGHT_TRIGGER},
      {M::PSVITA, At::NONE, 11, ID::NONE},
      {M::PSVITA, At::NONE, 13, ID::NONE},
      {M::LOGITECH, At::NONE, 0, ID::NONE},
      {M::LOGITECH, At::NONE, 12, ID::START},
      {M::OUYA, At::NONE, 16777234, ID::NONE},
      {M::SWITCH_PRO, At::NONE, 30, ID::NONE},
      {M::SWITCH_JOYCON_LEFT, At::NONE, 26, ID::NONE},
      {M::SWITCH_JOYCON_LEFT, At::NONE, 25, ID::LEFT_STICK_DIGITAL_RIGHT},
      {M::SWITCH_JOYCON_LEFT, At::NONE, 11, ID::NONE},
      {M::WII_REMOTE, At::NONE, 22, ID::NONE},
      {M::WII_REMOTE, At::NONE, 2, ID::NONE},
      {M::WII_REMOTE, At::WII_NUNCHUCK, 28, ID::LEFT_STICK_DIGITAL_UP},
      {M::WII_REMOTE, At::WII_NUNCHUCK, 32, ID::NONE},
      {M::WII_REMOTE, At::WII_CLASSIC_CONTROLLER, 28, ID::LEFT_STICK_DIGITAL_UP},
      {M::WII_REMOTE, At::WII_CLASSIC_CONTROLLER, 35, ID::RIGHT_STICK_DIGITAL_RIGHT},
      {M::WII_REMOTE, At::WII_CLASSIC_CONTROLLER, 20, ID::DPAD_RIGHT},
      {M::MAYFLASH_WII_REMOTE, At::WII_CLASSIC_CONTROLLER, 26, ID::LEFT_STICK_DIGITAL_UP},
      {M::MAYFLASH_WII_REMOTE, At::WII_CLASSIC_CONTROLLER, 33, ID::RIGHT_STICK_DIGITAL_RIGHT},
  };
  for (const Back& b : backs)
    EXPECT_EQ(mappingOf(b.model, b.attachment)->getID(b.raw), b.id)
        << nameOf(b.model) << " " << rt::toValue(b.attachment).toString() << " raw " << b.raw;
}

// An id stands for a position, and the label is what the model calls that position: ID::A is "x"
// on PS4, "b" on the Switch Pro and "2" on Logitech. Labels and raw numbers are separate tables,
// so changing one does not carry over to the other.
TEST(GamepadMappings, LabelsByModel) {
  struct Case {
    M model;
    At attachment;
    int32_t id;
    const char* label;  // null for none
  };
  // The ids -2, 26 and 42 check that a number with no label gives none and does not throw.
  const Case cases[] = {
      {M::XINPUT, At::NONE, ID::GUIDE, nullptr},
      {M::XINPUT, At::NONE, ID::LEFT_TRIGGER_BUTTON, nullptr},
      {M::XINPUT, At::NONE, ID::LEFT_ANALOG_STICK, nullptr},
      {M::XINPUT, At::NONE, ID::DPAD, nullptr},
      {M::XINPUT, At::NONE, ID::LEFT_TRIGGER, "lt"},
      {M::XINPUT, At::NONE, ID::LEFT_STICK_DIGITAL_RIGHT, "ls-right"},
      {M::XINPUT, At::NONE, -2, nullptr},
      {M::XINPUT, At::NONE, 26, nullptr},
      {M::XINPUT, At::NONE, 42, nullptr},
      {M::PS4, At::NONE, ID::A, "x"},
      {M::PS4, At::NONE, ID::GUIDE, "ps"},
      {M::PS4, At::NONE, ID::DPAD_UP, "up"},
      {M::PSVITA, At::NONE, ID::LEFT_TRIGGER, "l2"},  // its own label, though it has no control
      {M::PSVITA, At::NONE, ID::START, "start"},
      {M::PSVITA, At::NONE, ID::GUIDE, nullptr},
      {M::PSVITA, At::NONE, ID::LEFT_STICK_CLICK, nullptr},
      {M::LOGITECH, At::NONE, ID::START, "10"},
      {M::LOGITECH, At::NONE, ID::A, "2"},
      {M::OUYA, At::NONE, ID::BACK, nullptr},
      {M::OUYA, At::NONE, ID::START, nullptr},
      {M::OUYA, At::NONE, ID::LEFT_SHOULDER, "lb"},
      {M::OUYA, At::NONE, ID::GUIDE, "home"},
      {M::MFI, At::NONE, ID::GUIDE, "guide"},
      {M::MFI, At::NONE, ID::A, "a"},
      {M::SWITCH_PRO, At::NONE, ID::A, "b"},
      {M::SWITCH_PRO, At::NONE, ID::EXTRA_0, "capture"},
      {M::SWITCH_PRO, At::NONE, ID::LEFT_STICK_CLICK, "ls-click"},
      {M::SWITCH_JOYCON_LEFT, At::NONE, ID::BACK, nullptr},
      {M::SWITCH_JOYCON_LEFT, At::NONE, ID::DPAD_UP, nullptr},
      {M::SWITCH_JOYCON_LEFT, At::NONE, ID::RIGHT_STICK_DIGITAL_UP, nullptr},
      {M::SWITCH_JOYCON_LEFT, At::NONE, ID::LEFT_STICK_DIGITAL_UP, "ls-up"},
      {M::SWITCH_JOYCON_LEFT, At::NONE, ID::START, "minus"},
      {M::SWITCH_JOYCON_RIGHT, At::NONE, ID::RIGHT_TRIGGER, "zr"},
      {M::SWITCH_JOYCON_RIGHT, At::NONE, ID::LEFT_TRIGGER, nullptr},
      {M::WII_REMOTE, At::NONE, ID::X, "1"},
      {M::WII_REMOTE, At::NONE, ID::LEFT_SHOULDER, nullptr},
      {M::WII_REMOTE, At::NONE, ID::DPAD_UP, "up"},
      {M::WII_REMOTE, At::WII_NUNCHUCK, ID::A, "a"},
      {M::WII_REMOTE, At::WII_NUNCHUCK, ID::LEFT_SHOULDER, "c"},
      {M::WII_REMOTE, At::WII_CLASSIC_CONTROLLER, ID::B, "a"},
      {M::WII_REMOTE, At::WII_CLASSIC_CONTROLLER, ID::EXTRA_0, "1"},
      {M::MAYFLASH_WII_REMOTE, At::WII_CLASSIC_CONTROLLER, ID::EXTRA_0, "1"},
      {M::MAYFLASH_WII_REMOTE, At::WII_NUNCHUCK, ID::BACK, "minus"},
  };
  for (const Case& c : cases) {
    auto label = mappingOf(c.model, c.attachment)->getInputLabel(c.id);
    // The null test has to come before the string is built, since constructing std::string from a
    // null pointer is undefined. A missing label is nullopt, which differs from an empty one.
    EXPECT_EQ(label, c.label ? std::optional<std::string>(c.label) : std::nullopt)
        << nameOf(c.model) << " " << rt::toValue(c.attachment).toString() << " id " << c.id;
  }
  // BACK has the same label on both Wii models whatever is attached.
  for (At a : kAttachments)
    for (M model : {M::WII_REMOTE, M::MAYFLASH_WII_REMOTE})
      EXPECT_EQ(mappingOf(model, a)->getInputLabel(ID::BACK), "minus");
  // These static helpers answer for one attachment each, without a mapping object: GUIDE is "home"
  // on the bare remote and has no label in the nunchuk's table.
  EXPECT_EQ(WiiRemoteMapping::getLabelDefault(ID::GUIDE), "home");
  EXPECT_EQ(WiiRemoteMapping::getLabelNunchuk(ID::GUIDE), std::nullopt);
  // START gets its label even when no attachment is given, while A depends on the attachment and
  // throws without one.
  EXPECT_EQ(WiiRemoteMapping::getWiiInputLabel(ID::START, std::nullopt), "plus");
  EXPECT_THROW(WiiRemoteMapping::getWiiInputLabel(ID::A, std::nullopt), rt::NullReference);
}

TEST(GamepadMappings, SticksFlipsAndSupport) {
  // Compares addresses: a mapping hands out the stick shared by its whole model, not a copy.
  // Changing a field on it changes every mapping of that model.
  EXPECT_EQ(mappingOf(M::XINPUT)->getAnalogStick(ID::LEFT_ANALOG_STICK), XInputID::LEFT_ANALOG_STICK.get());
  EXPECT_EQ(mappingOf(M::XINPUT)->getAnalogStick(ID::DPAD), nullptr);
  EXPECT_EQ(mappingOf(M::XINPUT)->getAnalogStick(ID::NONE), nullptr);
  auto right = mappingOf(M::SWITCH_JOYCON_RIGHT);
  // The right Joy-Con's single stick is its left stick, so the id for the right stick finds
  // nothing.
  EXPECT_EQ(right->getAnalogStick(ID::LEFT_ANALOG_STICK), SwitchJoyconRightID::LEFT_ANALOG_STICK.get());
  EXPECT_EQ(right->getAnalogStick(ID::RIGHT_ANALOG_STICK), nullptr);
  for (M model : kModels) {
    auto m = mappingOf(model);
    bool vita = model == M::PSVITA, wii = model == M::WII_REMOTE;
    // Axes 1 and 3 are the y axes of the two sticks; the Vita flips both and leaves x alone, and
    // no other model flips any of the four.
    for (int32_t axis = 0; axis < 4; ++axis) EXPECT_EQ(m->isAxisFlipped(axis), vita && axis % 2 == 1) << nameOf(model);
    // Raw 4 lies past the stick axes and is flipped for WII_REMOTE alone.
    EXPECT_EQ(m->isAxisFlipped(4), wii) << nameOf(model);
    bool motion = wii || model == M::PS4 || model == M::SWITCH_PRO || model == M::SWITCH_JOYCON_LEFT ||
                  model == M::SWITCH_JOYCON_RIGHT;
    EXPECT_EQ(m->supportsMotion, motion) << nameOf(model);
    EXPECT_EQ(m->supportsPointer, model == M::PS4 || model == M::MAYFLASH_WII_REMOTE) << nameOf(model);
  }
  // The flip follows the shared stick description.
  int32_t y = PSVitaID::LEFT_ANALOG_STICK->y;
  PSVitaID::LEFT_ANALOG_STICK->y = 5;
  EXPECT_TRUE(mappingOf(M::PSVITA)->isAxisFlipped(5));
  // Has to run before later tests read the Vita's stick. The check above is an EXPECT for this
  // reason: a failing ASSERT would return from the test and leave y at 5.
  PSVitaID::LEFT_ANALOG_STICK->y = y;
  auto wii = mappingOf(M::WII_REMOTE, At::WII_CLASSIC_CONTROLLER);
  // Motion axes follow the attachment: with the classic controller axis 2 is not motion, and once
  // the nunchuk is set 2 and 3 are, the same two numbers its tilt ids use.
  EXPECT_FALSE(wii->isAxisForMotion(2));
  wii->set_attachment(At::WII_NUNCHUCK);
  EXPECT_TRUE(wii->isAxisForMotion(2) && wii->isAxisForMotion(3) && !wii->isAxisForMotion(1));
  // On the Mayflash adapter axis 2 carries the pointer, not tilt, so it does not count as motion.
  EXPECT_FALSE(mappingOf(M::MAYFLASH_WII_REMOTE, At::WII_NUNCHUCK)->isAxisForMotion(2));
}

// One mapping is switched between attachments in place. The order of the steps matters, since each
// check depends on the attachment set last.
TEST(GamepadMappings, WiiAttachmentSwitchesTablesAndSticks) {
  auto m = rt::make<WiiRemoteMapping>(At::WII_CLASSIC_CONTROLLER);
  EXPECT_EQ(m->getAnalogStick(ID::RIGHT_ANALOG_STICK), WiiRemoteID::RIGHT_ANALOG_STICK.get());
  EXPECT_EQ(m->getID(35), ID::RIGHT_STICK_DIGITAL_RIGHT);
  // Setting the attachment replaces the sticks as well as the tables: the left becomes
  // REMOTE_DPAD, the right becomes null, and raw 35, a direction a moment ago, means nothing.
  m->set_attachment(At::NONE);
  EXPECT_EQ(m->getAnalogStick(ID::LEFT_ANALOG_STICK), WiiRemoteID::REMOTE_DPAD.get());
  EXPECT_EQ(m->getAnalogStick(ID::RIGHT_ANALOG_STICK), nullptr);
  EXPECT_EQ(m->getID(35), ID::NONE);
  EXPECT_EQ(m->getRawID(ID::RIGHT_SHOULDER), -1);
  // The per-attachment translations ignore the current attachment.
  EXPECT_EQ(m->getRawClassicController(ID::RIGHT_SHOULDER), 16);
  // Still finds the nunchuk's direction although the current left stick is REMOTE_DPAD, so the
  // number does not come from the mapping's current stick.
  EXPECT_EQ(m->getIDNunchuk(28), ID::LEFT_STICK_DIGITAL_UP);
  // Made without an attachment: NONE's tables, but no sticks until one is set.
  auto bare = rt::make<MayflashWiiRemoteMapping>();
  EXPECT_EQ(bare->attachment, At::NONE);
  EXPECT_EQ(bare->leftStick, nullptr);
  EXPECT_EQ(bare->getRawID(ID::A), 6);
  EXPECT_EQ(bare->getIDClassicController(7), ID::B);
  // Raw 7 above is a button and needs no stick. Raw 26 is the classic controller's left stick up,
  // and looking up a direction needs the mapping's stick, which is null until an attachment is
  // set.
  EXPECT_THROW(bare->getIDClassicController(26), rt::NullReference);
  // A null attachment is refused by name before anything changes.
  rt::Value v(m);
  // Attachment and left stick are both checked afterwards, because a setter that stored one before
  // refusing would leave the two out of step.
  EXPECT_THROW(rt::reflect::setProperty(v, "attachment", rt::Value()), rt::NullReference);
  EXPECT_EQ(m->attachment, At::NONE);
  EXPECT_EQ(m->leftStick, WiiRemoteID::REMOTE_DPAD);
  rt::Value left(ID::LEFT_STICK_DIGITAL_LEFT);
  EXPECT_EQ(rt::reflect::callMethod(v, "getRawNunchuk", rt::Args(&left, 1)).asInt(), 30);
  // Setting the property by name has the full effect of set_attachment, so the stick changes with
  // it.
  rt::reflect::setProperty(v, "attachment", rt::toValue(At::WII_NUNCHUCK));
  EXPECT_EQ(m->leftStick, WiiRemoteID::LEFT_ANALOG_STICK);
}

namespace {
// A model that records the order in which the base constructor calls it.
class RecordingMapping : public PxGamepadMapping {
 public:
  // Deferred makes the base constructor leave the set-up to the derived class. A virtual call made
  // while the base is being constructed would reach the base's own methods, and calls would not
  // exist yet; in this body both the overrides and the vector are ready.
  explicit RecordingMapping(std::optional<At> a) : PxGamepadMapping(Deferred{}) { setUp(a); }
  std::vector<std::string> calls;
  void initValues() override { calls.push_back("initValues"); }
  // Records first and then forwards, so the attachment is still stored as it would be in a real
  // model.
  At set_attachment(At value) override {
    calls.push_back("set_attachment " + rt::toValue(value).toString());
    return PxGamepadMapping::set_attachment(value);
  }
};
}  // namespace

// The base mapping is a neutral default: a model that overrides nothing has no ids, raw numbers,
// flips, motion axes, labels or sticks, and callers get NONE, -1, false or null without a special
// case.
TEST(GamepadMappings, BaseAnswersNothingAndSetsUpInOrder) {
  auto base = rt::make<PxGamepadMapping>();
  for (int32_t n : {-2, -1, 0, 6, 21, 41})
    EXPECT_TRUE(base->getID(n) == ID::NONE && base->getRawID(n) == -1 && !base->isAxisFlipped(n) &&
                !base->isAxisForMotion(n) && !base->getInputLabel(n))
        << n;
  EXPECT_EQ(base->getAnalogStick(ID::LEFT_ANALOG_STICK), nullptr);
  // With no attachment given, set_attachment is not called at all; it is not called with NONE.
  EXPECT_EQ(rt::make<RecordingMapping>(std::nullopt)->calls, std::vector<std::string>{"initValues"});
  // The attachment comes first so that initValues can already read it.
  EXPECT_EQ(rt::make<RecordingMapping>(At::WII_NUNCHUCK)->calls,
            (std::vector<std::string>{"set_attachment WII_NUNCHUCK", "initValues"}));
  // A model with no use for attachments still stores the one it is given, and its table stays the
  // same: A remains on 6.
  auto pro = mappingOf(M::SWITCH_PRO, At::WII_CLASSIC_CONTROLLER);
  EXPECT_EQ(pro->attachment, At::WII_CLASSIC_CONTROLLER);
  EXPECT_EQ(pro->getRawID(ID::A), 6);
}

// A stick made in C++ and one made by name from a settings record have to end up with the same
// defaults. Directions that are not given are -1, the number for no control.
TEST(GamepadAnalogStick, SettingsAndDefaults) {
  PxGamepadAnalogStick plain(0, 1);
  EXPECT_TRUE(plain.rawUp == -1 && plain.rawDown == -1 && plain.rawLeft == -1 && plain.rawRight == -1);
  EXPECT_EQ(plain.digitalThreshold, 0.5);
  EXPECT_EQ(plain.mode, PxAnalogToDigitalMode::BOTH);
  // The record mixes the cases a script can produce: 3.7 is cut to 3, a null threshold counts as
  // not given and leaves 0.5, and the missing left and right stay -1.
  auto settings = rt::make<rt::Record>();
  settings->set("up", rt::Value(3.7));
  settings->set("down", rt::Value(4));
  settings->set("threshold", rt::Value());
  rt::Value args[] = {rt::Value(2), rt::Value(3), rt::Value(settings)};
  auto made = rt::reflect::createInstance(PxGamepadAnalogStick::staticClass(), args);
  auto* s = made.asObject()->as<PxGamepadAnalogStick>();
  // ASSERT and not EXPECT, because the lines below read through s. The pointer does not own the
  // stick; made keeps it alive.
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->x == 2 && s->y == 3 && s->rawUp == 3 && s->rawDown == 4 && s->rawLeft == -1 && s->rawRight == -1);
  EXPECT_EQ(s->digitalThreshold, 0.5);
  EXPECT_EQ(s->toString(),
            "(x: 2 | y: 3 | rawUp: 3 | rawDown: 4 | rawLeft: -1 | rawRight: -1 | digitalThreshold: 0.5 | mode: BOTH)");
  // The bare remote's d-pad is described as a stick that only drives directions.
  EXPECT_EQ(WiiRemoteID::REMOTE_DPAD->mode, PxAnalogToDigitalMode::ONLY_DIGITAL);
  EXPECT_EQ(MayflashWiiRemoteID::REMOTE_DPAD->digitalThreshold, 0.5);
  // Class-level sticks and the enums are reachable by name.
  EXPECT_EQ(rt::reflect::getProperty(rt::Value(&XInputID::staticClass()), "RIGHT_ANALOG_STICK").asObject(),
            XInputID::RIGHT_ANALOG_STICK.get());
  // Looked up by full dotted name, so renaming or moving one of these enums breaks whoever finds
  // it by text even though the C++ still compiles.
  for (const char* e : {"pixie.input.gamepad.PxGamepadModel", "pixie.input.gamepad.PxGamepadAttachment",
                        "pixie.input.gamepad.PxGamepadDeadZoneMode", "pixie.input.gamepad.PxAnalogToDigitalMode",
                        "pixie.input.gamepad.mappings.Manufacturer"})
    EXPECT_NE(rt::registry::findEnum(e), nullptr) << e;
}

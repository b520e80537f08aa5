/*
 * Keeps a device's controls as button records and answers queries about them by raw number or
 * logical id. Each update copies device values into the records, lets stick movement press or
 * release direction records, and then advances them all. State queries read those records, while
 * axis queries read the device directly and apply the axis flip and dead zone at that moment.
 * Logical ids pass through the mapping, which set_model replaces and a script may set to null, so
 * code here checks it before use.
 */
#include "pixie/input/gamepad/PxGamepad.h"

#include <cmath>

#include "pixie/input/gamepad/PxGamepadManager.h"
#include "pixie/input/gamepad/lists/PxGamepadAnalogList.h"
#include "pixie/input/gamepad/lists/PxGamepadButtonList.h"
#include "pixie/input/gamepad/lists/PxGamepadMotionValueList.h"
#include "pixie/input/gamepad/lists/PxGamepadPointerValueList.h"
#include "pixie/input/gamepad/mappings/LogitechMapping.h"
#include "pixie/input/gamepad/mappings/MFiMapping.h"
#include "pixie/input/gamepad/mappings/MayflashWiiRemoteMapping.h"
#include "pixie/input/gamepad/mappings/OUYAMapping.h"
#include "pixie/input/gamepad/mappings/PS4Mapping.h"
#include "pixie/input/gamepad/mappings/PSVitaMapping.h"
#include "pixie/input/gamepad/mappings/SwitchJoyconLeftMapping.h"
#include "pixie/input/gamepad/mappings/SwitchJoyconRightMapping.h"
#include "pixie/input/gamepad/mappings/SwitchProMapping.h"
#include "pixie/input/gamepad/mappings/WiiRemoteMapping.h"
#include "pixie/input/gamepad/mappings/XInputMapping.h"
#include "pixie/util/PxStringUtil.h"
#include "prism/ui/GameInput.h"
#include "runtime/ClassBuilder.h"
#include "runtime/sys/ScriptAccount.h"

namespace pixie {

using ID = PxGamepadInputID;
using S = PxInputState;

RT_REFLECT(PxGamepad, "pixie.input.gamepad.PxGamepad") {
  using G = PxGamepad;
  using V = rt::Value;
  using Stick = rt::Ref<PxGamepadAnalogStick>;
  // Scripts write model and attachment through their setters, which keep the mapping in step. C++
  // code that assigns those two fields directly skips that and must call the setters instead.
  c.field("id", &G::id)
      .readonly("name", &G::get_name)
      .property(
          "model", &G::model, [](const G& g) { return g.model; }, &G::set_model)
      .field("detectedModel", &G::detectedModel)
      .field("mapping", &G::mapping)
      .field("connected", &G::connected)
      .property(
          "attachment", &G::attachment, [](const G& g) { return g.attachment; }, &G::set_attachment)
      .property("deadZone", &G::get_deadZone, &G::set_deadZone)
      .field("deadZoneMode", &G::deadZoneMode)
      .readonlyField("pressed", &G::pressed)
      .readonlyField("released", &G::released)
      .readonlyField("justPressed", &G::justPressed)
      .readonlyField("justReleased", &G::justReleased)
      .readonlyField("analog", &G::analog)
      .readonlyField("motion", &G::motion)
      .readonlyField("pointer", &G::pointer)
      // Both arrays read as null once the gamepad is destroyed.
      .readonly("axis", [](const G& g) { return g.connected ? rt::toValue(g.axis) : V(); })
      .field("axisActive", &G::axisActive)
      .readonly("manager", [](const G& g) { return rt::Ref<PxGamepadManager>(g.manager); })
      .field("_deadZone", &G::_deadZone)
      .field("_device", &G::_device)
      .readonly("buttons", [](const G& g) { return g.connected ? rt::toValue(g.buttons) : V(); })
      .method("update", &G::update)
      .method("reset", &G::reset)
      .method("destroy", &G::destroy)
      .method("getButton", &G::getButton)
      .method("checkStatus", &G::checkStatus)
      .method("checkStatusRaw", &G::checkStatusRaw)
      .method("checkButtonArrayState", &G::checkButtonArrayState)
      .method("checkButtonArrayStateRaw", &G::checkButtonArrayStateRaw)
      .method("anyPressed", &G::anyPressed)
      .method("anyJustPressed", &G::anyJustPressed)
      .method("anyJustReleased", &G::anyJustReleased)
      .method("anyPressedRaw", &G::anyPressedRaw)
      .method("anyJustPressedRaw", &G::anyJustPressedRaw)
      .method("anyJustReleasedRaw", &G::anyJustReleasedRaw)
      .method("anyButton", &G::anyButton, {V(S::PRESSED)})
      .method("anyInput", &G::anyInput)
      .method("firstPressedRawID", &G::firstPressedRawID)
      .method("firstJustPressedRawID", &G::firstJustPressedRawID)
      .method("firstJustReleasedRawID", &G::firstJustReleasedRawID)
      .method("firstPressedID", &G::firstPressedID)
      .method("firstJustPressedID", &G::firstJustPressedID)
      .method("firstJustReleasedID", &G::firstJustReleasedID)
      .method("getInputLabel", &G::getInputLabel)
      .method("getAxisValue", &G::getAxisValue)
      .method("applyAxisFlip", &G::applyAxisFlip)
      .method("getAxisRaw", &G::getAxisRaw)
      .method("getAxis", &G::getAxis)
      .method("isAxisForAnalogStick", &G::isAxisForAnalogStick)
      .method("getAnalogStickByAxis", [](const G& g, int32_t raw) { return Stick(g.getAnalogStickByAxis(raw)); })
      .method("getAnalogXAxisValue", [](const G& g, Stick s) { return g.getAnalogXAxisValue(s.get()); })
      .method("getAnalogYAxisValue", [](const G& g, Stick s) { return g.getAnalogYAxisValue(s.get()); })
      .method("getAnalogAxisValueCircular",
              [](const G& g, Stick s, int32_t axis) { return g.getAnalogAxisValueCircular(s.get(), axis); })
      .method("getAnalogAxisValueIndependent", &G::getAnalogAxisValueIndependent)
      .method("getXAxisRaw", [](const G& g, Stick s) { return g.getXAxisRaw(s.get()); })
      .method("getYAxisRaw", [](const G& g, Stick s) { return g.getYAxisRaw(s.get()); })
      .method("getXAxis", &G::getXAxis)
      .method("getYAxis", &G::getYAxis)
      .method("getAnalogAxes", &G::getAnalogAxes)
      .method("handleAxisMove", &G::handleAxisMove)
      .method("handleAxisMoveSub",
              [](G& g, Stick s, int32_t axis, double v, double old, int32_t sign) {
                // The script's reference keeps the stick alive for the length of the call; the
                // method itself only borrows the pointer.
                g.handleAxisMoveSub(s.get(), axis, v, old, sign);
              },
              {V(1)})
      .method("createMappingForModel", &G::createMappingForModel)
      .method("toString", &G::toString)
      .constructor<int32_t, PxGamepadManager*, std::optional<PxGamepadModel>, std::optional<PxGamepadAttachment>>(
          {V(), V()});
}

PxGamepad::PxGamepad(int32_t id, PxGamepadManager* manager, std::optional<PxGamepadModel> model,
                     std::optional<PxGamepadAttachment> attachmentValue)
    : id(id),
      pressed(rt::make<PxGamepadButtonList>(S::PRESSED, this)),
      released(rt::make<PxGamepadButtonList>(S::RELEASED, this)),
      justPressed(rt::make<PxGamepadButtonList>(S::JUST_PRESSED, this)),
      justReleased(rt::make<PxGamepadButtonList>(S::JUST_RELEASED, this)),
      analog(rt::make<PxGamepadAnalogList>(this)),
      motion(rt::make<PxGamepadMotionValueList>(this)),
      pointer(rt::make<PxGamepadPointerValueList>(this)),
      manager(manager) {
  // The attachment must be in place before set_model, because createMappingForModel reads it from
  // the field. Assigning it directly is enough here, as there is no mapping yet to inform.
  attachment = attachmentValue.value_or(PxGamepadAttachment::NONE);
  set_model(model.value_or(PxGamepadModel::XINPUT));
  // The parameter named model hides the field and may be empty, so the settled value is read
  // through this.
  detectedModel = this->model;
}

// The lists may outlive the gamepad in a script's hands: they stop reading it.
PxGamepad::~PxGamepad() {
  for (auto* l : {pressed.get(), released.get(), justPressed.get(), justReleased.get()}) l->gamepad = nullptr;
  analog->detach();
  motion->gamepad = nullptr;
  pointer->gamepad = nullptr;
}

std::optional<std::string> PxGamepad::get_name() const {
  if (!_device) return std::nullopt;
  return _device->name;
}

// The old mapping is dropped together with its sticks, so stick settings changed on it do not
// carry over to the new one. detectedModel stays as it was.
PxGamepadModel PxGamepad::set_model(PxGamepadModel value) {
  model = value;
  mapping = createMappingForModel(value);
  return value;
}

// Passes the change to the mapping in use instead of building a new one, so its stick objects are
// not replaced by this method.
PxGamepadAttachment PxGamepad::set_attachment(PxGamepadAttachment value) {
  attachment = value;
  if (mapping) mapping->set_attachment(value);
  return value;
}

// A global zone hides the gamepad's own: with 0.3 set globally and 0.15 here, the result is 0.3. A
// value given to set_deadZone meanwhile is stored and takes effect once the global one is cleared.
double PxGamepad::get_deadZone() const {
  if (manager && manager->globalDeadZone) return *manager->globalDeadZone;
  return _deadZone;
}

double PxGamepad::set_deadZone(double value) {
  _deadZone = value;
  return value;
}

void PxGamepad::update() {
  prism::GameInputDevice* device = _device.get();
  if (!device) return;
  double dz = get_deadZone();
  int32_t n = device->get_numControls();
  for (int32_t i = 0; i < n; ++i) {
    rt::Ref<prism::GameInputControl> control = device->getControlAt(i);
    // A missing control counts as 0, which at the default dead zone of 0.15 releases its record.
    double v = control ? control->value : 0;
    // This holds its own reference to the record, so it stays valid when handleAxisMove makes a
    // direction record and buttons is resized.
    rt::Ref<PxGamepadButton> button = getButton(i);
    // Must come before the new value is stored: button->value is still last frame's reading, and
    // the threshold test needs both to see a crossing. Both are passed unflipped.
    if (isAxisForAnalogStick(i)) handleAxisMove(i, v, button->value);
    button->value = v;
    double m = std::abs(v);
    // A value exactly on the dead zone changes nothing. At 0.15, a reading of 0.2 or -0.2 presses,
    // 0.1 releases, and 0.15 leaves the record as it was.
    if (m < dz)
      button->release();
    else if (m > dz)
      button->press();
  }
  // Runs after the whole control loop, so direction records pressed or released by a stick advance
  // in the same frame as the controls. Those records may lie beyond the device's own control
  // count.
  for (size_t i = 0; i < buttons.size(); ++i)
    if (PxGamepadButton* b = buttons[i].get()) b->update();
}

// The records are reset in place and stay in buttons, so references held elsewhere still point at
// the ones in use.
void PxGamepad::reset() {
  for (auto& b : buttons)
    if (b) b->reset();
  for (double& a : axis) a = 0;
}

// Clearing connected also stops getButton from filling buttons again. With the records gone, state
// checks read false, except a check for NONE, which then reads true. The dead zone falls back to
// the gamepad's own, as there is no manager left to ask.
void PxGamepad::destroy() {
  connected = false;
  buttons.clear();
  axis.clear();
  manager = nullptr;
}

rt::Ref<PxGamepadButton> PxGamepad::getButton(int32_t rawID) {
  if (rawID == -1) return nullptr;
  // Negative numbers must be gone before the casts to size_t below, where they would turn into
  // huge indexes. This and the upper limit are tested before connected, so such numbers get an
  // unkept record even from a destroyed gamepad.
  if (rawID < 0) return rt::make<PxGamepadButton>(rawID);
  // A number a script gave (or set on a stick) past any control: kept, the
  // records up to it would take 16 GiB for 2^31.
  if (rawID >= MAX_RAW_IDS) {
    rt::ScriptAccount::tell("PxGamepad.getButton: the raw number " + std::to_string(rawID) + " is past the " +
                            std::to_string(MAX_RAW_IDS) + " a gamepad keeps records for; its record is not kept");
    return rt::make<PxGamepadButton>(rawID);
  }
  // A destroyed gamepad keeps no records.
  if (!connected) return nullptr;
  // The index is the raw number, so asking for 20 first makes 21 entries, with 0 to 19 left null.
  // This is why loops over buttons test each entry.
  if (size_t(rawID) >= buttons.size()) buttons.resize(size_t(rawID) + 1);
  // Taken after the resize, which could have moved the entries and left an earlier reference
  // dangling.
  rt::Ref<PxGamepadButton>& b = buttons[size_t(rawID)];
  if (!b) b = rt::make<PxGamepadButton>(rawID);
  return b;
}

// ANY and NONE are answered from all records before the mapping is asked. NONE means that no
// record has the status, so it is also true when there are no records. Without a mapping, other
// ids become -1 and read false.
bool PxGamepad::checkStatus(int32_t id, int32_t status) const {
  if (id == ID::ANY) return anyButton(status);
  if (id == ID::NONE) return !anyButton(status);
  return checkStatusRaw(mapping ? mapping->getRawID(id) : -1, status);
}

// Does not go through getButton, which would create the record. The sign is tested first because
// -1 cast to size_t would be a very large index.
bool PxGamepad::checkStatusRaw(int32_t rawID, int32_t status) const {
  if (rawID < 0 || size_t(rawID) >= buttons.size()) return false;
  const PxGamepadButton* b = buttons[size_t(rawID)].get();
  return b && b->hasState(status);
}

// Stops at the first match, and an empty list gives false. The special ids work here too: a list
// containing NONE matches when no record has the status.
bool PxGamepad::checkButtonArrayState(const std::vector<int32_t>& ids, int32_t status) const {
  for (int32_t id : ids)
    if (checkStatus(id, status)) return true;
  return false;
}

bool PxGamepad::checkButtonArrayStateRaw(const std::vector<int32_t>& rawIDs, int32_t status) const {
  for (int32_t raw : rawIDs)
    if (checkStatusRaw(raw, status)) return true;
  return false;
}

bool PxGamepad::anyPressed(const std::vector<int32_t>& ids) const { return checkButtonArrayState(ids, S::PRESSED); }
bool PxGamepad::anyJustPressed(const std::vector<int32_t>& ids) const {
  return checkButtonArrayState(ids, S::JUST_PRESSED);
}
bool PxGamepad::anyJustReleased(const std::vector<int32_t>& ids) const {
  return checkButtonArrayState(ids, S::JUST_RELEASED);
}
// The raw variants skip the mapping, so the values of ANY and NONE have no special meaning here
// and are looked up as plain raw numbers.
bool PxGamepad::anyPressedRaw(const std::vector<int32_t>& rawIDs) const {
  return checkButtonArrayStateRaw(rawIDs, S::PRESSED);
}
bool PxGamepad::anyJustPressedRaw(const std::vector<int32_t>& rawIDs) const {
  return checkButtonArrayStateRaw(rawIDs, S::JUST_PRESSED);
}
bool PxGamepad::anyJustReleasedRaw(const std::vector<int32_t>& rawIDs) const {
  return checkButtonArrayStateRaw(rawIDs, S::JUST_RELEASED);
}

// Looks at every record, including the direction records driven by sticks. A raw number without a
// record is skipped, so it does not count as released either.
bool PxGamepad::anyButton(int32_t state) const {
  for (auto& b : buttons)
    if (b && b->hasState(state)) return true;
  return false;
}

// Sees a stick or trigger through its record, which is pressed while beyond the dead zone. The
// axis values are compared with 0 directly, with no dead zone.
bool PxGamepad::anyInput() const {
  if (anyButton(S::PRESSED)) return true;
  for (double a : axis)
    if (a != 0) return true;
  return false;
}

// Records sit at the index of their raw number, so the first hit is also the lowest number. The
// test is a member function of PxInput, which lets the three callers share this loop.
int32_t PxGamepad::firstRawIDIn(bool (PxInput::*test)() const) const {
  for (auto& b : buttons)
    if (b && (b.get()->*test)()) return b->ID;
  return -1;
}

int32_t PxGamepad::firstPressedRawID() const { return firstRawIDIn(&PxInput::get_pressed); }
int32_t PxGamepad::firstJustPressedRawID() const { return firstRawIDIn(&PxInput::get_justPressed); }
int32_t PxGamepad::firstJustReleasedRawID() const { return firstRawIDIn(&PxInput::get_justReleased); }

int32_t PxGamepad::idOfRaw(int32_t rawID) const {
  // Passes on the -1 that means nothing was found. Without a mapping there is nothing to translate
  // with, and the raw number is returned unchanged.
  if (rawID < 0 || !mapping) return rawID;
  return mapping->getID(rawID);
}

int32_t PxGamepad::firstPressedID() const { return idOfRaw(firstPressedRawID()); }
int32_t PxGamepad::firstJustPressedID() const { return idOfRaw(firstJustPressedRawID()); }
int32_t PxGamepad::firstJustReleasedID() const { return idOfRaw(firstJustReleasedRawID()); }

std::optional<std::string> PxGamepad::getInputLabel(int32_t id) const {
  return mapping ? mapping->getInputLabel(id) : std::nullopt;
}

// Reads the device rather than the record, so the result can be newer than the last update and is
// not yet cut by the dead zone.
double PxGamepad::getAxisValue(int32_t rawID) const {
  if (rawID == -1) return 0;
  double v = 0;
  const prism::GameInputDevice* device = _device.get();
  // A disabled device or a number outside its controls leaves the value at 0.
  if (device && device->enabled && rawID >= 0 && rawID < device->get_numControls())
    if (auto control = device->getControlAt(rawID)) v = control->value;
  // The stick test is true only when there is a mapping, so the mapping can be used here without
  // its own check. An unflipped -0.8 on an inverted axis becomes 0.8.
  if (isAxisForAnalogStick(rawID) && mapping->isAxisFlipped(rawID)) v = -v;
  return v;
}

// Flips whenever the mapping says so, without the stick test that getAxisValue makes first.
double PxGamepad::applyAxisFlip(double value, int32_t rawID) const {
  return mapping && mapping->isAxisFlipped(rawID) ? -value : value;
}

double PxGamepad::getAxisRaw(int32_t rawID) const {
  double v = getAxisValue(rawID);
  // Values past the dead zone are passed on as they are, not rescaled: at 0.15, a reading of 0.15
  // gives 0 and 0.2 gives 0.2. The sign is kept.
  return std::abs(v) > get_deadZone() ? v : 0;
}

double PxGamepad::getAxis(int32_t id) const { return getAxisRaw(mapping ? mapping->getRawID(id) : -1); }

bool PxGamepad::isAxisForAnalogStick(int32_t rawID) const { return getAnalogStickByAxis(rawID) != nullptr; }

// The left stick is asked first and wins if both sticks claim the axis. The pointer is borrowed
// from the mapping, so it must not be kept across set_model, which may free the stick.
PxGamepadAnalogStick* PxGamepad::getAnalogStickByAxis(int32_t rawID) const {
  if (!mapping) return nullptr;
  if (PxGamepadAnalogStick* l = mapping->leftStick.get(); l && l->hasAxis(rawID)) return l;
  if (PxGamepadAnalogStick* r = mapping->rightStick.get(); r && r->hasAxis(rawID)) return r;
  return nullptr;
}

double PxGamepad::getAnalogXAxisValue(const PxGamepadAnalogStick* stick) const {
  if (!stick) return 0;
  if (deadZoneMode == PxGamepadDeadZoneMode::CIRCULAR) return getAnalogAxisValueCircular(stick, stick->x);
  return getAnalogAxisValueIndependent(stick->x);
}

double PxGamepad::getAnalogYAxisValue(const PxGamepadAnalogStick* stick) const {
  if (!stick) return 0;
  if (deadZoneMode == PxGamepadDeadZoneMode::CIRCULAR) return getAnalogAxisValueCircular(stick, stick->y);
  return getAnalogAxisValueIndependent(stick->y);
}

// Tests the length of the whole stick vector, then returns the single axis uncut. With a dead zone
// of 0.15 and both axes at 0.12, the length is about 0.17, so 0.12 is returned, where the
// independent mode would give 0.
double PxGamepad::getAnalogAxisValueCircular(const PxGamepadAnalogStick* stick, int32_t axisID) const {
  if (!stick) return 0;
  double length = std::hypot(getAxisValue(stick->x), getAxisValue(stick->y));
  return length > get_deadZone() ? getAxisValue(axisID) : 0;
}

double PxGamepad::getAnalogAxisValueIndependent(int32_t axisID) const { return getAxisRaw(axisID); }

double PxGamepad::getXAxis(int32_t id) const { return getXAxisRaw(mapping ? mapping->getAnalogStick(id) : nullptr); }

double PxGamepad::getYAxis(int32_t id) const { return getYAxisRaw(mapping ? mapping->getAnalogStick(id) : nullptr); }

PxPoint PxGamepad::getAnalogAxes(int32_t id) const {
  double x = getXAxis(id);
  double y = getYAxis(id);
  return PxPoint::get(x, y);
}

void PxGamepad::handleAxisMove(int32_t axisID, double newValue, double oldValue) {
  if (!mapping) return;  // a script may set none: no stick then
  // Both values are flipped so that they stay comparable; flipping one alone would look like a
  // jump across the centre. A raw move from 0 to -0.9 on an inverted axis is handled as 0 to 0.9.
  if (mapping->isAxisFlipped(axisID)) {
    newValue = -newValue;
    oldValue = -oldValue;
  }
  const PxGamepadAnalogStick* stick = getAnalogStickByAxis(axisID);
  if (!stick) return;
  if (stick->mode == PxAnalogToDigitalMode::ONLY_DIGITAL || stick->mode == PxAnalogToDigitalMode::BOTH) {
    // Both directions are tested on each move, since one frame can leave one side and enter the
    // other. With a threshold of 0.5, going from 0.9 to -0.9 on the x axis releases right and
    // presses left.
    handleAxisMoveSub(stick, axisID, newValue, oldValue, 1);
    handleAxisMoveSub(stick, axisID, newValue, oldValue, -1);
  }
}

void PxGamepad::handleAxisMoveSub(const PxGamepadAnalogStick* stick, int32_t axisID, double value, double oldValue,
                                  int32_t sign) {
  if (!stick) return;
  // Stays -1 when the axis belongs to neither direction pair or the stick has no record number for
  // that direction; both cases end the step.
  int32_t digital = -1;
  if (axisID == stick->x)
    digital = sign < 0 ? stick->rawLeft : stick->rawRight;
  else if (axisID == stick->y)
    digital = sign < 0 ? stick->rawUp : stick->rawDown;
  if (digital == -1) return;
  // Multiplying by the sign lets one comparison serve both directions: for left, with sign -1, a
  // value of -0.9 becomes 0.9 and is tested against the same positive threshold.
  double t = stick->digitalThreshold, v = value * sign, o = oldValue * sign;
  // Acts only on a crossing, so a stick held past the threshold does not press again each frame. A
  // value equal to the threshold counts as not beyond it, for the old and the new value alike.
  if (v > t && !(o > t)) {
    // The record is made here on first use. It is null once the gamepad is destroyed, hence the
    // test.
    if (auto b = getButton(digital)) b->press();
  } else if (!(v > t) && o > t) {
    if (auto b = getButton(digital)) b->release();
  }
}

// Only builds the mapping and leaves storing it to the caller, as set_model does. The attachment
// comes from the field, so that has to be current beforehand.
rt::Ref<PxGamepadMapping> PxGamepad::createMappingForModel(PxGamepadModel value) const {
  std::optional<PxGamepadAttachment> a = attachment;
  switch (value) {
    case PxGamepadModel::LOGITECH: return rt::make<LogitechMapping>(a);
    case PxGamepadModel::OUYA: return rt::make<OUYAMapping>(a);
    case PxGamepadModel::PS4: return rt::make<PS4Mapping>(a);
    case PxGamepadModel::PSVITA: return rt::make<PSVitaMapping>(a);
    case PxGamepadModel::MAYFLASH_WII_REMOTE: return rt::make<MayflashWiiRemoteMapping>(a);
    case PxGamepadModel::WII_REMOTE: return rt::make<WiiRemoteMapping>(a);
    case PxGamepadModel::MFI: return rt::make<MFiMapping>(a);
    case PxGamepadModel::SWITCH_PRO: return rt::make<SwitchProMapping>(a);
    case PxGamepadModel::SWITCH_JOYCON_LEFT: return rt::make<SwitchJoyconLeftMapping>(a);
    case PxGamepadModel::SWITCH_JOYCON_RIGHT: return rt::make<SwitchJoyconRightMapping>(a);
    // These two, and a number that matches no case, leave the switch and get the XInput mapping,
    // so the result is never null for lack of a known model.
    case PxGamepadModel::XINPUT:
    case PxGamepadModel::UNKNOWN: break;
  }
  return rt::make<XInputMapping>(a);
}

// Shows the dead zone in effect, which is the manager's global one while that is set.
std::string PxGamepad::toString() const {
  return PxStringUtil::getDebugString({LabelValuePair::weak("id", id),
                                       LabelValuePair::weak("model", rt::toValue(model)),
                                       LabelValuePair::weak("deadZone", get_deadZone())});
}

}  // namespace pixie

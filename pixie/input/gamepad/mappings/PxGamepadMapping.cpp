/*
 * Holds the behaviour that controller mappings share: set-up, default answers, standard labels and
 * the table lookups that models call. `setUp` resets the flags and the attachment, then runs the
 * virtual hooks, so it has to be called where the model's overrides are already in force. The
 * lookups run in both directions between logical ids and raw numbers, with the stick directions
 * handled beside the table. Labels are tried in the model's own table first and then under the
 * standard rule, which asks the model's `getRawID` whether the input exists.
 */
#include "pixie/input/gamepad/mappings/PxGamepadMapping.h"

#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"

namespace pixie {

using ID = PxGamepadInputID;

// The by-name face every model shares; the virtual operations reach the model's own.
RT_REFLECT(PxGamepadMapping, "pixie.input.gamepad.mappings.PxGamepadMapping") {
  using M = PxGamepadMapping;
  c.field("supportsMotion", &M::supportsMotion)
      .field("supportsPointer", &M::supportsPointer)
      .field("leftStick", &M::leftStick)
      .field("rightStick", &M::rightStick)
      .property(
          "attachment", &M::attachment, [](const M& m) { return m.attachment; },
          [](M& m, const rt::Value& v) {
            // An attachment is never null: the models read it on every call.
            if (v.isNull()) throw rt::NullReference();
            // Goes through the virtual setter, so a script's write reaches a model's override just
            // as `setUp` does.
            return m.set_attachment(rt::fromValue<PxGamepadAttachment>(v));
          })
      .field("manufacturer", &M::manufacturer)
      .method("initValues", &M::initValues)
      .method("getID", &M::getID)
      .method("getRawID", &M::getRawID)
      .method("isAxisFlipped", &M::isAxisFlipped)
      .method("isAxisForMotion", &M::isAxisForMotion)
      .method("getInputLabel", &M::getInputLabel)
      .method("getAnalogStick",
              [](const M& m, int32_t id) { return rt::Ref<PxGamepadAnalogStick>(m.getAnalogStick(id)); })
      .constructor<std::optional<PxGamepadAttachment>>({rt::Value()});
}

// During this constructor virtual calls resolve to the base versions. A derived model therefore
// starts from the Deferred constructor, which does nothing, and calls `setUp` in its own body.
PxGamepadMapping::PxGamepadMapping(std::optional<PxGamepadAttachment> attachment) { setUp(attachment); }

void PxGamepadMapping::setUp(std::optional<PxGamepadAttachment> value) {
  supportsMotion = supportsPointer = false;
  // Written straight to the field, so that `initValues` finds a definite attachment even when no
  // value is given and `set_attachment` is not called.
  attachment = PxGamepadAttachment::NONE;
  if (value) set_attachment(*value);
  // Runs last, so a model's values can depend on the attachment and are not cleared by the resets
  // above.
  initValues();
}

int32_t PxGamepadMapping::getID(int32_t) const { return ID::NONE; }
// -1 means that the model has no such control; `getInputLabel` relies on it.
int32_t PxGamepadMapping::getRawID(int32_t) const { return -1; }
bool PxGamepadMapping::isAxisFlipped(int32_t) const { return false; }
bool PxGamepadMapping::isAxisForMotion(int32_t) const { return false; }

PxGamepadAttachment PxGamepadMapping::set_attachment(PxGamepadAttachment value) {
  attachment = value;
  return value;
}

std::optional<std::string> PxGamepadMapping::getInputLabel(int32_t id) const {
  // An input the model lacks gets no label. The base `getRawID` answers -1 for every id, so a
  // plain base mapping labels nothing.
  if (getRawID(id) == -1) return std::nullopt;
  const char* label = standardLabel(id);
  if (!label) return std::nullopt;
  return std::string(label);
}

// The mapping keeps ownership through its Ref field; the caller gets a plain pointer, which is
// null if the stick is not set.
PxGamepadAnalogStick* PxGamepadMapping::getAnalogStick(int32_t id) const {
  if (id == ID::LEFT_ANALOG_STICK) return leftStick.get();
  if (id == ID::RIGHT_ANALOG_STICK) return rightStick.get();
  return nullptr;
}

// Tilt, pointer and extra ids fall to the default and have no label. The texts are literals, so
// the returned pointer stays valid.
const char* PxGamepadMapping::standardLabel(int32_t id) {
  switch (id) {
    case ID::A: return "a";
    case ID::B: return "b";
    case ID::X: return "x";
    case ID::Y: return "y";
    case ID::LEFT_SHOULDER: return "lb";
    case ID::RIGHT_SHOULDER: return "rb";
    case ID::BACK: return "back";
    case ID::START: return "start";
    case ID::LEFT_STICK_CLICK: return "ls-click";
    case ID::RIGHT_STICK_CLICK: return "rs-click";
    case ID::GUIDE: return "guide";
    case ID::DPAD_UP: return "up";
    case ID::DPAD_DOWN: return "down";
    case ID::DPAD_LEFT: return "left";
    case ID::DPAD_RIGHT: return "right";
    case ID::LEFT_TRIGGER_BUTTON: return "l2-click";
    case ID::RIGHT_TRIGGER_BUTTON: return "r2-click";
    case ID::LEFT_TRIGGER: return "lt";
    case ID::RIGHT_TRIGGER: return "rt";
    case ID::LEFT_ANALOG_STICK: return "ls";
    case ID::RIGHT_ANALOG_STICK: return "rs";
    case ID::DPAD: return "dpad";
    case ID::LEFT_STICK_DIGITAL_UP: return "ls-up";
    case ID::LEFT_STICK_DIGITAL_RIGHT: return "ls-right";
    case ID::LEFT_STICK_DIGITAL_DOWN: return "ls-down";
    case ID::LEFT_STICK_DIGITAL_LEFT: return "ls-left";
    case ID::RIGHT_STICK_DIGITAL_UP: return "rs-up";
    case ID::RIGHT_STICK_DIGITAL_RIGHT: return "rs-right";
    case ID::RIGHT_STICK_DIGITAL_DOWN: return "rs-down";
    case ID::RIGHT_STICK_DIGITAL_LEFT: return "rs-left";
    default: return nullptr;
  }
}

int32_t PxGamepadMapping::rawFromTable(const PxGamepadRawTable& table, const PxGamepadAnalogStick* left,
                                       const PxGamepadAnalogStick* right, int32_t id) {
  // Relies on the right stick's direction ids being numbered from RIGHT_STICK_DIGITAL_UP upwards,
  // after the left stick's. For an id that is no direction the choice has no effect, since the
  // default case reads just the table.
  const PxGamepadAnalogStick* stick = id >= ID::RIGHT_STICK_DIGITAL_UP ? right : left;
  switch (id) {
    case ID::LEFT_STICK_DIGITAL_UP:
    case ID::RIGHT_STICK_DIGITAL_UP: return stick ? stick->rawUp : -1;
    case ID::LEFT_STICK_DIGITAL_RIGHT:
    case ID::RIGHT_STICK_DIGITAL_RIGHT: return stick ? stick->rawRight : -1;
    case ID::LEFT_STICK_DIGITAL_DOWN:
    case ID::RIGHT_STICK_DIGITAL_DOWN: return stick ? stick->rawDown : -1;
    case ID::LEFT_STICK_DIGITAL_LEFT:
    case ID::RIGHT_STICK_DIGITAL_LEFT: return stick ? stick->rawLeft : -1;
    default: return table.rawOf(id);
  }
}

int32_t PxGamepadMapping::idFromTable(const PxGamepadRawTable& table, const PxGamepadAnalogStick* left,
                                      const PxGamepadAnalogStick* right, int32_t rawID) {
  int32_t id = table.idOf(rawID);
  // The table wins: a raw number found both there and on a stick gives the table's id.
  if (id != ID::NONE) return id;
  // The directions of each stick in its comparison order, with the ids they give.
  auto direction = [rawID](const PxGamepadAnalogStick* s, int32_t up) {
    if (!s) return int32_t(ID::NONE);
    // The ids run up, right, down, left, while the comparison runs up, down, left, right. A match
    // on `rawLeft` is found at index 2, whose offset 3 gives the up id plus 3, the left direction.
    // Renumbering the direction ids would break this.
    const int32_t offsetOf[] = {0, 2, 3, 1};  // up, down, left, right from the up id: up, right, down, left
    const int32_t raws[] = {s->rawUp, s->rawDown, s->rawLeft, s->rawRight};
    // The first match wins if two directions of a stick share a raw number.
    for (int32_t i = 0; i < 4; ++i)
      if (raws[i] == rawID) return up + offsetOf[i];
    // The cast gives every return the same type, which the lambda's deduced return type requires.
    return int32_t(ID::NONE);
  };
  id = direction(left, ID::LEFT_STICK_DIGITAL_UP);
  // The right stick is searched after the left has no match, and its NONE becomes the final answer
  // for an unknown number.
  return id != ID::NONE ? id : direction(right, ID::RIGHT_STICK_DIGITAL_UP);
}

// An own label is returned without asking whether the model has a raw number for the input; that
// test belongs to the standard rule.
std::optional<std::string> PxGamepadMapping::labelFromTable(const PxGamepadLabelTable& labels, int32_t id) const {
  if (const char* own = labels.of(id)) return std::string(own);
  // The qualified name makes this a non-virtual call. A plain `getInputLabel(id)` would enter the
  // model's override, which calls this method again, and recurse without end.
  return PxGamepadMapping::getInputLabel(id);
}

}  // namespace pixie

// PxGamepadMapping: the translation between one controller model's raw
// control numbers and the engine's logical input ids (PxGamepadInputID),
// with the model's two stick descriptions, its inverted and motion axes and
// the short display label of each input. A gamepad holds one, made for its
// model; this base answers "nothing" to everything.
//
// Raw control numbers follow the display layer's normalised layout: the six
// axes (sticks, then triggers resting at 0) at 0-5, the fifteen buttons at
// 6-20 (see id/PxGamepadLayout.h). Numbers above 20 name the digital
// directions of the sticks, which only the gamepad's stick step presses.
//
// A model class is made through its own constructor, which ends with
// `setUp`: the attachment is stored through the model's `set_attachment`
// (when one is given), then the model's `initValues` runs.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "pixie/input/gamepad/PxGamepadAnalogStick.h"
#include "pixie/input/gamepad/PxGamepadAttachment.h"
#include "pixie/input/gamepad/PxGamepadInputID.h"
#include "pixie/input/gamepad/id/PxGamepadRawTable.h"
#include "pixie/input/gamepad/mappings/Manufacturer.h"
#include "runtime/Object.h"

namespace pixie {

// A model's own labels by logical id from A to EXTRA_3; null where the base
// rule applies.
struct PX_PIXIE_API PxGamepadLabelTable {
  std::array<const char*, PxGamepadRawTable::SIZE> label{};
  constexpr PxGamepadLabelTable with(int32_t id, const char* text) const {
    PxGamepadLabelTable t = *this;
    t.label[size_t(id)] = text;
    return t;
  }
  constexpr const char* of(int32_t id) const noexcept {
    return id >= 0 && id < PxGamepadRawTable::SIZE ? label[size_t(id)] : nullptr;
  }
};

class PX_PIXIE_API PxGamepadMapping : public rt::Object {
  RT_CLASS(PxGamepadMapping, rt::Object)

 public:
  explicit PxGamepadMapping(std::optional<PxGamepadAttachment> attachment = std::nullopt);

  bool supportsMotion = false;
  bool supportsPointer = false;
  rt::Ref<PxGamepadAnalogStick> leftStick;
  rt::Ref<PxGamepadAnalogStick> rightStick;
  PxGamepadAttachment attachment = PxGamepadAttachment::NONE;
  std::optional<Manufacturer> manufacturer;

  virtual void initValues() {}
  virtual int32_t getID(int32_t rawID) const;
  virtual int32_t getRawID(int32_t id) const;
  virtual bool isAxisFlipped(int32_t axisID) const;
  virtual bool isAxisForMotion(int32_t axisID) const;
  virtual PxGamepadAttachment set_attachment(PxGamepadAttachment value);
  virtual std::optional<std::string> getInputLabel(int32_t id) const;
  // The stick a stick id selects: leftStick, rightStick, or null.
  PxGamepadAnalogStick* getAnalogStick(int32_t id) const;

  // The label every model starts from, by logical id; null for ids without one.
  static const char* standardLabel(int32_t id);

 protected:
  struct Deferred {};
  explicit PxGamepadMapping(Deferred) {}
  void setUp(std::optional<PxGamepadAttachment> attachment);

  // A model's id to raw number: its table, then the stick directions of the
  // given (class-level) descriptions; a null stick has no directions.
  static int32_t rawFromTable(const PxGamepadRawTable& table, const PxGamepadAnalogStick* left,
                              const PxGamepadAnalogStick* right, int32_t id);
  // A model's raw number to id: its table, then the stick directions of the
  // given descriptions, left before right, in the order up, down, left, right.
  static int32_t idFromTable(const PxGamepadRawTable& table, const PxGamepadAnalogStick* left,
                             const PxGamepadAnalogStick* right, int32_t rawID);
  // The model's own label where its table has one, else the base rule.
  std::optional<std::string> labelFromTable(const PxGamepadLabelTable& labels, int32_t id) const;
};

}  // namespace pixie

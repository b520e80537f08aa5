// Eraser: deletes the selection when Delete is pressed: every selected
// object is killed (not destroyed) and, with Shift held, also taken out of
// every plain group under the current state. It has no button and no
// cursor; made the active tool by code, it deletes at once and steps down.
#pragma once

#include "pixie/group/PxTypedGroup.h"
#include "pixie/system/debug/interaction/tools/Tool.h"

namespace pixie {

class PX_PIXIE_API Eraser : public Tool {
  RT_CLASS(Eraser, Tool)

 public:
  static constexpr int32_t KEY_SHIFT = 16;
  static constexpr int32_t KEY_DELETE = 46;

  Eraser() = default;

  Tool* init(Interaction* brain) override;
  void update() override;
  void activate() override;

  void doDeletion(bool removeFromGroups);
  void findAndDelete(PxTypedGroup& items, bool removeFromGroups = false);
  void removeFromMemory(PxBasic* item, PxTypedGroup& parentGroup);
};

}  // namespace pixie

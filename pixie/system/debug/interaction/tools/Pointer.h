// Pointer: the tool that builds the selection. A click selects the top-most
// object under the pointer, a drag every object overlapping the dragged
// rectangle; Shift adds (a click on one object toggles it), Alt removes.
// It works in world coordinates, from the brain's pointer position.
#pragma once

#include "pixie/math/PxPoint.h"
#include "pixie/math/PxRect.h"
#include "pixie/system/debug/interaction/Interaction.h"
#include "pixie/system/debug/interaction/tools/Tool.h"

namespace pixie {

class PX_PIXIE_API Pointer : public Tool {
  RT_CLASS(Pointer, Tool)

 public:
  static constexpr int32_t KEY_SHIFT = 16;
  static constexpr int32_t KEY_ALT = 18;
  static constexpr uint32_t AREA_COLOR = 0xBB0000;

  Pointer();

  PxPoint _selectionStartPoint;
  PxPoint _selectionEndPoint;
  bool _selectionHappening = false;
  rt::Ref<PxRect> _selectionArea;

  Tool* init(Interaction* brain) override;
  void update() override;
  void draw() override;

  void startSelection();
  void calculateSelectionArea();
  void cancelSelection();
  void stopSelection();
  // Throws when no selection is under way.
  Interaction::Items stopSelectionAndFindItems();
  void updateConsoleSelection(const Interaction::Items&) {}
  void updateSelectedItems(const Interaction::Items& items, bool areaSelection);
};

}  // namespace pixie

// BitmapLogWindow: the bitmap log the overlay shows: every bitmap the bitmap
// log front end holds, scaled down to fit a cell, with its name below it,
// cells in rows from the top left. Laid out again only when the log changes.
#pragma once

#include <cstdint>

#include "pixie/system/debug/Window.h"
#include "pixie/system/frontEnds/BitmapLogFrontEnd.h"

namespace pixie {

class PX_PIXIE_API BitmapLogWindow : public Window {
  RT_CLASS(BitmapLogWindow, Window)

 public:
  static constexpr int32_t CELL_WIDTH = 96, CELL_HEIGHT = 72, GAP = 4;

  BitmapLogWindow(double width = 320, double height = 200, rt::Ref<prism::Rectangle> bounds = nullptr);

  rt::Ref<BitmapLogFrontEnd> source;
  // The cells: one sprite holding each bitmap and its name.
  rt::Ref<prism::Sprite> _cells;

  void update() override;

 private:
  void layOut();
  uint64_t shownChanges_ = ~uint64_t(0);
  int32_t shownWidth_ = -1, shownHeight_ = -1;
};

}  // namespace pixie

// CompletionListEntry: one row of the completion list: a 150 x 20 background
// (shared by every row, a lighter one when selected) and a clipped label.
#pragma once

#include <cstdint>
#include <string>

#include "prism/display/Bitmap.h"
#include "prism/display/BitmapData.h"
#include "prism/display/Sprite.h"
#include "prism/text/TextField.h"

namespace pixie {

class PX_PIXIE_API CompletionListEntry : public prism::Sprite {
  RT_CLASS(CompletionListEntry, prism::Sprite)

 public:
  static constexpr int32_t WIDTH = 150;
  static constexpr int32_t HEIGHT = 20;
  static constexpr uint32_t COLOR_NORMAL = 0xFF5F5F5F;
  static constexpr uint32_t COLOR_HIGHLIGHT = 0xFF6D6D6D;
  static constexpr int32_t GUTTER = 4;
  static rt::Ref<prism::BitmapData> normalBitmapData, highlightBitmapData;

  CompletionListEntry();

  bool get_selected() const { return selected_; }
  bool set_selected(bool value);
  rt::Ref<prism::Bitmap> background;
  rt::Ref<prism::TextField> label;

  // Shows the item; a label wider than the row is cut to it, and keeps that
  // fixed width for every later item.
  void setItem(const std::string& item);
  static void initBitmapDatas();

 private:
  bool selected_ = false;
};

}  // namespace pixie

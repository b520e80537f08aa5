// CompletionListScrollBar: the completion list's thin bar: a dark track and a
// darker handle whose height and place show the visible share of the items.
#pragma once

#include <cstdint>

#include "prism/display/Bitmap.h"
#include "prism/display/Sprite.h"

namespace pixie {

class PX_PIXIE_API CompletionListScrollBar : public prism::Sprite {
  RT_CLASS(CompletionListScrollBar, prism::Sprite)

 public:
  static constexpr uint32_t BG_COLOR = 0xFF444444;
  static constexpr uint32_t HANDLE_COLOR = 0xFF222222;

  CompletionListScrollBar(int32_t x, int32_t y, int32_t width, int32_t height);

  rt::Ref<prism::Bitmap> handle;

  void updateHandle(int32_t firstVisible, int32_t itemCount, int32_t rowCount);
};

}  // namespace pixie

/*
 * Stacks a fixed track and a movable handle in one sprite, and turns the list's scroll position
 * into the handle's size and place. The constructor builds both bitmaps; updateHandle must be
 * called again whenever the first visible item, the item count or the row count changes.
 */
#include "pixie/system/debug/completion/CompletionListScrollBar.h"

#include <algorithm>

#include "prism/display/BitmapData.h"
#include "runtime/Constructing.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

CompletionListScrollBar::CompletionListScrollBar(int32_t bx, int32_t by, int32_t width, int32_t height) {
  rt::Constructing keep(*this);
  x = bx;
  y = by;
  addChild(rt::make<prism::Bitmap>(rt::make<prism::BitmapData>(width, height, true, BG_COLOR)));
  // The handle's bitmap is one pixel high, so its scaleY is also its height in pixels. A taller
  // bitmap would break the sizing in updateHandle.
  handle = rt::make<prism::Bitmap>(rt::make<prism::BitmapData>(width, 1, true, HANDLE_COLOR));
  addChild(handle);
}

void CompletionListScrollBar::updateHandle(int32_t first, int32_t count, int32_t rows) {
  // With no items the share is undefined; the handle then fills the bar.
  double n = count > 0 ? count : rows;
  // With a bar 100 high, 20 items and 5 rows, the handle is 25 high, and first = 10 places it at
  // 50. Fewer items than rows would give more than the full height, hence the cap.
  handle->scaleY = std::min(get_height() / n * rows, get_height());
  handle->y = get_height() / n * first;
  // The lower limit needs the handle's new height, so the scale has to be set before this.
  handle->y = std::min(std::max(handle->y, 0.0), get_height() - handle->get_height());
}

}  // namespace pixie

using pixie::CompletionListScrollBar;
using C = pixie::CompletionListScrollBar;

RT_REFLECT(CompletionListScrollBar, "pixie.system.debug.completion.CompletionListScrollBar") {
  c.staticProperty("BG_COLOR", [] { return int32_t(CompletionListScrollBar::BG_COLOR); }, nullptr)
      .staticProperty("HANDLE_COLOR", [] { return int32_t(CompletionListScrollBar::HANDLE_COLOR); }, nullptr)
      .field("handle", &C::handle)
      .method("updateHandle", &C::updateHandle)
      .constructor<int32_t, int32_t, int32_t, int32_t>();
}

/*
 * Shows the newest bitmaps of a log front end as a grid of scaled pictures with names. The
 * constructor only adds an empty holder sprite; update() compares the source's change count and
 * the window size with those last shown and calls layOut() when one differs. layOut() throws the
 * old cells away and builds new ones, so a cell is not worth holding on to. Until source is set,
 * update() does nothing.
 */
#include "pixie/system/debug/log/BitmapLogWindow.h"

#include <algorithm>

#include "pixie/system/debug/DebuggerUtil.h"
#include "pixie/system/debug/GraphicBitmapLog.h"
#include "prism/display/Bitmap.h"
#include "prism/geom/Rectangle.h"
#include "runtime/Constructing.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

BitmapLogWindow::BitmapLogWindow(double width, double height, rt::Ref<prism::Rectangle> bounds)
    : Window("Bitmap log", rt::make<GraphicBitmapLog>(0, 0), width, height, true, std::move(bounds)) {
  rt::Constructing keep(*this);
  _cells = rt::make<prism::Sprite>();
  _cells->x = GAP;
  _cells->y = HEADER_HEIGHT + GAP;
  // Directly after the title in child order, so whatever followed the title is still drawn over
  // the pictures.
  addChildAt(_cells, getChildIndex(_title.get()) + 1);
}

void BitmapLogWindow::update() {
  // A hidden window leaves the shown values alone, so changes made meanwhile are laid out once it
  // is visible again.
  if (!source || !visible || !_cells) return;
  if (source->changes == shownChanges_ && _width == shownWidth_ && _height == shownHeight_) return;
  shownChanges_ = source->changes;
  shownWidth_ = _width;
  shownHeight_ = _height;
  layOut();
}

void BitmapLogWindow::layOut() {
  _cells->removeChildren();
  // Shrunk by its handle below the size of one cell, the window still shows
  // only what lies inside it.
  _cells->set_scrollRect(rt::make<prism::Rectangle>(0, 0, std::max(0, _width - 2 * GAP),
                                                    std::max(0, _height - HEADER_HEIGHT - 2 * GAP)));
  // Cells repeat every 100 pixels: a width of 320 gives (320 - 4) / 100 = 3 per row. At least 1,
  // as perRow is a divisor below.
  const int32_t perRow = std::max(1, (_width - GAP) / (CELL_WIDTH + GAP));
  const int32_t nameHeight = 16;
  // The newest that fit inside the window.
  const int32_t rows = std::max(1, (_height - HEADER_HEIGHT - GAP) / (CELL_HEIGHT + nameHeight + GAP));
  // With room for 3 and 10 entries, first is 7: entries 7, 8 and 9 are shown, the oldest of them
  // top left.
  const size_t fit = size_t(perRow * rows), all = source->entries.size();
  const size_t first = all > fit ? all - fit : 0;
  for (size_t i = 0; first + i < all; ++i) {
    const BitmapLogFrontEnd::Entry& entry = source->entries[first + i];
    auto cell = rt::make<prism::Sprite>();
    cell->x = double(int32_t(i) % perRow * (CELL_WIDTH + GAP));
    cell->y = double(int32_t(i) / perRow * (CELL_HEIGHT + nameHeight + GAP));
    auto picture = rt::make<prism::Bitmap>(entry.bitmap);
    // At least 1, so that an empty bitmap does not divide by zero. A 192 x 72 bitmap gets the
    // scale min(1, 0.5, 1) = 0.5.
    const double w = std::max(1, entry.bitmap->get_width()), h = std::max(1, entry.bitmap->get_height());
    // Shrunk to fit the cell, never enlarged.
    const double scale = std::min({1.0, CELL_WIDTH / w, CELL_HEIGHT / h});
    picture->scaleX = picture->scaleY = scale;
    cell->addChild(picture);
    auto name = DebuggerUtil::createTextField(0, CELL_HEIGHT);
    name->set_autoSize("none");
    name->set_width(CELL_WIDTH);
    name->set_height(nameHeight);
    name->set_text(entry.name);
    cell->addChild(name);
    _cells->addChild(cell);
  }
}

}  // namespace pixie

using pixie::BitmapLogWindow;
using C = pixie::BitmapLogWindow;

RT_REFLECT(BitmapLogWindow, "pixie.system.debug.log.BitmapLogWindow") {
  c.staticProperty("CELL_WIDTH", [] { return C::CELL_WIDTH; }, nullptr)
      .staticProperty("CELL_HEIGHT", [] { return C::CELL_HEIGHT; }, nullptr)
      .field("source", &C::source)
      .field("_cells", &C::_cells)
      .constructor<double, double, rt::Ref<prism::Rectangle>>({rt::Value(320.0), rt::Value(200.0), rt::Value()});
}

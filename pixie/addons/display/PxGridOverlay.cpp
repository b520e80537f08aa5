#include "pixie/addons/display/PxGridOverlay.h"

#include <algorithm>
#include <vector>

#include "pixie/PxG.h"
#include "prism/geom/Point.h"
#include "prism/geom/Rectangle.h"
#include "runtime/ClassBuilder.h"
#include "runtime/sys/ScriptAccount.h"

namespace pixie {

namespace {

// The -1 sizes made the game area's; false when the grid would not hold one cell.
bool resolveSize(int32_t cellWidth, int32_t cellHeight, int32_t& width, int32_t& height) {
  if (width == -1) width = pixie::PxG::width;
  if (height == -1) height = pixie::PxG::height;
  return width >= cellWidth && height >= cellHeight;
}

}  // namespace

rt::Ref<prism::BitmapData> PxGridOverlay::createGrid(int32_t cellWidth, int32_t cellHeight, int32_t width,
                                                     int32_t height, bool alternate, int32_t color1, int32_t color2) {
  auto bitmap = rt::make<prism::BitmapData>(width, height, true);
  if (cellWidth <= 0 || cellHeight <= 0) return bitmap;  // no cell to step by
  // Painted over the bitmap made, not the size asked for: a bitmap is held
  // to its largest side, and a loop over a size asked of 2^31 one-pixel
  // cells would never end.
  const int32_t w = bitmap->get_width(), h = bitmap->get_height();
  if (w == 0 || h == 0) return bitmap;
  // Each cell takes the colour of its column's parity, counted from a row
  // that starts with the other colour than the row above (alternate) or
  // with the same one.
  const uint32_t colors[2] = {uint32_t(color1), uint32_t(color2)};
  std::vector<uint32_t>& pixels = bitmap->pixels();
  for (int32_t y = 0; y < h; ++y) {
    uint32_t* row = pixels.data() + size_t(y) * size_t(w);
    if (y % cellHeight != 0) {
      std::copy_n(row - w, w, row);  // the same cells as the pixel row above
      continue;
    }
    const int32_t parity = alternate ? (y / cellHeight) % 2 : 0;
    for (int32_t x = 0, column = 0; x < w; x += std::min(cellWidth, w - x), ++column)
      std::fill_n(row + x, std::min(cellWidth, w - x), colors[(parity + column) % 2]);
  }
  bitmap->markCpuChanged();
  return bitmap;
}

rt::Ref<PxSprite> PxGridOverlay::create(int32_t cellWidth, int32_t cellHeight, int32_t width, int32_t height,
                                        bool alternate, int32_t color1, int32_t color2) {
  if (!resolveSize(cellWidth, cellHeight, width, height)) return nullptr;
  rt::Ref<prism::BitmapData> grid = createGrid(cellWidth, cellHeight, width, height, alternate, color1, color2);
  auto sprite = rt::make<PxSprite>();
  sprite->set_pixels(grid);
  sprite->dirty = true;
  return sprite;
}

rt::Ref<PxSprite> PxGridOverlay::overlay(rt::Ref<PxSprite> sprite, int32_t cellWidth, int32_t cellHeight,
                                         int32_t width, int32_t height, bool alternate, int32_t color1,
                                         int32_t color2) {
  if (!sprite || !resolveSize(cellWidth, cellHeight, width, height)) return nullptr;
  rt::Ref<prism::BitmapData> grid = createGrid(cellWidth, cellHeight, width, height, alternate, color1, color2);
  if (rt::Ref<prism::BitmapData> pixels = sprite->get_pixels()) {
    prism::Rectangle all(0, 0, width, height);
    prism::Point origin(0, 0);
    pixels->copyPixels(grid.get(), &all, &origin, nullptr, nullptr, true);
  }
  return sprite;
}

}  // namespace pixie

using pixie::PxGridOverlay;

namespace {
// A script's size (the -1 made the game area's), held to what a script may
// have made: the grid is painted pixel by pixel.
void capScriptSize(int32_t& width, int32_t& height, const char* what) {
  if (width == -1) width = pixie::PxG::width;
  if (height == -1) height = pixie::PxG::height;
  rt::ScriptAccount::capBitmap(width, height, what);
}
}  // namespace

RT_STATIC_REFLECT(PxGridOverlay, "pixie.addons.display.PxGridOverlay") {
  c.staticMethod("create",
                 [](int32_t cellWidth, int32_t cellHeight, int32_t width, int32_t height, bool alternate,
                    int32_t color1, int32_t color2) {
                   capScriptSize(width, height, "PxGridOverlay.create");
                   return PxGridOverlay::create(cellWidth, cellHeight, width, height, alternate, color1, color2);
                 },
                 {rt::Value(-1), rt::Value(-1), rt::Value(true), rt::Value(int32_t(0xFFE7E6E6)),
                  rt::Value(int32_t(0xFFD9D5D5))})
      .staticMethod("createGrid",
                    [](int32_t cellWidth, int32_t cellHeight, int32_t width, int32_t height, bool alternate,
                       int32_t color1, int32_t color2) {
                      capScriptSize(width, height, "PxGridOverlay.createGrid");
                      return PxGridOverlay::createGrid(cellWidth, cellHeight, width, height, alternate, color1,
                                                       color2);
                    })
      .staticMethod("overlay",
                    [](rt::Ref<pixie::PxSprite> sprite, int32_t cellWidth, int32_t cellHeight, int32_t width,
                       int32_t height, bool alternate, int32_t color1, int32_t color2) {
                      capScriptSize(width, height, "PxGridOverlay.overlay");
                      return PxGridOverlay::overlay(std::move(sprite), cellWidth, cellHeight, width, height,
                                                    alternate, color1, color2);
                    },
                    {rt::Value(-1), rt::Value(-1), rt::Value(true), rt::Value(int32_t(0x88E7E6E6)),
                     rt::Value(int32_t(0x88D9D5D5))});
}

#include "pixie/addons/display/PxGridOverlay.h"

#include "pixie/PxG.h"
#include "prism/geom/Point.h"
#include "prism/geom/Rectangle.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

namespace {

// The -1 sizes made the game area's; false when the grid would not hold one cell.
bool resolveSize(int32_t cellWidth, int32_t cellHeight, int32_t& width, int32_t& height) {
  if (width == -1) width = PxG::width;
  if (height == -1) height = PxG::height;
  return width >= cellWidth && height >= cellHeight;
}

}  // namespace

rt::Ref<prism::BitmapData> PxGridOverlay::createGrid(int32_t cellWidth, int32_t cellHeight, int32_t width,
                                                     int32_t height, bool alternate, int32_t color1, int32_t color2) {
  auto bitmap = rt::make<prism::BitmapData>(width, height, true);
  if (cellWidth <= 0 || cellHeight <= 0) return bitmap;  // no cell to step by
  const uint32_t c1 = uint32_t(color1), c2 = uint32_t(color2);
  auto other = [&](uint32_t c) { return c == c1 ? c2 : c1; };
  uint32_t rowColor = c1, color = c1;
  prism::Rectangle cell(0, 0, cellWidth, cellHeight);
  for (int32_t y = 0; y <= height; y += cellHeight) {
    if (y > 0) {
      if (alternate && color == rowColor) color = other(color);
      else if (!alternate && color != rowColor) color = color == c2 ? c1 : c2;
    }
    for (int32_t x = 0; x <= width; x += cellWidth) {
      if (x == 0) rowColor = color;
      cell.x = x;
      cell.y = y;
      bitmap->fillRect(&cell, color);
      color = other(color);
    }
  }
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

RT_STATIC_REFLECT(PxGridOverlay, "pixie.addons.display.PxGridOverlay") {
  c.staticMethod("create", &PxGridOverlay::create,
                 {rt::Value(-1), rt::Value(-1), rt::Value(true), rt::Value(int32_t(0xFFE7E6E6)),
                  rt::Value(int32_t(0xFFD9D5D5))})
      .staticMethod("createGrid", &PxGridOverlay::createGrid)
      .staticMethod("overlay", &PxGridOverlay::overlay,
                    {rt::Value(-1), rt::Value(-1), rt::Value(true), rt::Value(int32_t(0x88E7E6E6)),
                     rt::Value(int32_t(0x88D9D5D5))});
}

#include "pixie/input/mouse/GraphicCursor.h"

#include "runtime/ClassBuilder.h"

namespace pixie {

RT_REFLECT(GraphicCursor, "pixie.input.mouse.GraphicCursor") { c.constructor<>(); }

namespace {
// The arrow's outline as a polygon in pixel units, tip at the origin.
constexpr double kArrow[][2] = {{0, 0}, {0, 27}, {6, 21}, {11, 31.5}, {15.5, 29.5}, {10.5, 20}, {18.5, 20}};
constexpr int kCorners = sizeof(kArrow) / sizeof(kArrow[0]);

bool insideArrow(int px, int py) {
  if (px < 0 || py < 0) return false;
  double x = px + 0.5, y = py + 0.5;  // pixel centre
  bool in = false;
  for (int i = 0, j = kCorners - 1; i < kCorners; j = i++) {
    double xi = kArrow[i][0], yi = kArrow[i][1], xj = kArrow[j][0], yj = kArrow[j][1];
    if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
  }
  return in || (px == 0 && py == 0);  // the tip pixel is always part of the arrow
}
}  // namespace

// Drawn by code rather than decoded: the image is small and fixed, and this
// keeps the engine free of a bundled file for it.
GraphicCursor::GraphicCursor() : prism::BitmapData(WIDTH, HEIGHT, true, 0) {
  for (int y = 0; y < HEIGHT; ++y)
    for (int x = 0; x < WIDTH; ++x) {
      if (!insideArrow(x, y)) continue;
      bool edge = !insideArrow(x - 1, y) || !insideArrow(x + 1, y) || !insideArrow(x, y - 1) || !insideArrow(x, y + 1);
      // A white streak just inside the left edge catches the light.
      bool highlight = !edge && x == 1 && y >= 3 && y <= 20;
      setPixel32(x, y, edge ? OUTLINE : highlight ? HIGHLIGHT : BODY);
    }
}

}  // namespace pixie

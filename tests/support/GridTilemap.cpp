/*
 * Draws a tilemap as one coloured rectangle per cell and answers the position, ray and overlap
 * questions that collisions need. Tiles with the same number share one object in _tileObjects,
 * which the overlap test moves to the cell at hand, so its position holds only until the next such
 * cell. updateMap makes the view sprite and paints it; a later tile change just sets the dirty
 * flag, and draw repaints before showing the view. Without a view, drawing does nothing.
 */
#include "support/GridTilemap.h"

#include <algorithm>
#include <cmath>

#include "pixie/math/PxRect.h"
#include "prism/display/BitmapData.h"
#include "prism/geom/Rectangle.h"
#include "runtime/ClassBuilder.h"

namespace pxtest {

using pixie::PxBasePoint;
using pixie::PxObject;
using pixie::PxPoint;

// A size of zero or less keeps the current one.
void GridTilemap::cacheGraphics(int32_t w, int32_t h, const rt::Value&) {
  if (w > 0) tileWidth = w;
  if (h > 0) tileHeight = h;
}

void GridTilemap::initTileObjects() {
  // Starts at 1 so that even an empty map asks for objects for tiles 0 and 1.
  int32_t highest = 1;
  for (size_t i = 0; i < cellCount(); ++i) highest = std::max(highest, cell(i));
  // The highest number plus one, as 0 counts too: cells up to 3 need four objects. The sum is done
  // in 64 bits so that the largest int32 cannot overflow before the cap applies.
  const int32_t count = int32_t(std::min<int64_t>(int64_t(highest) + 1, kMaxTileObjects));
  _tileObjects.clear();
  for (int32_t i = 0; i < count; ++i) {
    auto tile = rt::make<GridTile>(tileWidth, tileHeight);
    tile->set_allowCollisions(i >= _collideIndex ? PxObject::ANY : PxObject::NONE);
    _tileObjects.push_back(tile);
  }
}

void GridTilemap::computeDimensions() {
  width = double(widthInTiles) * tileWidth;
  height = double(heightInTiles) * tileHeight;
}

void GridTilemap::updateMap() {
  if (!drawn) return;
  // A map without cells still gets a graphic of one pixel.
  const int32_t w = std::max(1, int32_t(width)), h = std::max(1, int32_t(height));
  if (!view) view = rt::make<pixie::PxSprite>();
  view->makeGraphic(w, h, 0, true);
  paint();
}

// Tile numbers come in, not cells: the whole grid is painted again when it is next drawn.
void GridTilemap::updateTile(int32_t) {
  ++tilesUpdated;
  dirty = true;
}

void GridTilemap::paint() {
  dirty = false;
  if (!view || widthInTiles <= 0) return;
  for (int32_t index = 0; index < totalTiles; ++index) {
    const int32_t tile = std::max(0, getTileByIndex(index));
    // Numbers past the palette take its last colour: with three colours, tile 7 uses entry 2. An
    // empty palette paints white.
    const uint32_t color =
        palette.empty() ? 0xFFFFFFFFu : palette[size_t(std::min<int32_t>(tile, int32_t(palette.size()) - 1))];
    // Cells are numbered row by row: index 7 in a map five wide is column 2, row 1.
    prism::Rectangle r(double((index % widthInTiles) * tileWidth), double((index / widthInTiles) * tileHeight),
                       tileWidth, tileHeight);
    view->get_pixels()->fillRect(&r, color);
  }
}

int32_t GridTilemap::getTileIndexByCoords(PxBasePoint* p) {
  if (!p || widthInTiles <= 0 || tileWidth <= 0 || tileHeight <= 0) return -1;
  // Rounding down, not towards zero, matters left of and above the map: half a tile outside gives
  // -1, where a plain cast would give cell 0.
  const double col = std::floor((p->x - x) / tileWidth), row = std::floor((p->y - y) / tileHeight);
  if (col < 0 || row < 0 || col >= widthInTiles || row >= heightInTiles) return -1;
  return int32_t(row) * widthInTiles + int32_t(col);
}

PxPoint GridTilemap::getTileCoordsByIndex(int32_t index, bool midpoint) {
  const int32_t w = std::max(1, widthInTiles);
  double px = x + double(index % w) * tileWidth, py = y + double(index / w) * tileHeight;
  if (midpoint) {
    px += tileWidth * 0.5;
    py += tileHeight * 0.5;
  }
  return PxPoint::get(px, py);
}

// Everything outside the map counts as open, so a ray may start or end there.
bool GridTilemap::solidAt(int32_t col, int32_t row) const {
  if (col < 0 || row < 0 || col >= widthInTiles || row >= heightInTiles) return false;
  return getTileCollisions(getTile(col, row)) > 0;
}

// Samples points along the line and returns true if none lies in a solid cell; otherwise result,
// if given, receives the first point that does.
bool GridTilemap::rayStep(PxBasePoint* start, PxBasePoint* end, PxBasePoint* result, double resolution) {
  if (!start || !end) return false;
  if (resolution <= 0) resolution = 1;
  const double dx = end->x - start->x, dy = end->y - start->y;
  // At resolution 1 a step is at most a quarter of the smaller tile side: with 16-pixel tiles a
  // ray of 30 pixels gets 8 steps, so 9 points.
  const double step = std::min(tileWidth, tileHeight) / (4.0 * resolution);
  // At least one step, so that equal start and end points do not divide by zero below.
  const int32_t steps = std::max(1, int32_t(std::ceil(std::sqrt(dx * dx + dy * dy) / std::max(step, 1e-6))));
  for (int32_t i = 0; i <= steps; ++i) {
    const double px = start->x + dx * i / steps, py = start->y + dy * i / steps;
    const int32_t col = int32_t(std::floor((px - x) / tileWidth)), row = int32_t(std::floor((py - y) / tileHeight));
    if (solidAt(col, row)) {
      if (result) result->set(px, py);
      return false;
    }
  }
  return true;
}

bool GridTilemap::ray(PxBasePoint* start, PxBasePoint* end, PxBasePoint* result) {
  return rayStep(start, end, result, 1);
}

bool GridTilemap::overlapsWithCallback(PxObject* object, const Callback& callback, bool flip, PxBasePoint* position) {
  if (!object || widthInTiles <= 0) return false;
  const double mapX = position ? position->x : x, mapY = position ? position->y : y;
  const double left = object->x - mapX, top = object->y - mapY;
  const int32_t c0 = std::max(0, int32_t(std::floor(left / tileWidth)));
  const int32_t r0 = std::max(0, int32_t(std::floor(top / tileHeight)));
  // Rounding up and taking one off leaves out a cell that is merely touched: an object from 0 to
  // 32 over 16-pixel tiles covers columns 0 and 1, not 2.
  const int32_t c1 = std::min(widthInTiles - 1, int32_t(std::ceil((left + object->get_width()) / tileWidth)) - 1);
  const int32_t r1 = std::min(heightInTiles - 1, int32_t(std::ceil((top + object->get_height()) / tileHeight)) - 1);
  bool result = false;
  for (int32_t row = r0; row <= r1; ++row) {
    for (int32_t col = c0; col <= c1; ++col) {
      const int32_t tile = getTile(col, row);
      if (getTileCollisions(tile) <= 0 || size_t(tile) >= _tileObjects.size()) continue;
      PxObject* t = _tileObjects[size_t(tile)].get();
      t->x = mapX + double(col) * tileWidth;
      t->y = mapY + double(row) * tileHeight;
      // The shared object was last at another cell; setting its previous position too keeps that
      // jump from looking like movement.
      t->last->set(t->x, t->y);
      if (!callback)
        result = true;
      else if (flip ? callback(object, t) : callback(t, object))
        result = true;
    }
  }
  return result;
}

void GridTilemap::draw() {
  if (!view) return;
  if (dirty) paint();
  view->x = x;
  view->y = y;
  view->_cameras = _cameras;
  view->draw();
}

void GridTilemap::update(double elapsed) {
  PxBaseTilemap::update(elapsed);
  if (view) view->update(elapsed);
}

void GridTilemap::destroy() {
  if (view) view->destroy();
  view = nullptr;
  _tileObjects.clear();
  PxBaseTilemap::destroy();
}

}  // namespace pxtest

RT_REFLECT(pxtest::GridTile, "pxtest.GridTile") {
  c.field("callbackFunction", &pxtest::GridTile::callbackFunction).field("filter", &pxtest::GridTile::filter);
}

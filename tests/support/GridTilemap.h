// GridTilemap: a small concrete tile map over the engine's tile-map base,
// for the tests and the path-finding demo. Cells are square blocks painted as
// flat colours into one sprite; tile numbers from the collide index up are
// solid walls; points map to cells by plain division; rays are marched in
// steps along the segment. Its tile objects (GridTile) carry the by-name
// fields the base class sets on them.
#pragma once

#include <cstdint>
#include <vector>

#include "pixie/PxSprite.h"
#include "pixie/tile/PxBaseTilemap.h"

namespace pxtest {

class GridTile : public pixie::PxObject {
  RT_CLASS(GridTile, pixie::PxObject)

 public:
  GridTile(double width = 0, double height = 0) : pixie::PxObject(0, 0, width, height) {}
  rt::Ref<rt::Function> callbackFunction;
  rt::Value filter;
};

class GridTilemap : public pixie::PxBaseTilemap {
 public:
  // The most tile objects a map builds: numbers past it have none (read as open).
  static constexpr int32_t kMaxTileObjects = 1024;

  int32_t tileWidth = 16;
  int32_t tileHeight = 16;
  // The colour of each tile number when painted; numbers past the list use the last.
  std::vector<uint32_t> palette{0xFF202830u, 0xFF8890A0u};
  // Off: no sprite is made or painted (a map only searched, never drawn).
  bool drawn = true;
  rt::Ref<pixie::PxSprite> view;
  bool dirty = false;
  int32_t tilesUpdated = 0;

  void updateTile(int32_t tile) override;
  void cacheGraphics(int32_t tileWidth, int32_t tileHeight, const rt::Value& tileGraphic) override;
  void initTileObjects() override;
  void updateMap() override;
  void computeDimensions() override;
  int32_t getTileIndexByCoords(pixie::PxBasePoint* coord) override;
  pixie::PxPoint getTileCoordsByIndex(int32_t index, bool midpoint = true) override;
  bool ray(pixie::PxBasePoint* start, pixie::PxBasePoint* end, pixie::PxBasePoint* result = nullptr) override;
  bool rayStep(pixie::PxBasePoint* start, pixie::PxBasePoint* end, pixie::PxBasePoint* result = nullptr,
               double resolution = 1) override;
  bool overlapsWithCallback(pixie::PxObject* object, const Callback& callback = nullptr, bool flip = false,
                            pixie::PxBasePoint* position = nullptr) override;
  void setDirty(bool value = true) override { dirty = value; }
  void draw() override;
  void update(double elapsed) override;
  void destroy() override;

  // Paints every cell into the view.
  void paint();
  // Whether the cell holds a colliding tile.
  bool solidAt(int32_t col, int32_t row) const;
};

}  // namespace pxtest

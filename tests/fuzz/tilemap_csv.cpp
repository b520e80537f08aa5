// The tile-map CSV reader and the rewriting of a load (every auto-tiling
// mode, a remap table, random tiles), then single-tile writes and the path
// queries over what was read. A map without graphics stands in for a drawn
// one: the reader's rules are the base class's.
#include <algorithm>

#include "FuzzSupport.h"
#include "pixie/math/PxPoint.h"
#include "pixie/tile/PxBaseTilemap.h"

namespace {

class DataMap : public pixie::PxBaseTilemap {
 public:
  void updateTile(int32_t) override {}
  void cacheGraphics(int32_t, int32_t, const rt::Value&) override {}
  void initTileObjects() override {
    _tileObjects.clear();
    for (int32_t i = 0; i < 4; ++i) {
      auto tile = rt::make<pixie::PxObject>();
      tile->set_allowCollisions(i >= _collideIndex ? pixie::PxObject::ANY : pixie::PxObject::NONE);
      _tileObjects.push_back(tile);
    }
  }
  void updateMap() override {}
  void computeDimensions() override {
    width = widthInTiles;
    height = heightInTiles;
  }
  void setDirty(bool) override {}
  int32_t getTileIndexByCoords(pixie::PxBasePoint* p) override {
    if (p->x < 0 || p->y < 0 || p->x >= widthInTiles || p->y >= heightInTiles) return -1;
    return int32_t(p->y) * widthInTiles + int32_t(p->x);
  }
  pixie::PxPoint getTileCoordsByIndex(int32_t i, bool) override {
    const int32_t w = std::max(1, widthInTiles);
    return pixie::PxPoint::get(i % w + 0.5, i / w + 0.5);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::init();
  if (size > 65536) return 0;  // the grid grows with the text; long inputs only repeat
  const std::string text = fuzz::text(data, size);
  const int32_t mode = size ? data[0] % 4 : 0;
  auto map = rt::make<DataMap>();
  fuzz::attempt([&] {
    map->setCustomTileMappings(std::vector<int32_t>{0, 2, 1}, std::vector<int32_t>{1},
                               std::vector<std::vector<int32_t>>{{1, 3}});
  });
  if (!fuzz::attempt([&] { map->loadMapFromCSVText(text, rt::Value(), 1, 1, mode); })) return 0;
  const rt::Ref<rt::Array>& grid = map->getData();
  fuzz::require(grid && map->totalTiles == int32_t(grid->size()), "the tile count is not the grid's size");
  for (const rt::Value& v : grid->items) fuzz::require(v.toInt() >= 0, "a negative tile survived the load");
  const int32_t n = map->totalTiles;
  for (int32_t i : {-1, 0, n / 2, n - 1, n}) {
    (void)map->getTileByIndex(i);
    (void)map->setTileByIndex(i, i & 1);
    (void)map->getTileCollisions(i);
  }
  pixie::PxPoint a = pixie::PxPoint::get(0.5, 0.5);
  pixie::PxPoint b = pixie::PxPoint::get(map->widthInTiles - 0.5, map->heightInTiles - 0.5);
  if (n <= 4096) (void)map->findPath(a, b);
  a->put();
  b->put();
  return 0;
}

// Shared set-up of the tile-map and path-finder tests: the sprite tests'
// engine set-up and grid maps of 10 × 10 px cells built from CSV text, where
// 1 marks a wall.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "../sprite/SpriteTestSupport.h"
#include "pixie/path/PxPathfinder.h"
#include "runtime/Array.h"
#include "support/GridTilemap.h"

namespace pxtest {

class TileTest : public SpriteTest {
 protected:
  static rt::Ref<GridTilemap> gridMap(const std::string& csv, int32_t autoTile = pixie::PxTilemapAutoTiling::OFF) {
    auto map = rt::make<GridTilemap>();
    map->loadMapFromCSV(csv, rt::Value(), 10, 10, autoTile);
    return map;
  }
  // An open map of w × h cells.
  static rt::Ref<GridTilemap> openMap(int w, int h) {
    std::string csv;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) csv += x ? ",0" : "0";
      csv += "\n";
    }
    return gridMap(csv);
  }
  // A route of cell indices as (column, row) pairs.
  static std::vector<std::pair<int, int>> cells(const rt::Ref<rt::Array>& route, int width) {
    std::vector<std::pair<int, int>> out;
    if (!route) return out;
    for (const rt::Value& v : route->items) {
      const int i = rt::ValueTraits<int32_t>::from(v);
      out.emplace_back(i % width, i / width);
    }
    return out;
  }
  static std::vector<std::pair<double, double>> points(const rt::Ref<rt::Array>& route) {
    std::vector<std::pair<double, double>> out;
    if (!route) return out;
    for (const rt::Value& v : route->items) {
      auto* p = v.objectAs<pixie::PxBasePoint>();
      out.emplace_back(p->x, p->y);
    }
    return out;
  }
};

}  // namespace pxtest

// PxBaseTilemap: the base of tile maps. It owns a grid of tile numbers,
// loads it from comma-separated text, integer arrays or a bitmap whose pixels
// mark the tiles, rewrites the numbers by auto-tiling, a remap table and
// random substitution, and answers tile reads and writes, collision
// properties, overlap tests and path queries. Everything that needs graphics
// or tile objects (the tile sheet, building the tile objects, drawing,
// per-tile collision, point-to-cell conversion and rays) is a concrete map's:
// the hooks below raise "<name> must be implemented" until a subclass gives
// them. The collision separation hands every pair holding a tile map to the
// map's `overlapsWithCallback`.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "pixie/PxObject.h"
#include "pixie/path/PxDiagonalPolicy.h"
#include "runtime/Array.h"
#include "runtime/Enum.h"
#include "runtime/Function.h"

namespace prism {
class BitmapData;
}

namespace pixie {

class PxDiagonalPathfinder;
class PxRect;
class PxTypedPathfinder;
class PxTypedPathfinderData;

// How solid cells are renumbered from their neighbours.
struct PX_PIXIE_API PxTilemapAutoTiling {
  static constexpr int32_t OFF = 0;
  static constexpr int32_t AUTO = 1;   // one of 16 from the four edge neighbours
  static constexpr int32_t ALT = 2;    // AUTO, with one open diagonal telling surrounded cells apart
  static constexpr int32_t FULL = 3;   // one of 47 from all eight neighbours
  static rt::EnumInfo& info();
  static const rt::Ref<rt::EnumValue>& byIndex(int32_t index);
  static int32_t indexOf(const rt::EnumValue* value);
};

class PX_PIXIE_API PxBaseTilemap : public PxObject {
  RT_CLASS(PxBaseTilemap, PxObject)

 public:
  using Callback = std::function<bool(PxObject*, PxObject*)>;

  PxBaseTilemap();

  // Tile number minus its position among the 47 possible full auto-tiling
  // masks, at each such mask; 0 elsewhere.
  static const std::vector<int32_t>& offsetAutoTile();
  // The one finder every map's path queries share; its policy is set per query.
  static rt::Ref<PxDiagonalPathfinder> diagonalPathfinder;

  int32_t autoTiling = PxTilemapAutoTiling::OFF;  // "auto" by name
  int32_t widthInTiles = 0;
  int32_t heightInTiles = 0;
  int32_t totalTiles = 0;
  // Index: old tile number, value: new one; none: no remap.
  std::optional<std::vector<int32_t>> customTileRemap;
  std::optional<std::vector<int32_t>> _randomIndices;
  std::vector<std::vector<int32_t>> _randomChoices;
  // A source in [0, 1); null: the engine's generator.
  rt::Ref<rt::Function> _randomLambda;
  // One tile object per tile number; the concrete map builds them.
  std::vector<rt::Ref<PxObject>> _tileObjects;
  int32_t _startingIndex = 0;
  // The grid, row after row: tile numbers, as a script's list holds them
  // (a script may write into it; null once destroyed).
  rt::Ref<rt::Array> _data = rt::make<rt::Array>();
  int32_t _drawIndex = 0;
  int32_t _collideIndex = 0;

  // Hooks of the concrete map.
  virtual void updateTile(int32_t tile);
  virtual void cacheGraphics(int32_t tileWidth, int32_t tileHeight, const rt::Value& tileGraphic);
  virtual void initTileObjects();
  virtual void updateMap();
  virtual void computeDimensions();
  virtual int32_t getTileIndexByCoords(PxBasePoint* coord);
  virtual PxPoint getTileCoordsByIndex(int32_t index, bool midpoint = true);
  virtual bool ray(PxBasePoint* start, PxBasePoint* end, PxBasePoint* result = nullptr);
  virtual bool rayStep(PxBasePoint* start, PxBasePoint* end, PxBasePoint* result = nullptr, double resolution = 1);
  // Runs the callback on each colliding tile the object overlaps (tile
  // first, the object second, swapped when flipped); `position`, when given,
  // is the map's top-left corner instead of its own.
  virtual bool overlapsWithCallback(PxObject* object, const Callback& callback = nullptr,
                                    bool flipCallbackParams = false, PxBasePoint* position = nullptr);
  virtual void setDirty(bool dirty = true);

  // Loaders; each gives the map back. CSV text that names a text asset is
  // replaced by the asset's text.
  PxBaseTilemap& loadMapFromCSV(const std::string& mapData, const rt::Value& tileGraphic, int32_t tileWidth = 0,
                                int32_t tileHeight = 0, int32_t autoTile = PxTilemapAutoTiling::OFF,
                                int32_t startingIndex = 0, int32_t drawIndex = 1, int32_t collideIndex = 1);
  PxBaseTilemap& loadMapFromCSVText(const std::string& csv, const rt::Value& tileGraphic, int32_t tileWidth = 0,
                                    int32_t tileHeight = 0, int32_t autoTile = PxTilemapAutoTiling::OFF,
                                    int32_t startingIndex = 0, int32_t drawIndex = 1, int32_t collideIndex = 1);
  PxBaseTilemap& loadMapFromArray(const std::vector<int32_t>& mapData, int32_t widthInTiles, int32_t heightInTiles,
                                  const rt::Value& tileGraphic, int32_t tileWidth = 0, int32_t tileHeight = 0,
                                  int32_t autoTile = PxTilemapAutoTiling::OFF, int32_t startingIndex = 0,
                                  int32_t drawIndex = 1, int32_t collideIndex = 1);
  PxBaseTilemap& loadMapFrom2DArray(const std::vector<std::vector<int32_t>>& mapData, const rt::Value& tileGraphic,
                                    int32_t tileWidth = 0, int32_t tileHeight = 0,
                                    int32_t autoTile = PxTilemapAutoTiling::OFF, int32_t startingIndex = 0,
                                    int32_t drawIndex = 1, int32_t collideIndex = 1);
  PxBaseTilemap& loadMapFromGraphic(const rt::Value& mapGraphic, bool invert, int32_t scale, rt::Array* colorMap,
                                    const rt::Value& tileGraphic, int32_t tileWidth = 0, int32_t tileHeight = 0,
                                    int32_t autoTile = PxTilemapAutoTiling::OFF, int32_t startingIndex = 0,
                                    int32_t drawIndex = 1, int32_t collideIndex = 1);
  void loadMapHelper(const rt::Value& tileGraphic, int32_t tileWidth = 0, int32_t tileHeight = 0,
                     int32_t autoTile = PxTilemapAutoTiling::OFF, int32_t startingIndex = 0, int32_t drawIndex = 1,
                     int32_t collideIndex = 1);
  void postGraphicLoad();

  // Rewriting steps of the load.
  void applyAutoTile();
  void autoTile(int32_t index);
  void autoTileFull(int32_t index);
  void applyCustomRemap();
  void randomizeIndices();
  void setCustomTileMappings(std::optional<std::vector<int32_t>> mappings,
                             std::optional<std::vector<int32_t>> randomIndices = std::nullopt,
                             std::optional<std::vector<std::vector<int32_t>>> randomChoices = std::nullopt,
                             rt::Ref<rt::Function> randomLambda = nullptr);

  // Tile reads and writes; a cell outside the grid reads 0.
  int32_t getTile(int32_t x, int32_t y) const;
  int32_t getTileByIndex(int32_t index) const;
  // The cells holding the tile number, ascending; empty when none (null by name).
  std::vector<int32_t> getTileInstances(int32_t tile) const;
  // The collision flags of a tile number (none for a number without a tile object).
  int32_t getTileCollisions(int32_t tile) const;
  bool setTile(int32_t x, int32_t y, int32_t tile, bool updateGraphics = true);
  bool setTileByIndex(int32_t index, int32_t tile, bool updateGraphics = true);
  // The live grid; `simple`: a new 0/1 grid of colliding cells.
  const rt::Ref<rt::Array>& getData() const { return _data; }
  std::vector<int32_t> getSimpleData() const;
  void destroy() override;

  // Collision properties.
  void setTileProperties(int32_t tile, int32_t allowCollisions = PxObject::ANY,
                         rt::Ref<rt::Function> callback = nullptr, const rt::Value& callbackFilter = rt::Value(),
                         int32_t range = 1);

  // Overlap tests.
  bool overlaps(PxBasic* objectOrGroup, bool inScreenSpace = false, PxCamera* camera = nullptr) override;
  bool overlapsAt(double x, double y, PxBasic* objectOrGroup, bool inScreenSpace = false,
                  PxCamera* camera = nullptr) override;
  bool overlapsPoint(PxBasePoint* point, bool inScreenSpace = false, PxCamera* camera = nullptr) override;
  bool tilemapOverlapsCallback(PxBasic* objectOrGroup, double x, double y, bool inScreenSpace, PxCamera* camera);
  bool tilemapOverlapsAtCallback(PxBasic* objectOrGroup, double x, double y, bool inScreenSpace, PxCamera* camera);
  bool tileAtPointAllowsCollisions(PxBasePoint* point);

  // Geometry.
  rt::Ref<PxRect> getBounds(PxRect* bounds = nullptr);
  PxPoint calcRayEntry(PxBasePoint* start, PxBasePoint* end, PxBasePoint* result = nullptr);
  PxPoint calcRayExit(PxBasePoint* start, PxBasePoint* end, PxBasePoint* result = nullptr);

  // Path queries.
  rt::Ref<rt::Array> findPath(PxBasePoint* start, PxBasePoint* end, rt::Ref<rt::EnumValue> simplify = nullptr,
                              int32_t diagonalPolicy = PxDiagonalPolicy::DOUBLE_COST);
  rt::Ref<rt::Array> findPathCustom(PxTypedPathfinder* pathfinder, PxBasePoint* start, PxBasePoint* end,
                                    rt::Ref<rt::EnumValue> simplify = nullptr);
  rt::Ref<PxTypedPathfinderData> computePathData(int32_t startIndex, int32_t endIndex,
                                                 int32_t diagonalPolicy = PxDiagonalPolicy::DOUBLE_COST,
                                                 bool stopOnEnd = true);
  std::optional<std::vector<int32_t>> computePathDistance(int32_t startIndex, int32_t endIndex,
                                                          int32_t diagonalPolicy = PxDiagonalPolicy::DOUBLE_COST,
                                                          bool stopOnEnd = true);
  static PxDiagonalPathfinder* getDiagonalPathfinder(int32_t diagonalPolicy);

 protected:
  // The cells of the grid, and the tile number of one (a cell a script set
  // to something else than a number counts as the number it reads as).
  size_t cellCount() const noexcept { return _data ? _data->size() : 0; }
  int32_t cell(size_t i) const noexcept {
    const rt::Value& v = _data->items[i];
    return v.isInt() ? v.asInt() : v.toInt();
  }
  void setCell(size_t i, int32_t tile) { _data->items[i] = rt::Value(tile); }

 private:
  bool overlapsMember(PxBasic* member, bool at, double x, double y, bool inScreenSpace, PxCamera* camera);
};

}  // namespace pixie

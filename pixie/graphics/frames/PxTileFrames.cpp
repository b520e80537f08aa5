/*
 * Cuts a graphic, or one frame of it, into equal tiles row by row and records the shape of the
 * grid. The cutting makers follow one path: look for a matching collection with findFrame, then
 * count the tiles, cap the grid and push one frame per cell. Other makers gather frames that exist
 * already, or paint the tiles of several collections onto one new bitmap. The region, atlas frame,
 * tile size, spacing and border stored on a collection are what equals compares, so they must
 * describe the frames it holds.
 */
#include "pixie/graphics/frames/PxTileFrames.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/PxGraphicCache.h"
#include "pixie/graphics/PxSheetPixels.h"
#include "pixie/graphics/frames/PxAtlasFrames.h"
#include "pixie/graphics/frames/PxFrameCollectionType.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Number.h"
#include "runtime/sys/ScriptAccount.h"

namespace pixie {

namespace {

bool near(double a, double b) { return std::abs(a - b) <= PxBasePoint::EPSILON; }
// A null point or rectangle matches nothing in these helpers; equals turns missing arguments into
// zeros before it calls them.
bool samePoint(const PxBasePoint* p, double x, double y) { return p && near(p->x, x) && near(p->y, y); }
bool sameRect(const PxRect* r, double x, double y, double w, double h) {
  return r && near(r->x, x) && near(r->y, y) && near(r->width, w) && near(r->height, h);
}
int32_t whole(double v) { return rt::number::truncate(v); }

// How many tiles of `tile` pixels with `space` between them fit into `length`.
int32_t tileCount(double length, double tile, double space) {
  // The last tile needs no gap after it, so one gap is added to the length first: length 100, tile
  // 16 and space 2 give 102 / 18, which is 5 whole tiles. A zero tile size gives a single tile
  // along that side.
  return tile == 0 ? 1 : whole((length + space) / (tile + space));
}

// The grid cut from `across` x `down` tiles: at most kMostTiles, whole rows
// first. One-pixel tiles over a large sheet (or a region or frame size given
// past the sheet) made a frame a pixel, gigabytes of them, or froze the game.
void holdGrid(int32_t& cols, int32_t& rows) {
  // The product is taken in 64 bits because two large int32_t counts would overflow. Counts of
  // zero or less pass through unchanged, and the cutting loops then make no frames.
  if (cols <= 0 || rows <= 0 || int64_t(cols) * rows <= PxTileFrames::kMostTiles) return;
  // Columns are kept as far as possible and rows pay for the rest: 1000 x 1000 becomes 1000 x 262,
  // and 300000 x 2 becomes 262144 x 1. Keeping the full width means a tile's index still follows
  // from its row and column.
  const int32_t keptCols = int32_t(std::min<int64_t>(cols, PxTileFrames::kMostTiles));
  const int32_t keptRows = int32_t(PxTileFrames::kMostTiles / keptCols);
  rt::ScriptAccount::tell("PxTileFrames: a grid of " + std::to_string(cols) + " x " + std::to_string(rows) +
                          " tiles is more than a sheet is cut into (at most " +
                          std::to_string(PxTileFrames::kMostTiles) + " tiles): cut to " + std::to_string(keptCols) +
                          " x " + std::to_string(keptRows));
  cols = keptCols;
  rows = keptRows;
}

}  // namespace

PxTileFrames::PxTileFrames(rt::Ref<PxGraphic> parent, PxPoint border)
    : PxFramesCollection(std::move(parent), PxFrameCollectionType::TILES(), std::move(border)) {}

// The column has to be below numCols, as it is not checked here: with 4 columns, column 5 of row 0
// gives index 5, which is column 1 of row 1.
rt::Ref<PxFrame> PxTileFrames::getByTilePosition(int32_t column, int32_t row) const {
  return getByIndex(row * numCols + column);
}

bool PxTileFrames::equals(PxBasePoint* wantTile, PxRect* wantRegion, PxFrame* wantAtlasFrame, PxBasePoint* wantSpacing,
                          PxBasePoint* wantBorder) {
  // Collections made by fromFrames have neither, and destroy clears both, so a lookup does not
  // return a joined list of frames or a destroyed collection.
  if (!region && !atlasFrame) return false;
  if (!tileSize || !tileSpacing || !border || !wantTile) return false;
  // Atlas frames are compared by identity, not by content. A null wanted frame therefore matches
  // only collections that have no atlas frame.
  if (wantAtlasFrame != atlasFrame.get()) return false;
  // The expected region comes from the atlas frame if there is one, else from the wanted region,
  // else from the full size of the parent. With an atlas frame, wantRegion is ignored.
  if (wantAtlasFrame && wantAtlasFrame->frame) {
    const PxRect& f = *wantAtlasFrame->frame;
    if (!sameRect(region.get(), f.x, f.y, f.width, f.height)) return false;
  } else if (wantRegion) {
    if (!sameRect(region.get(), wantRegion->x, wantRegion->y, wantRegion->width, wantRegion->height)) return false;
  } else {
    const double w = parent ? parent->width : 0, h = parent ? parent->height : 0;
    if (!sameRect(region.get(), 0, 0, w, h)) return false;
  }
  // Missing spacing or border means zero, the same reading the makers give to a null argument.
  return samePoint(tileSize.ptr(), wantTile->x, wantTile->y) &&
         samePoint(tileSpacing.ptr(), wantSpacing ? wantSpacing->x : 0, wantSpacing ? wantSpacing->y : 0) &&
         samePoint(border.ptr(), wantBorder ? wantBorder->x : 0, wantBorder ? wantBorder->y : 0);
}

rt::Ref<PxTileFrames> PxTileFrames::findFrame(rt::Ref<PxGraphic> graphic, PxBasePoint* tile, PxRect* reg,
                                              PxFrame* atlas, PxBasePoint* spacing, PxBasePoint* brd) {
  if (!graphic) return nullptr;
  for (const auto& c : graphic->getFramesCollections(PxFrameCollectionType::TILES().get())) {
    auto* tiles = c ? c->as<PxTileFrames>() : nullptr;
    if (tiles && tiles->equals(tile, reg, atlas, spacing, brd)) return rt::Ref<PxTileFrames>(tiles);
  }
  return nullptr;
}

// On a hit the arguments are left as they are. On a miss the collection keeps the region, tile and
// spacing objects themselves, so a caller should not go on using or sharing them.
rt::Ref<PxTileFrames> PxTileFrames::fromGraphic(rt::Ref<PxGraphic> graphic, PxPoint tile, rt::Ref<PxRect> reg,
                                                PxPoint spacing) {
  if (!graphic || !tile) return nullptr;
  if (auto found = findFrame(graphic, tile, reg.get(), nullptr, spacing, nullptr)) return found;
  if (!reg) {
    reg = PxRect::get(0, 0, graphic->width, graphic->height);
  } else {
    // A zero size reaches to the far edge of the graphic: y 20 and height 0 on a graphic 100 high
    // give height 80.
    if (reg->width == 0) reg->width = graphic->width - reg->x;
    if (reg->height == 0) reg->height = graphic->height - reg->y;
  }
  if (!spacing) spacing = PxPoint::get(0, 0);
  auto tiles = rt::make<PxTileFrames>(graphic);
  tiles->region = reg;
  tiles->tileSize = tile;
  tiles->tileSpacing = spacing;
  // The collection already holds these same objects, so rounding them also rounds what it stores.
  // It has to happen before the steps and counts below, which would otherwise be worked out from
  // fractions.
  reg->floor();
  spacing->floor();
  tile->floor();
  const double stepX = tile->x + spacing->x, stepY = tile->y + spacing->y;
  int32_t rows = tileCount(reg->height, tile->y, spacing->y);
  int32_t cols = tileCount(reg->width, tile->x, spacing->x);
  // The cap comes before the loops and before numCols and numRows are stored, so the recorded grid
  // agrees with the frames made.
  holdGrid(cols, rows);
  // Rows form the outer loop because getByTilePosition relies on row-by-row order. With tile 16
  // and spacing 2 the step is 18, so column 3 starts 54 pixels right of the region's x.
  for (int32_t j = 0; j < rows; ++j)
    for (int32_t i = 0; i < cols; ++i)
      tiles->addSpriteSheetFrame(PxRect::get(reg->x + i * stepX, reg->y + j * stepY, tile->x, tile->y));
  tiles->numCols = cols;
  tiles->numRows = rows;
  return tiles;
}

rt::Ref<PxTileFrames> PxTileFrames::fromRectangle(const rt::Value& source, PxPoint tile, rt::Ref<PxRect> reg,
                                                  PxPoint spacing) {
  rt::Ref<PxGraphic> graphic = PxGraphicCache::add(source, false);
  if (!graphic) return nullptr;
  return fromGraphic(graphic, std::move(tile), std::move(reg), std::move(spacing));
}

rt::Ref<PxTileFrames> PxTileFrames::fromFrame(rt::Ref<PxFrame> frame, PxPoint tile, PxPoint spacing) {
  if (!frame || !frame->frame || !tile) return nullptr;
  rt::Ref<PxGraphic> graphic = frame->parent;
  if (auto found = findFrame(graphic, tile, nullptr, frame.get(), spacing, nullptr)) return found;
  if (!spacing) spacing = PxPoint::get(0, 0);
  auto tiles = rt::make<PxTileFrames>(graphic);
  tiles->atlasFrame = frame;
  const PxRect& f = *frame->frame;
  // The region is a copy of the frame's rectangle, since destroy puts the region back and the
  // source frame still needs its own.
  tiles->region = PxRect::get(f.x, f.y, f.width, f.height);
  tiles->tileSize = tile;
  tiles->tileSpacing = spacing;
  spacing->floor();
  tile->floor();
  const double stepX = tile->x + spacing->x, stepY = tile->y + spacing->y;
  // Tiles are counted over sourceSize rather than over the rectangle in the sheet, so the grid
  // follows the frame's logical size.
  int32_t rows = tileCount(frame->sourceSize->y, tile->y, spacing->y);
  int32_t cols = tileCount(frame->sourceSize->x, tile->x, spacing->x);
  holdGrid(cols, rows);
  // One pooled rectangle is refilled for each cell and given back after the loops.
  rt::Ref<PxRect> cell = PxRect::get();
  for (int32_t j = 0; j < rows; ++j) {
    for (int32_t i = 0; i < cols; ++i) {
      // Cells are measured from the frame's own corner, so no region offset is added here as it is
      // in fromGraphic.
      cell->set(i * stepX, j * stepY, tile->x, tile->y);
      tiles->pushFrame(frame->subFrameTo(cell.get()));
    }
  }
  cell->put();
  tiles->numCols = cols;
  tiles->numRows = rows;
  return tiles;
}

rt::Ref<PxTileFrames> PxTileFrames::fromFrames(const std::vector<rt::Ref<PxFrame>>& list) {
  if (list.empty() || !list[0]) return nullptr;
  const rt::Ref<PxFrame>& first = list[0];
  // One null frame, a different parent or a different source size rejects the whole list, because
  // the collection has a single parent and a single tile size.
  for (const auto& f : list)
    if (!f || f->parent != first->parent ||
        !samePoint(f->sourceSize.ptr(), first->sourceSize->x, first->sourceSize->y))
      return nullptr;
  auto tiles = rt::make<PxTileFrames>(first->parent);
  tiles->tileSize = PxPoint::get(first->sourceSize->x, first->sourceSize->y);
  tiles->tileSpacing = PxPoint::get(0, 0);
  // The list becomes one row: five frames give a grid of 5 x 1, and the column equals the index.
  tiles->numCols = int32_t(list.size());
  tiles->numRows = 1;
  for (const auto& f : list) {
    // The frames are shared with whoever made them, so they are added directly and marked as
    // borrowed instead of being cut anew.
    tiles->frames.push_back(f);
    tiles->markBorrowed(f.get());
    // With duplicate names the last frame wins the name, while all of them stay reachable by
    // index.
    if (f->name) tiles->framesByName[*f->name] = f;
  }
  return tiles;
}

rt::Ref<PxTileFrames> PxTileFrames::fromAtlasByPrefix(rt::Ref<PxAtlasFrames> atlas, const std::string& prefix) {
  if (!atlas) return nullptr;
  std::vector<rt::Ref<PxFrame>> list;
  for (const auto& f : atlas->frames)
    if (f && f->name && f->name->starts_with(prefix)) list.push_back(f);
  if (list.empty()) return nullptr;
  const std::string& name = *list[0]->name;
  // The search starts behind the prefix so that a dot inside the prefix is not taken for the
  // extension. For prefix "run" and name "run01.png" the dot is at 5 and the suffix length is 4;
  // without a dot it is 0. The first match sets this length for the whole list.
  size_t dot = name.find('.', prefix.size());
  size_t suffix = dot == std::string::npos ? 0 : name.size() - dot;
  PxFrame::sort(list, int32_t(prefix.size()), int32_t(suffix));
  return fromFrames(list);
}

rt::Ref<PxFramesCollection> PxTileFrames::addBorder(PxBasePoint* add) {
  const double ax = add ? add->x : 0, ay = add ? add->y : 0;
  PxPoint wantBorder = PxPoint::get(border ? border->x + ax : ax, border ? border->y + ay : ay);
  // A border eats into both sides of a tile: size 20 with 2 added gives 16, while the border
  // itself grows by 2.
  PxPoint wantTile = PxPoint::get(tileSize ? tileSize->x - 2 * ax : 0, tileSize ? tileSize->y - 2 * ay : 0);
  if (auto found = findFrame(parent, wantTile, region.get(), atlasFrame.get(), tileSpacing, wantBorder)) {
    // On a hit both points served only as search keys and go back to the pool. On a miss the new
    // collection keeps them, so they must not be put.
    wantTile->put();
    wantBorder->put();
    return found;
  }
  auto result = rt::make<PxTileFrames>(parent, wantBorder);
  // Region and spacing are copied because destroy puts them back: two collections sharing one
  // object would return it twice. The atlas frame can be shared, as destroy only drops the
  // reference.
  if (region) result->region = PxRect::get(region->x, region->y, region->width, region->height);
  result->atlasFrame = atlasFrame;
  result->tileSize = wantTile;
  result->tileSpacing = PxPoint::get(tileSpacing ? tileSpacing->x : 0, tileSpacing ? tileSpacing->y : 0);
  result->numRows = numRows;
  result->numCols = numCols;
  PxPoint by = PxPoint::get(ax, ay);
  for (const auto& f : frames)
    if (f) result->pushFrame(f->setBorderTo(by), false);
  by->put();
  return result;
}

rt::Ref<PxTileFrames> PxTileFrames::fromBitmapAddSpacesAndBorders(const rt::Value& source, PxPoint tile,
                                                                  PxPoint spacing, PxPoint tileBorder,
                                                                  rt::Ref<PxRect> reg) {
  rt::Ref<PxGraphic> graphic = PxGraphicCache::add(source, false);
  if (!graphic || !tile) return nullptr;
  // Tile, spacing, border and region all shape the padded bitmap, so all of them are part of its
  // cache key.
  std::string key = PxGraphicCache::getKeyWithSpacesAndBorders(graphic->key.value_or("null"), tile, spacing,
                                                                tileBorder, reg.get());
  rt::Ref<PxGraphic> spaced = PxGraphicCache::get(key);
  if (!spaced) {
    rt::Ref<prism::BitmapData> bmp =
        PxSheetPixels::addSpacesAndBorders(graphic->bitmap.get(), tile, spacing, tileBorder, reg.get());
    spaced = PxGraphicCache::add(rt::Value(bmp), false, key);
  }
  const int32_t bx = tileBorder ? whole(tileBorder->x) : 0, by = tileBorder ? whole(tileBorder->y) : 0;
  // Cells in the padded bitmap include the border on both sides: tile 16 with border 1 is cut as
  // 18, and addBorder then brings it back to 16. The region is null because it was applied when
  // the bitmap was made.
  rt::Ref<PxTileFrames> tiles =
      fromGraphic(spaced, PxPoint::get(tile->x + 2 * bx, tile->y + 2 * by), nullptr, spacing);
  if (!tileBorder || !tiles) return tiles;
  return rt::cast<PxTileFrames>(tiles->addBorder(tileBorder));
}

rt::Ref<PxTileFrames> PxTileFrames::fromFrameAddSpacesAndBorders(rt::Ref<PxFrame> frame, PxPoint tile,
                                                                 PxPoint spacing, PxPoint tileBorder) {
  if (!frame) return nullptr;
  // The frame is painted to a bitmap first, so the grid covers all of that bitmap and no region is
  // passed on.
  return fromBitmapAddSpacesAndBorders(rt::Value(frame->paint()), std::move(tile), std::move(spacing),
                                       std::move(tileBorder));
}

rt::Ref<PxTileFrames> PxTileFrames::combineTileFrames(const std::vector<rt::Ref<PxTileFrames>>& collections,
                                                      PxPoint spacing, PxPoint brd) {
  if (collections.empty() || !collections[0] || collections[0]->frames.empty()) return nullptr;
  const PxFrame& first = *collections[0]->frames[0];
  // The first frame of the first collection sets the tile size for the whole result, so the other
  // collections must hold tiles of that size.
  const int32_t tw = whole(first.sourceSize->x), th = whole(first.sourceSize->y);
  const int32_t sx = spacing ? whole(spacing->x) : 0, sy = spacing ? whole(spacing->y) : 0;
  const int32_t bx = brd ? whole(brd->x) : 0, by = brd ? whole(brd->y) : 0;
  const int32_t cellW = tw + 2 * bx, cellH = th + 2 * by;
  if (cellW <= 0 || cellH <= 0) return nullptr;
  // Cells are summed with their borders but without the gaps, to aim for a roughly square sheet.
  // Ten borderless 16-pixel tiles give area 2560, whose root of about 50.6 makes 3 columns.
  double area = 0;
  for (const auto& c : collections)
    if (c) area += whole(double(cellW) * cellH * c->numCols * c->numRows);
  // A few tiles wider than tall can give no whole column: keep at least one.
  const int32_t cols = std::max(1, whole(std::sqrt(area) / cellW));
  // Rounding up makes room for a last row that is not full: ten tiles in 3 columns need 4 rows.
  const int32_t rows = int32_t(std::ceil(area / (double(cellW) * cellH * cols)));
  const int32_t width = cellW * cols + (cols - 1) * sx, height = cellH * rows + (rows - 1) * sy;
  auto combined = rt::make<prism::BitmapData>(width, height, true, 0);
  rt::Ref<PxGraphic> graphic = PxGraphicCache::add(rt::Value(combined), false);
  auto result = rt::make<PxTileFrames>(graphic);
  result->region = PxRect::get(0, 0, width, height);
  result->tileSize = PxPoint::get(tw, th);
  result->tileSpacing = PxPoint::get(sx, sy);
  result->numCols = cols;
  result->numRows = rows;
  // The cursor points at the tile itself, inside its border, not at the corner of the cell.
  auto cursor = rt::make<prism::Point>(bx, by);
  for (const auto& c : collections) {
    if (!c) continue;
    for (const auto& f : c->frames) {
      // A null frame does not move the cursor, so the tiles after it close up.
      if (!f) continue;
      f->paint(combined, cursor.get(), true);
      result->addAtlasFrame(PxRect::get(cursor->x, cursor->y, tw, th), PxPoint::get(tw, th), PxPoint::get(0, 0));
      cursor->x += cellW + sx;
      // With 3 columns of 18-pixel cells, gap 2 and border 1, the width is 58 and the cursor runs
      // 1, 21, 41; the next value, 61, is past the width and starts a new row.
      if (cursor->x >= width) {
        cursor->x = bx;
        cursor->y += cellH + sy;
      }
    }
  }
  // This runs after the loop, since the border pixels are taken from tiles that must already be
  // painted.
  PxSheetPixels::copyBorderPixels(combined.get(), tw, th, sx, sy, bx, by, cols, rows);
  return result;
}

rt::Ref<PxTileFrames> PxTileFrames::combineTileSets(const std::vector<rt::Value>& sources, PxPoint tile,
                                                    PxPoint spacing, PxPoint brd) {
  if (!tile) return nullptr;
  // A source that yields no graphic leaves a null entry. combineTileFrames skips such entries,
  // except that a null first entry makes the whole result null.
  std::vector<rt::Ref<PxTileFrames>> sets;
  // Each collection owns its tile-size point, so each gets its own copy.
  for (const rt::Value& s : sources) sets.push_back(fromRectangle(s, PxPoint::get(tile->x, tile->y)));
  return combineTileFrames(sets, std::move(spacing), std::move(brd));
}

// The collection owns these pooled objects and puts them back here. Clearing each pointer keeps a
// second call from putting the same object twice.
void PxTileFrames::destroy() {
  destroyBase();
  atlasFrame = nullptr;
  if (region) region->put();
  region = nullptr;
  if (tileSize) tileSize->put();
  tileSize = nullptr;
  if (tileSpacing) tileSpacing->put();
  tileSpacing = nullptr;
}

}  // namespace pixie

using pixie::PxTileFrames;

RT_REFLECT(PxTileFrames, "pixie.graphics.frames.PxTileFrames") {
  using rt::Value;
  // Fills in optional trailing arguments for scripts; equals and findFrame thus accept a call that
  // stops at the tile size.
  const Value none;
  c.field("atlasFrame", &PxTileFrames::atlasFrame)
      .field("region", &PxTileFrames::region)
      .field("tileSize", &PxTileFrames::tileSize)
      .field("tileSpacing", &PxTileFrames::tileSpacing)
      .field("numRows", &PxTileFrames::numRows)
      .field("numCols", &PxTileFrames::numCols)
      .method("getByTilePosition", &PxTileFrames::getByTilePosition)
      .method("equals", &PxTileFrames::equals, {none, none, none, none})
      .method("addBorder", &PxTileFrames::addBorder)
      .method("destroy", &PxTileFrames::destroy)
      .staticMethod("findFrame", &PxTileFrames::findFrame, {none, none, none, none})
      .staticMethod("fromGraphic", &PxTileFrames::fromGraphic, {none, none})
      .staticMethod("fromRectangle", &PxTileFrames::fromRectangle, {none, none})
      .staticMethod("fromFrame", &PxTileFrames::fromFrame, {none})
      .staticMethod("fromFrames", &PxTileFrames::fromFrames)
      .staticMethod("fromAtlasByPrefix", &PxTileFrames::fromAtlasByPrefix)
      .staticMethod("fromBitmapAddSpacesAndBorders", &PxTileFrames::fromBitmapAddSpacesAndBorders,
                    {none, none, none})
      .staticMethod("fromFrameAddSpacesAndBorders", &PxTileFrames::fromFrameAddSpacesAndBorders, {none, none})
      .staticMethod("combineTileFrames", &PxTileFrames::combineTileFrames, {none, none})
      .staticMethod("combineTileSets", &PxTileFrames::combineTileSets, {none, none})
      .constructor<rt::Ref<pixie::PxGraphic>, pixie::PxPoint>({none});
}

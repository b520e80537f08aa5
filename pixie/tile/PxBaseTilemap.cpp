/*
 * Holds a map's tiles as one flat list, row after row, and fills it from text, number lists or a
 * bitmap. The loaders set the grid and its size, then pass to loadMapHelper, which auto-tiles,
 * remaps and randomizes the cells before the graphics hooks run. Later edits go through
 * setTileByIndex, which can redo the auto-tiling around the changed cell. Overlap, ray and path
 * queries build on hooks that a subclass supplies, and collision flags are looked up in
 * _tileObjects by tile number. One diagonal pathfinder is shared by all maps.
 */
#include "pixie/tile/PxBaseTilemap.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "pixie/PxCamera.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/math/PxRandom.h"
#include "pixie/math/PxRect.h"
#include "pixie/math/PxRectRay.h"
#include "pixie/path/PxPathfinder.h"
#include "pixie/system/PxAssets.h"
#include "pixie/util/PxArrayUtil.h"
#include "pixie/util/PxEngineLog.h"
#include "pixie/util/PxEngineState.h"
#include "pixie/util/PxEnumUtil.h"
#include "pixie/util/PxStringUtil.h"
#include "prism/display/BitmapData.h"
#include "keel/assets/AssetManifest.h"
#include "prism/utils/Assets.h"
#include "runtime/Array.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"
#include "runtime/Reflect.h"
#include "runtime/fs/PathGate.h"

namespace pixie {

// ---- PxTilemapAutoTiling ----

rt::EnumInfo& PxTilemapAutoTiling::info() {
  static rt::EnumInfo* e = [] {
    // The position in this list is the index that byIndex and indexOf translate, so changing the
    // order would change what a stored autoTiling number means.
    rt::EnumInfo* made = PxEnumUtil::make("pixie.tile.PxTilemapAutoTiling", {"OFF", "AUTO", "ALT", "FULL"});
    made->textPrefix = "PxTilemapAutoTiling.";  // printed as PxTilemapAutoTiling.AUTO
    return made;
  }();
  return *e;
}

const rt::Ref<rt::EnumValue>& PxTilemapAutoTiling::byIndex(int32_t index) {
  return PxEnumUtil::byIndex(info(), index, OFF);
}

int32_t PxTilemapAutoTiling::indexOf(const rt::EnumValue* value) { return PxEnumUtil::indexOf(info(), value, OFF); }

namespace {
// Known by name from the start, before any map is loaded.
[[maybe_unused]] const bool kAutoTilingKnown = (PxTilemapAutoTiling::info(), true);
}  // namespace

// ---- data ----

rt::Ref<PxDiagonalPathfinder> PxBaseTilemap::diagonalPathfinder;

const std::vector<int32_t>& PxBaseTilemap::offsetAutoTile() {
  // The 47 masks full auto-tiling can give (a diagonal bit comes only with
  // both of its edge bits), ascending; the n-th becomes tile n.
  static const std::vector<int32_t> table = [] {
    // Position decides the tile: mask 0 is tile 1, mask 7 is fifth and so tile 5, mask 255 is tile
    // 47. Adding or moving an entry renumbers those after it and needs a matching tile sheet.
    static constexpr int32_t masks[] = {0,   1,   4,   5,   7,   16,  17,  20,  21,  23,  28,  29,
                                        31,  64,  65,  68,  69,  71,  80,  81,  84,  85,  87,  92,
                                        93,  95,  112, 113, 116, 117, 119, 124, 125, 127, 193, 197,
                                        199, 209, 213, 215, 221, 223, 241, 245, 247, 253, 255};
    // All 256 slots exist so that a mask can index the table directly; slots for masks outside the
    // list stay 0.
    std::vector<int32_t> t(256, 0);
    int32_t n = 1;
    // Stores the distance between mask and tile rather than the tile, which autoTileFull undoes
    // with mask - offset + 1. For mask 7, n is 5 and the entry is 7 - 5 + 1 = 3, and 7 - 3 + 1
    // gives back 5.
    for (int32_t m : masks) t[size_t(m)] = m - n++ + 1;
    return t;
  }();
  return table;
}

PxBaseTilemap::PxBaseTilemap() {
  // overlapsMember and overlaps recognise a map by this type when one map is tested against
  // another.
  pixieType = PxType::TILEMAP;
  immovable = true;
  moves = false;
}

// ---- hooks ----

void PxBaseTilemap::updateTile(int32_t) { rt::raise("updateTile must be implemented"); }
// The hooks here raise until a subclass replaces them. loadMapHelper calls this one and, through
// postGraphicLoad, three more, so a bare PxBaseTilemap can't finish a load.
void PxBaseTilemap::cacheGraphics(int32_t, int32_t, const rt::Value&) {
  rt::raise("cacheGraphics must be implemented");
}
void PxBaseTilemap::initTileObjects() { rt::raise("initTileObjects must be implemented"); }
void PxBaseTilemap::updateMap() { rt::raise("updateMap must be implemented"); }
void PxBaseTilemap::computeDimensions() { rt::raise("computeDimensions must be implemented"); }
// tileAtPointAllowsCollisions relies on this hook and takes an index below 0 or past the last cell
// to mean that no tile is there.
int32_t PxBaseTilemap::getTileIndexByCoords(PxBasePoint*) { rt::raise("getTileIndexByCoords must be implemented"); }
PxPoint PxBaseTilemap::getTileCoordsByIndex(int32_t, bool) { rt::raise("getTileCoordsByIndex must be implemented"); }
bool PxBaseTilemap::ray(PxBasePoint*, PxBasePoint*, PxBasePoint*) { rt::raise("ray must be implemented"); }
bool PxBaseTilemap::rayStep(PxBasePoint*, PxBasePoint*, PxBasePoint*, double) {
  rt::raise("rayStep must be implemented?");
}
// The overlap tests in this class call this hook with no callback, and with a position only when
// the object is to be tested somewhere other than where it stands.
bool PxBaseTilemap::overlapsWithCallback(PxObject*, const Callback&, bool, PxBasePoint*) {
  rt::raise("overlapsWithCallback must be implemented");
}
void PxBaseTilemap::setDirty(bool) { rt::raise("setDirty must be implemented"); }

// ---- loading ----

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The rows of map text: split at every line break (of the three kinds)
// together with the spaces and tabs touching it; empty pieces dropped.
std::vector<std::string> csvRows(const std::string& text) {
  std::vector<std::string> rows;
  std::string piece;
  size_t i = 0;
  const auto flush = [&] {
    while (!piece.empty() && isBlank(piece.back())) piece.pop_back();
    // Blank lines and the gap between two breaks leave an empty piece, which adds no row and so
    // doesn't count towards the height.
    if (!piece.empty()) rows.push_back(std::move(piece));
    // A moved-from string has unspecified content, so it is emptied before the next row is
    // collected.
    piece.clear();
  };
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      flush();
      // "\r\n" is one break, while a lone "\r" or "\n" is also one. Blanks that follow are
      // skipped, so "1,0 \r\n  0,1" gives the rows "1,0" and "0,1".
      i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
      while (i < text.size() && isBlank(text[i])) ++i;
      continue;
    }
    piece.push_back(c);
    ++i;
  }
  // The last row touches no break at its end: its trailing blanks stay.
  if (!piece.empty()) rows.push_back(std::move(piece));
  return rows;
}

// Leading white space skipped; a sign; 0x/0X for hexadecimal; as many digits
// as there are, the rest ignored. Nothing when there is no digit.
std::optional<int32_t> parseCell(const std::string& s) {
  // The cast to unsigned char matters because std::isspace is undefined for negative values, which
  // a plain char above 127 can have.
  size_t i = 0;
  while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
  bool negative = false;
  // The sign is consumed before the prefix is looked for, so "-0x1F" reads as -31.
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  int base = 10;
  if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  int64_t value = 0;
  bool any = false;
  for (; i < s.size(); ++i) {
    const int c = static_cast<unsigned char>(s[i]);
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (base == 16 && std::isxdigit(c))
      digit = std::tolower(c) - 'a' + 10;
    else
      break;
    any = true;
    // Held at the int range's edge instead of wrapping round.
    if (value <= int64_t(std::numeric_limits<int32_t>::max()) + 1) value = value * base + digit;
  }
  // An empty cell, a word, a lone sign and a bare "0x" all end here, whereas "12abc" has digits
  // and reads as 12.
  if (!any) return std::nullopt;
  // The sign is applied before clamping, because the negative range reaches one further:
  // "-2147483648" is kept exactly, while "2147483648" is cut to 2147483647.
  if (negative) value = -value;
  return int32_t(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

rt::Ref<rt::Array> numbersList(const std::vector<int32_t>& numbers) {
  auto out = rt::make<rt::Array>();
  out->items.reserve(numbers.size());
  for (int32_t n : numbers) out->items.emplace_back(n);
  return out;
}

}  // namespace

PxBaseTilemap& PxBaseTilemap::loadMapFromCSV(const std::string& mapData, const rt::Value& tileGraphic,
                                             int32_t tileWidth, int32_t tileHeight, int32_t autoTile,
                                             int32_t startingIndex, int32_t drawIndex, int32_t collideIndex) {
  std::string text = mapData;
  // The argument is either the name of a text asset or the map text itself. If no such asset
  // exists, or it yields no text, the argument is parsed as it stands.
  if (prism::Assets::exists(mapData, keel::AssetType::TEXT)) {
    if (auto asset = prism::Assets::getText(mapData)) text = std::move(*asset);
  }
  return loadMapFromCSVText(text, tileGraphic, tileWidth, tileHeight, autoTile, startingIndex, drawIndex,
                            collideIndex);
}

PxBaseTilemap& PxBaseTilemap::loadMapFromCSVText(const std::string& csv, const rt::Value& tileGraphic,
                                                 int32_t tileWidth, int32_t tileHeight, int32_t autoTile,
                                                 int32_t startingIndex, int32_t drawIndex, int32_t collideIndex) {
  // A new list is made instead of clearing the old one, so a script still holding the earlier grid
  // keeps its contents.
  _data = rt::make<rt::Array>();
  const std::vector<std::string> rows = csvRows(csv);
  heightInTiles = int32_t(rows.size());
  widthInTiles = 0;
  for (size_t r = 0; r < rows.size(); ++r) {
    std::string row = rows[r];
    // One comma at the end of a row is dropped, so "1,2," has two cells. A second one would leave
    // an empty cell, which raises below.
    if (!row.empty() && row.back() == ',') row.pop_back();
    std::vector<std::string> pieces;
    size_t start = 0;
    // Cuts the row at each comma and keeps empty pieces, so that a missing number is reported at
    // its own column instead of shifting the cells after it.
    for (;;) {
      const size_t comma = row.find(',', start);
      pieces.push_back(row.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
    // The first row fixes the width for the whole map. With "1,2,3" first, a later "4,5" raises at
    // column 2, and a later "4,5,6,7" loses its 7.
    if (widthInTiles == 0) widthInTiles = int32_t(pieces.size());
    for (int32_t c = 0; c < widthInTiles; ++c) {
      const bool present = size_t(c) < pieces.size();
      std::optional<int32_t> value = present ? parseCell(pieces[size_t(c)]) : std::nullopt;
      // Row and column in the message count from 0, and rows are counted after empty lines were
      // dropped. A raise here comes before loadMapHelper, so no graphics step has run.
      if (!value)
        rt::raise("String in row " + std::to_string(r) + ", column " + std::to_string(c) +
                  " is not a valid integer: \"" + (present ? pieces[size_t(c)] : std::string("null")) + "\"");
      _data->push(rt::Value(*value));
    }
  }
  loadMapHelper(tileGraphic, tileWidth, tileHeight, autoTile, startingIndex, drawIndex, collideIndex);
  return *this;
}

PxBaseTilemap& PxBaseTilemap::loadMapFromArray(const std::vector<int32_t>& mapData, int32_t width, int32_t height,
                                               const rt::Value& tileGraphic, int32_t tileWidth, int32_t tileHeight,
                                               int32_t autoTile, int32_t startingIndex, int32_t drawIndex,
                                               int32_t collideIndex) {
  // Width and height are taken as given, while totalTiles is later counted from the data itself.
  // The data must be in row order, since cell (x, y) is read at y * width + x.
  widthInTiles = width;
  heightInTiles = height;
  _data = numbersList(mapData);
  loadMapHelper(tileGraphic, tileWidth, tileHeight, autoTile, startingIndex, drawIndex, collideIndex);
  return *this;
}

PxBaseTilemap& PxBaseTilemap::loadMapFrom2DArray(const std::vector<std::vector<int32_t>>& mapData,
                                                 const rt::Value& tileGraphic, int32_t tileWidth, int32_t tileHeight,
                                                 int32_t autoTile, int32_t startingIndex, int32_t drawIndex,
                                                 int32_t collideIndex) {
  // No rows means no first row to take the width from.
  if (mapData.empty()) throw rt::NullReference();
  // The width comes from the first row only. The rows are joined into one list that is read with
  // that width, so they need equal lengths to keep their columns aligned.
  widthInTiles = int32_t(mapData.front().size());
  heightInTiles = int32_t(mapData.size());
  _data = numbersList(PxArrayUtil::flatten2DArray(mapData));
  loadMapHelper(tileGraphic, tileWidth, tileHeight, autoTile, startingIndex, drawIndex, collideIndex);
  return *this;
}

PxBaseTilemap& PxBaseTilemap::loadMapFromGraphic(const rt::Value& mapGraphic, bool invert, int32_t scale,
                                                 rt::Array* colorMap, const rt::Value& tileGraphic,
                                                 int32_t tileWidth, int32_t tileHeight, int32_t autoTile,
                                                 int32_t startingIndex, int32_t drawIndex, int32_t collideIndex) {
  // A graphic that resolves to no bitmap fails in the conversion, as a null one does.
  rt::Ref<prism::BitmapData> bitmap = PxAssets::resolveBitmapData(mapGraphic);
  // The bitmap is turned into map text first, so it goes through the same parsing and checks as a
  // text map. The colour map may be null.
  const std::string csv = PxStringUtil::bitmapToCSV(bitmap.get(), invert, scale, colorMap);
  return loadMapFromCSVText(csv, tileGraphic, tileWidth, tileHeight, autoTile, startingIndex, drawIndex,
                            collideIndex);
}

void PxBaseTilemap::loadMapHelper(const rt::Value& tileGraphic, int32_t tileWidth, int32_t tileHeight,
                                  int32_t autoTile, int32_t startingIndex, int32_t drawIndex, int32_t collideIndex) {
  // A grid without columns that still holds cells has no shape: every
  // neighbour rule would divide by its width.
  if (widthInTiles <= 0 && cellCount() > 0)
    rt::raise("Cannot load a tilemap of width " + std::to_string(widthInTiles) + " that holds " +
              std::to_string(cellCount()) + " cells");
  // Negative tiles become empty before anything else runs, so the later steps can treat 0 as the
  // only empty value.
  for (size_t i = 0; i < cellCount(); ++i)
    if (cell(i) < 0) setCell(i, 0);
  // Must be set before applyAutoTile, which loops up to totalTiles and uses it to find the bottom
  // edge.
  totalTiles = int32_t(cellCount());
  autoTiling = autoTile;
  _startingIndex = startingIndex <= 0 ? 0 : startingIndex;
  // Auto-tiling numbers its tiles from 1 and keeps 0 for empty, so the caller's three indices are
  // replaced by 1 in every mode but OFF.
  if (autoTiling != PxTilemapAutoTiling::OFF) {
    _startingIndex = 1;
    drawIndex = 1;
    collideIndex = 1;
  }
  _drawIndex = drawIndex;
  _collideIndex = collideIndex;
  // The order matters: auto-tiling looks only at solid or empty, the remap then translates the
  // numbers it produced, and the random step matches against the remapped numbers. The graphics
  // hook comes last and sees the final grid.
  applyAutoTile();
  applyCustomRemap();
  randomizeIndices();
  cacheGraphics(tileWidth, tileHeight, tileGraphic);
  postGraphicLoad();
}

void PxBaseTilemap::postGraphicLoad() {
  // Runs after cacheGraphics in a load. A script can also call it by name to repeat these three
  // steps without touching the grid.
  initTileObjects();
  computeDimensions();
  updateMap();
}

// ---- rewriting ----

void PxBaseTilemap::applyAutoTile() {
  if (autoTiling == PxTilemapAutoTiling::OFF) return;
  // Cells are rewritten in place while later ones still read them as neighbours. That works
  // because a solid cell always becomes 1 or more and an empty one is left at 0.
  for (int32_t i = 0; i < totalTiles; ++i) autoTile(i);
}

void PxBaseTilemap::autoTile(int32_t i) {
  // Empty cells are never given a tile, and an index outside the grid is ignored, so
  // setTileByIndex can pass neighbours without checking them against the list.
  if (i < 0 || size_t(i) >= cellCount() || cell(size_t(i)) == 0) return;
  if (autoTiling == PxTilemapAutoTiling::FULL) {
    autoTileFull(i);
    return;
  }
  const int32_t w = widthInTiles;
  if (w <= 0) return;
  // Reads outside the list count as empty here. The map's edges are handled separately below,
  // where the outside counts as solid so that border tiles join up with it.
  const auto d = [&](int64_t k) { return k >= 0 && size_t(k) < cellCount() ? cell(size_t(k)) : 0; };
  const int32_t col = i % w;
  int32_t v = 0;
  // The solid neighbours add up: above 1, right 2, below 4, left 8. With only above and right
  // solid, v is 3 and the cell becomes tile 4; with none it becomes tile 1, with all four tile 16.
  if (i - w < 0 || d(i - w) > 0) v += 1;
  // The column test is needed because i + 1 at the right edge is the first cell of the next row,
  // not a neighbour.
  if (col >= w - 1 || d(i + 1) > 0) v += 2;
  // Widened to 64 bits so that adding a row near the end of the int range can't overflow.
  if (int64_t(i) + w >= totalTiles || d(int64_t(i) + w) > 0) v += 4;
  if (col <= 0 || d(i - 1) > 0) v += 8;
  // With all four sides solid, ALT looks for an empty diagonal and picks an inner-corner tile:
  // lower left gives tile 2, upper left 3, upper right 5, lower right 9. If several are empty, the
  // last test that matches wins.
  if (autoTiling == PxTilemapAutoTiling::ALT && v == 15) {
    const bool below = int64_t(i) + w < totalTiles, above = i - w >= 0;
    if (col > 0 && below && d(int64_t(i) + w - 1) <= 0) v = 1;
    if (col > 0 && above && d(i - w - 1) <= 0) v = 2;
    if (col < w - 1 && above && d(i - w + 1) <= 0) v = 4;
    if (col < w - 1 && below && d(int64_t(i) + w + 1) <= 0) v = 8;
  }
  // The added 1 keeps the result clear of 0, which would turn a solid cell into an empty one.
  setCell(size_t(i), v + 1);
}

void PxBaseTilemap::autoTileFull(int32_t i) {
  const int32_t w = widthInTiles;
  if (w <= 0 || i < 0 || size_t(i) >= cellCount()) return;
  const auto d = [&](int64_t k) { return k >= 0 && size_t(k) < cellCount() ? cell(size_t(k)) : 0; };
  setCell(size_t(i), 0);
  // Edges are worked out first because a neighbour beyond one counts as solid, including a
  // diagonal that crosses only one of the two edges.
  const bool upEdge = i - w < 0, downEdge = int64_t(i) + w >= totalTiles;
  const bool rightEdge = i % w >= w - 1, leftEdge = i % w <= 0;
  const bool up = upEdge || d(i - w) > 0;
  const bool upRight = upEdge || rightEdge || d(i - w + 1) > 0;
  const bool right = rightEdge || d(i + 1) > 0;
  const bool rightDown = rightEdge || downEdge || d(int64_t(i) + w + 1) > 0;
  const bool down = downEdge || d(int64_t(i) + w) > 0;
  const bool downLeft = downEdge || leftEdge || d(int64_t(i) + w - 1) > 0;
  const bool left = leftEdge || d(i - 1) > 0;
  const bool leftUp = leftEdge || upEdge || d(i - w - 1) > 0;
  int32_t mask = 0;
  if (up) mask += 1;
  // A corner counts only when both sides next to it are solid. Without that test, right and upper
  // right alone would give mask 6, which isn't in the table, and so tile 7, the shape meant for
  // mask 17.
  if (upRight && up && right) mask += 2;
  if (right) mask += 4;
  if (rightDown && right && down) mask += 8;
  if (down) mask += 16;
  if (downLeft && down && left) mask += 32;
  if (left) mask += 64;
  if (leftUp && left && up) mask += 128;
  // With above, upper right and right solid, the mask is 1 + 2 + 4 = 7 and its offset 3, so the
  // cell becomes tile 5. The result runs from 1 to 47.
  setCell(size_t(i), mask - offsetAutoTile()[size_t(mask)] + 1);
}

void PxBaseTilemap::applyCustomRemap() {
  if (!customTileRemap) return;
  const std::vector<int32_t>& remap = *customTileRemap;
  for (int32_t i = 0; i < totalTiles && size_t(i) < cellCount(); ++i) {
    const int32_t v = cell(size_t(i));
    // Each cell is looked up once, so replacements don't chain. With the table {0, 5, 3}, a 1
    // becomes 5 and a 2 becomes 3, while a 7 lies past the table and stays 7.
    if (v >= 0 && size_t(v) < remap.size()) setCell(size_t(i), remap[size_t(v)]);
  }
}

void PxBaseTilemap::randomizeIndices() {
  // Having no index list switches the step off. An empty list is different: the loop runs but
  // matches nothing.
  if (!_randomIndices) return;
  // The random source may be a script's function, which may change the
  // map's tables or its grid while it is asked: the tables are read from
  // copies, and each write is to a cell the grid still has.
  const std::vector<int32_t> indices = *_randomIndices;
  const std::vector<std::vector<int32_t>> choicesOf = _randomChoices;
  const rt::Ref<rt::Function> source = _randomLambda;
  for (int32_t i = 0; i < totalTiles && size_t(i) < cellCount(); ++i) {
    const int32_t old = cell(size_t(i));
    int32_t value = old;
    for (size_t j = 0; j < indices.size(); ++j) {
      // Entry j of the index list goes with entry j of the choices, and an index without choices
      // leaves the tile alone. The comparison uses the old tile, so a tile just picked isn't
      // picked from again; if an index is listed twice, the later pick stands.
      if (indices[j] != old || j >= choicesOf.size() || choicesOf[j].empty()) continue;
      double r = source ? rt::ValueTraits<double>::from(source->call({})) : sharedRandom->float_();
      // With three choices {7, 8, 9} and r = 0.5, the pick is floor(1.5) = 1, which gives tile 8.
      const std::vector<int32_t>& choices = choicesOf[j];
      // A source outside [0, 1) still picks one of the choices.
      double pick = std::floor(r * double(choices.size()));
      // Written as a negated test so that NaN, for which every comparison is false, also becomes 0
      // before the cast to an index.
      if (!(pick >= 0)) pick = 0;
      if (pick > double(choices.size() - 1)) pick = double(choices.size() - 1);
      value = choices[size_t(pick)];
    }
    if (size_t(i) < cellCount()) setCell(size_t(i), value);
  }
}

void PxBaseTilemap::setCustomTileMappings(std::optional<std::vector<int32_t>> mappings,
                                          std::optional<std::vector<int32_t>> randomIndices,
                                          std::optional<std::vector<std::vector<int32_t>>> randomChoices,
                                          rt::Ref<rt::Function> randomLambda) {
  // The settings are only stored here. loadMapHelper applies them, so they have to be set before
  // the map is loaded to affect it.
  customTileRemap = std::move(mappings);
  _randomIndices = std::move(randomIndices);
  // Has to be read before the choices are moved out on the next line.
  const bool noChoices = !randomChoices || randomChoices->empty();
  _randomChoices = randomChoices ? std::move(*randomChoices) : std::vector<std::vector<int32_t>>{};
  _randomLambda = std::move(randomLambda);
  if (_randomIndices && noChoices)
    rt::raise(
        "You must provide valid 'randomChoices' if you wish to randomize tilemap indices, please read documentation "
        "of 'setCustomTileMappings' function.");
}

// ---- tiles ----

int32_t PxBaseTilemap::getTile(int32_t x, int32_t y) const {
  // Worked out in full: a far-out row cut back to 32 bits would read a cell near the start.
  const int64_t index = int64_t(y) * widthInTiles + x;
  // An index before the first cell or past the last one reads as 0, the empty tile.
  return index >= 0 && uint64_t(index) < cellCount() ? cell(size_t(index)) : 0;
}

int32_t PxBaseTilemap::getTileByIndex(int32_t index) const {
  return index >= 0 && size_t(index) < cellCount() ? cell(size_t(index)) : 0;
}

std::vector<int32_t> PxBaseTilemap::getTileInstances(int32_t tile) const {
  std::vector<int32_t> cells;
  // Counts only cells that lie within width times height and also exist in the list, whichever is
  // fewer. Matches come back in ascending index order, and an unused tile gives an empty list.
  const int64_t n = std::min<int64_t>(int64_t(std::max(0, widthInTiles)) * std::max(0, heightInTiles),
                                      int64_t(cellCount()));
  for (int64_t i = 0; i < n; ++i)
    if (cell(size_t(i)) == tile) cells.push_back(int32_t(i));
  return cells;
}

int32_t PxBaseTilemap::getTileCollisions(int32_t tile) const {
  // A tile number without an object, which includes negative ones, collides with nothing rather
  // than raising.
  if (tile < 0 || size_t(tile) >= _tileObjects.size() || !_tileObjects[size_t(tile)]) return PxObject::NONE;
  return _tileObjects[size_t(tile)]->allowCollisions;
}

bool PxBaseTilemap::setTile(int32_t x, int32_t y, int32_t tile, bool updateGraphics) {
  // Without the column test, x = 10 on a map 10 wide would land on the first cell of the next row.
  if (x >= widthInTiles || y >= heightInTiles) return false;
  return setTileByIndex(int32_t(int64_t(y) * widthInTiles + x), tile, updateGraphics);
}

bool PxBaseTilemap::setTileByIndex(int32_t index, int32_t tile, bool updateGraphics) {
  if (index < 0 || size_t(index) >= cellCount()) return false;
  setCell(size_t(index), tile);
  // The cell is already changed at this point. With updateGraphics false, neither the dirty mark
  // nor the auto-tiling of the neighbours happens, which suits many edits followed by one refresh
  // by the caller.
  if (!updateGraphics) return true;
  setDirty(true);
  if (autoTiling == PxTilemapAutoTiling::OFF) {
    // Without auto-tiling a cell's look doesn't depend on its neighbours, so only the tile just
    // written needs updating.
    updateTile(tile);
    return true;
  }
  const int32_t w = widthInTiles;
  if (w <= 0) return true;
  // A solid cell's tile depends on the eight cells around it, so the block of 3 by 3 is redone. On
  // a map 10 wide, index 25 is row 2, column 5, and cells 14 to 16, 24 to 26 and 34 to 36 are
  // visited, less those outside the map.
  const int32_t row0 = index / w, col0 = index % w;
  for (int32_t row = row0 - 1; row <= row0 + 1; ++row) {
    if (row < 0 || row >= heightInTiles) continue;
    for (int32_t col = col0 - 1; col <= col0 + 1; ++col) {
      if (col < 0 || col >= w) continue;
      const int32_t cell = row * w + col;
      autoTile(cell);
      // The tile is read again because autoTile may just have replaced it, and updateTile takes a
      // tile number, not a cell index.
      updateTile(getTileByIndex(cell));
    }
  }
  return true;
}

std::vector<int32_t> PxBaseTilemap::getSimpleData() const {
  std::vector<int32_t> out(cellCount());
  // Gives 1 for a cell whose tile can collide on at least one side and 0 otherwise, in a new list
  // that can be changed without touching the map.
  for (size_t i = 0; i < out.size(); ++i) out[i] = getTileCollisions(cell(i)) > 0 ? 1 : 0;
  return out;
}

void PxBaseTilemap::destroy() {
  // Drops only this map's reference to the grid. The shared pathfinder is static and stays for
  // other maps.
  _data = nullptr;
  PxObject::destroy();
}

// ---- collision properties ----

void PxBaseTilemap::setTileProperties(int32_t tile, int32_t flags, rt::Ref<rt::Function> callback,
                                      const rt::Value& filter, int32_t range) {
  if (range <= 0) range = 1;
  // Computed in 64 bits so that a large tile plus a large range doesn't wrap and slip past the
  // check against the tile count.
  const int64_t end = int64_t(tile) + range;
  const int64_t max = int64_t(_tileObjects.size());
  const std::string tileText =
      range == 1 ? "tile " + std::to_string(tile) : "tiles " + std::to_string(tile) + "-" + std::to_string(end - 1);
  if (max == 0) {
    engineLog::error(rt::Value("Cannot setTileProperties of " + tileText +
                               " when tilemap does not contain any tiles. This may be due to an invalid graphic."));
    return;
  }
  // The whole request is refused when its end lies past the last tile; nothing is applied in part.
  // For 10 tiles, tile 8 with range 3 ends at 11 and is only logged.
  if (max < end) {
    engineLog::error(rt::Value("Cannot setTileProperties of " + tileText + " when there are only " +
                               std::to_string(max) + " tiles."));
    return;
  }
  // Without a callback an empty value is written below, which replaces one set by an earlier call.
  const rt::Value fn = callback ? rt::Value(static_cast<rt::Object*>(callback.get())) : rt::Value();
  // A negative start is raised to 0 but the end stays put: tile -2 with range 5 touches tiles 0 to
  // 2.
  for (int64_t i = std::max<int64_t>(tile, 0); i < end; ++i) {
    PxObject* t = _tileObjects[size_t(i)].get();
    if (!t) continue;
    t->set_allowCollisions(flags);
    // The callback and the filter are set by name because the tile is held here as a plain
    // PxObject.
    rt::reflect::setProperty(t, "callbackFunction", fn);
    rt::reflect::setProperty(t, "filter", filter);
  }
}

// ---- overlap tests ----

bool PxBaseTilemap::overlapsMember(PxBasic* m, bool at, double x, double y, bool inScreenSpace, PxCamera* camera) {
  if (m->pixieType == PxType::OBJECT || m->pixieType == PxType::TILEMAP) {
    auto* object = m->as<PxObject>();
    if (!object) return false;
    if (!at) return overlapsWithCallback(object);
    // _point is one shared scratch point that each positional test overwrites, so its value holds
    // only for the call that follows.
    _point->set(x, y);
    return overlapsWithCallback(object, nullptr, false, _point);
  }
  // A nested group; anything else that is neither has no place to test.
  if (!PxTypedGroup::resolveGroup(m)) return false;
  // Only groups may get this far. overlapsAt passes anything else back to overlapsMember, so
  // without the check above the two would call each other without end.
  return at ? overlapsAt(x, y, m, inScreenSpace, camera) : overlaps(m, inScreenSpace, camera);
}

bool PxBaseTilemap::tilemapOverlapsCallback(PxBasic* objectOrGroup, double, double, bool inScreenSpace,
                                            PxCamera* camera) {
  return objectOrGroup && overlapsMember(objectOrGroup, false, 0, 0, inScreenSpace, camera);
}

bool PxBaseTilemap::tilemapOverlapsAtCallback(PxBasic* objectOrGroup, double x, double y, bool inScreenSpace,
                                              PxCamera* camera) {
  return objectOrGroup && overlapsMember(objectOrGroup, true, x, y, inScreenSpace, camera);
}

bool PxBaseTilemap::overlaps(PxBasic* g, bool inScreenSpace, PxCamera* camera) {
  if (!g) throw rt::NullReference();
  if (PxTypedGroup* group = PxTypedGroup::resolveGroup(g)) {
    // The size is read again on each turn and the member is held by a reference, because the test
    // runs overridable code that may change the group. The first hit ends the search.
    for (size_t i = 0; i < group->members.size(); ++i) {
      rt::Ref<PxBasic> m = group->members[i];
      if (m && tilemapOverlapsCallback(m.get(), 0, 0, inScreenSpace, camera)) return true;
    }
    return false;
  }
  if (g->pixieType == PxType::OBJECT || g->pixieType == PxType::TILEMAP) {
    auto* object = g->as<PxObject>();
    return object && overlapsWithCallback(object);
  }
  return false;
}

bool PxBaseTilemap::overlapsAt(double x, double y, PxBasic* g, bool inScreenSpace, PxCamera* camera) {
  if (!g) throw rt::NullReference();
  if (PxTypedGroup* group = PxTypedGroup::resolveGroup(g)) {
    for (size_t i = 0; i < group->members.size(); ++i) {
      rt::Ref<PxBasic> m = group->members[i];
      if (m && tilemapOverlapsAtCallback(m.get(), x, y, inScreenSpace, camera)) return true;
    }
    return false;
  }
  // A single object takes the same route as a group's member, which sends it to overlapsMember
  // with the position.
  return tilemapOverlapsAtCallback(g, x, y, inScreenSpace, camera);
}

bool PxBaseTilemap::overlapsPoint(PxBasePoint* point, bool inScreenSpace, PxCamera* camera) {
  if (!point) throw rt::NullReference();
  // Keeps the point alive until the function returns, even if nothing else holds a reference to
  // it.
  rt::Ref<PxBasePoint> keep(point);
  if (inScreenSpace) {
    PxCamera* cam = camera ? camera : engineState::camera();
    if (cam) point->subtractPoint(cam->scroll);
  }
  // The result is taken before putWeak, so the point is no longer read once it has been handed
  // back.
  const bool result = tileAtPointAllowsCollisions(point);
  point->putWeak();
  return result;
}

bool PxBaseTilemap::tileAtPointAllowsCollisions(PxBasePoint* point) {
  const int32_t i = getTileIndexByCoords(point);
  if (i < 0 || size_t(i) >= cellCount()) return false;
  return getTileCollisions(cell(size_t(i))) > 0;
}

// ---- geometry ----

rt::Ref<PxRect> PxBaseTilemap::getBounds(PxRect* bounds) {
  // Fills the caller's rectangle if there is one, otherwise one obtained from PxRect::get, which
  // the caller should give back with put, as calcRayEntry does.
  rt::Ref<PxRect> r = bounds ? rt::Ref<PxRect>(bounds) : PxRect::get();
  r->set(x, y, get_width(), get_height());
  return r;
}

PxPoint PxBaseTilemap::calcRayEntry(PxBasePoint* start, PxBasePoint* end, PxBasePoint* result) {
  rt::Ref<PxRect> bounds = getBounds();
  // The right and bottom borders are pulled in by one: a map at x 0 with width 160 is tested up to
  // 159, still in its last column, where 160 would be the start of a column past it.
  bounds->width -= 1;
  bounds->height -= 1;
  PxPoint entry = rectRayEntry(bounds.get(), start, end, result);
  bounds->put();
  return entry;
}

PxPoint PxBaseTilemap::calcRayExit(PxBasePoint* start, PxBasePoint* end, PxBasePoint* result) {
  // The point where a ray leaves the map is where the reversed ray enters it, so the two ends are
  // swapped.
  return calcRayEntry(end, start, result);
}

// ---- path queries ----

PxDiagonalPathfinder* PxBaseTilemap::getDiagonalPathfinder(int32_t diagonalPolicy) {
  if (!diagonalPathfinder) diagonalPathfinder = rt::make<PxDiagonalPathfinder>();
  // The pathfinder is shared by all maps and its policy is rewritten on each call, so use the
  // returned pointer at once. The caller doesn't own it.
  diagonalPathfinder->diagonalPolicy = diagonalPolicy;
  return diagonalPathfinder.get();
}

rt::Ref<rt::Array> PxBaseTilemap::findPath(PxBasePoint* start, PxBasePoint* end, rt::Ref<rt::EnumValue> simplify,
                                           int32_t diagonalPolicy) {
  return getDiagonalPathfinder(diagonalPolicy)->findPath(this, start, end, std::move(simplify));
}

rt::Ref<rt::Array> PxBaseTilemap::findPathCustom(PxTypedPathfinder* pathfinder, PxBasePoint* start,
                                                 PxBasePoint* end, rt::Ref<rt::EnumValue> simplify) {
  if (!pathfinder) throw rt::NullReference();
  // Unlike findPath, this leaves the shared pathfinder and its policy untouched and uses only what
  // the caller passes in.
  return pathfinder->findPath(this, start, end, std::move(simplify));
}

rt::Ref<PxTypedPathfinderData> PxBaseTilemap::computePathData(int32_t startIndex, int32_t endIndex,
                                                              int32_t diagonalPolicy, bool stopOnEnd) {
  return getDiagonalPathfinder(diagonalPolicy)->computePathData(this, startIndex, endIndex, stopOnEnd);
}

std::optional<std::vector<int32_t>> PxBaseTilemap::computePathDistance(int32_t startIndex, int32_t endIndex,
                                                                       int32_t diagonalPolicy, bool stopOnEnd) {
  rt::Ref<PxTypedPathfinderData> data = computePathData(startIndex, endIndex, diagonalPolicy, stopOnEnd);
  // A missing result is passed on as no value, which is distinct from an empty list of distances.
  if (!data) return std::nullopt;
  return data->distances;
}

}  // namespace pixie

using pixie::PxBaseTilemap;

namespace {

int32_t autoOf(const rt::Ref<rt::EnumValue>& v) { return pixie::PxTilemapAutoTiling::indexOf(v.get()); }

// A by-name caller's map text that names a text asset meets the path gate
// like every other by-name loader; a refused asset answers as a missing
// one (its name is then read as map text).
std::string gatedCsvText(const std::string& text) {
  // Text that names no asset is ordinary map data and passes through unchanged.
  if (!prism::Assets::exists(text, keel::AssetType::TEXT)) return text;
  if (!rt::PathGate::allows(prism::Assets::getPath(text))) return text;
  auto asset = prism::Assets::getText(text);
  return asset ? *asset : text;
}

// The same for a map graphic given as an asset id.
rt::Value gatedGraphic(const rt::Value& graphic) {
  if (!graphic.isString()) return graphic;
  const std::string id = graphic.asString();
  // A refused id becomes an empty value, so the load fails in the conversion as it does for a null
  // graphic. Graphics given as objects skip this check.
  if (prism::Assets::exists(id) && !rt::PathGate::allows(prism::Assets::getPath(id))) return rt::Value();
  return graphic;
}

}  // namespace

RT_REFLECT(PxBaseTilemap, "pixie.tile.PxBaseTilemap") {
  using pixie::PxBasePoint;
  using pixie::PxCamera;
  using pixie::PxBasic;
  using E = rt::Ref<rt::EnumValue>;
  using Self = PxBaseTilemap;
  // Shared default values. Each braced list below fills the trailing arguments of its method: for
  // loadMapFromCSV, the tile width and height are 0, auto-tiling is unset, the starting index is 0
  // and the draw and collide indices are 1.
  const rt::Value none, z(0), one(1), f(false), t(true);
  c.staticProperty("offsetAutoTile", [] { return PxBaseTilemap::offsetAutoTile(); }, nullptr)
      .staticProperty(
          "diagonalPathfinder",
          [] {
            // Created on first read, so a script doesn't get null before the first path query.
            if (!PxBaseTilemap::diagonalPathfinder)
              PxBaseTilemap::diagonalPathfinder = rt::make<pixie::PxDiagonalPathfinder>();
            return PxBaseTilemap::diagonalPathfinder;
          },
          nullptr)
      .property(
          "auto", [](Self& m) { return pixie::PxTilemapAutoTiling::byIndex(m.autoTiling); },
          [](Self& m, E v) { m.autoTiling = autoOf(v); })
      .field("widthInTiles", &Self::widthInTiles)
      .field("heightInTiles", &Self::heightInTiles)
      .field("totalTiles", &Self::totalTiles)
      .field("customTileRemap", &Self::customTileRemap)
      .field("_randomIndices", &Self::_randomIndices)
      .field("_randomChoices", &Self::_randomChoices)
      .field("_randomLambda", &Self::_randomLambda)
      .field("_tileObjects", &Self::_tileObjects)
      .field("_startingIndex", &Self::_startingIndex)
      .field("_data", &Self::_data)
      .field("_drawIndex", &Self::_drawIndex)
      .field("_collideIndex", &Self::_collideIndex)
      .method("updateTile", &Self::updateTile)
      .method("cacheGraphics", &Self::cacheGraphics)
      .method("initTileObjects", &Self::initTileObjects)
      .method("updateMap", &Self::updateMap)
      .method("computeDimensions", &Self::computeDimensions)
      .method("getTileIndexByCoords", &Self::getTileIndexByCoords)
      .method("getTileCoordsByIndex", &Self::getTileCoordsByIndex, {t})
      .method("ray", &Self::ray, {none})
      .method("rayStep", &Self::rayStep, {none, rt::Value(1.0)})
      .method("overlapsWithCallback",
              [](Self& m, pixie::PxObject* object, rt::Ref<rt::Function> fn, bool flip, PxBasePoint* position) {
                // Stays empty when the script passes no function. Otherwise the lambda holds its
                // own reference to the function and reads its answer as a bool.
                Self::Callback cb;
                if (fn)
                  cb = [fn](pixie::PxObject* a, pixie::PxObject* b) {
                    return rt::ValueTraits<bool>::from((*fn)(rt::Value(static_cast<rt::Object*>(a)),
                                                             rt::Value(static_cast<rt::Object*>(b))));
                  };
                return m.overlapsWithCallback(object, cb, flip, position);
              },
              {none, f, none})
      .method("setDirty", &Self::setDirty, {t})
      .method("loadMapFromCSV",
              [](Self& m, const std::string& text, const rt::Value& g, int32_t tw, int32_t th, E a, int32_t s,
                 int32_t d, int32_t col) {
                // Calls the text loader directly, because loadMapFromCSV would look the argument
                // up as an asset again, without the gate.
                return rt::Ref<Self>(&m.loadMapFromCSVText(gatedCsvText(text), g, tw, th, autoOf(a), s, d, col));
              },
              {z, z, none, z, one, one})
      .method("loadMapFromArray",
              [](Self& m, std::vector<int32_t> data, int32_t w, int32_t h, const rt::Value& g, int32_t tw,
                 int32_t th, E a, int32_t s, int32_t d, int32_t col) {
                return rt::Ref<Self>(&m.loadMapFromArray(data, w, h, g, tw, th, autoOf(a), s, d, col));
              },
              {z, z, none, z, one, one})
      .method("loadMapFrom2DArray",
              [](Self& m, std::vector<std::vector<int32_t>> data, const rt::Value& g, int32_t tw, int32_t th, E a,
                 int32_t s, int32_t d, int32_t col) {
                return rt::Ref<Self>(&m.loadMapFrom2DArray(data, g, tw, th, autoOf(a), s, d, col));
              },
              {z, z, none, z, one, one})
      .method("loadMapFromGraphic",
              [](Self& m, const rt::Value& mapGraphic, bool invert, int32_t scale, rt::Ref<rt::Array> colors,
                 const rt::Value& g, int32_t tw, int32_t th, E a, int32_t s, int32_t d, int32_t col) {
                return rt::Ref<Self>(&m.loadMapFromGraphic(gatedGraphic(mapGraphic), invert, scale, colors.get(), g,
                                                           tw, th, autoOf(a), s, d, col));
              },
              {f, one, none, none, z, z, none, z, one, one})
      .method("loadMapHelper",
              [](Self& m, const rt::Value& g, int32_t tw, int32_t th, E a, int32_t s, int32_t d, int32_t col) {
                m.loadMapHelper(g, tw, th, autoOf(a), s, d, col);
              },
              {z, z, none, z, one, one})
      .method("postGraphicLoad", &Self::postGraphicLoad)
      .method("applyAutoTile", &Self::applyAutoTile)
      .method("autoTile", &Self::autoTile)
      .method("autoTileFull", &Self::autoTileFull)
      .method("applyCustomRemap", &Self::applyCustomRemap)
      .method("randomizeIndices", &Self::randomizeIndices)
      .method("setCustomTileMappings", &Self::setCustomTileMappings, {none, none, none})
      .method("getTile", &Self::getTile)
      .method("getTileByIndex", &Self::getTileByIndex)
      .method("getTileInstances",
              [](Self& m, int32_t tile) -> std::optional<std::vector<int32_t>> {
                auto cells = m.getTileInstances(tile);
                // Scripts get null rather than an empty list when no cell has the tile, unlike C++
                // callers.
                if (cells.empty()) return std::nullopt;
                return cells;
              })
      .method("getTileCollisions", &Self::getTileCollisions)
      .method("setTile", &Self::setTile, {t})
      .method("setTileByIndex", &Self::setTileByIndex, {t})
      .method("getData",
              [](Self& m, bool simple) {
                // The simple form is a fresh list of 0 and 1. The other is the live grid, so a
                // script that writes to it changes the map without any redraw or auto-tiling.
                return simple ? rt::ValueTraits<std::vector<int32_t>>::to(m.getSimpleData()) : rt::Value(m._data);
              },
              {f})
      .method("setTileProperties", &Self::setTileProperties,
              {rt::Value(pixie::PxObject::ANY), none, none, one})
      .method("overlaps", &Self::overlaps, {f, none})
      .method("overlapsAt", &Self::overlapsAt, {f, none})
      .method("overlapsPoint", &Self::overlapsPoint, {f, none})
      .method("tilemapOverlapsCallback", &Self::tilemapOverlapsCallback)
      .method("tilemapOverlapsAtCallback", &Self::tilemapOverlapsAtCallback)
      .method("tileAtPointAllowsCollisions", &Self::tileAtPointAllowsCollisions)
      .method("getBounds", &Self::getBounds, {none})
      .method("calcRayEntry", &Self::calcRayEntry, {none})
      .method("calcRayExit", &Self::calcRayExit, {none})
      .method("findPath", &Self::findPath, {none, rt::Value(pixie::PxDiagonalPolicy::DOUBLE_COST)})
      .method("findPathCustom", &Self::findPathCustom, {none})
      .method("computePathData", &Self::computePathData, {rt::Value(pixie::PxDiagonalPolicy::DOUBLE_COST), t})
      .method("computePathDistance", &Self::computePathDistance,
              {rt::Value(pixie::PxDiagonalPolicy::DOUBLE_COST), t})
      .staticMethod("getDiagonalPathfinder", &Self::getDiagonalPathfinder)
      .constructor<>();
}

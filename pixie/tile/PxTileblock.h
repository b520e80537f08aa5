// PxTileblock: a sprite that fills its own rectangle with tiles picked at
// random from a tile sheet, leaving a chosen share of the cells empty. It is
// a plain sprite for drawing and collision: immovable, not moving and
// inactive. Made with the constructor alone it is a transparent solid block
// (the camera walls are such blocks).
#pragma once

#include <cstdint>

#include "pixie/PxSprite.h"

namespace pixie {

class PxFramesCollection;

class PX_PIXIE_API PxTileblock : public PxSprite {
  RT_CLASS(PxTileblock, PxSprite)

 public:
  PxTileblock(int32_t x = 0, int32_t y = 0, int32_t width = 0, int32_t height = 0);

  // Holds the tile frames; each placed tile is stamped from it.
  rt::Ref<PxSprite> tileSprite;

  // Tile sizes of 0: square tiles as high as the sheet (no wider than it).
  PxTileblock* loadTiles(const rt::Value& tileGraphic, int32_t tileWidth = 0, int32_t tileHeight = 0,
                         int32_t empties = 0);
  // Each cell gets a tile with the chance frames / (frames + empties).
  PxTileblock* loadFrames(rt::Ref<PxFramesCollection> tileFrames, int32_t empties = 0);
  // Stamps frame `index` of the tile sheet at a cell; needs loaded frames.
  void setTile(int32_t x, int32_t y, int32_t index);
  void destroy() override;
};

}  // namespace pixie

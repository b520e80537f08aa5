// PxTileFrames: a sprite sheet cut into a grid of equal tiles (collection kind
// TILES), stored row by row: the tile of column c, row r is frame
// r × numCols + c.
//
// Like atlases, tile collections are cached per graphic: the constructors
// return an existing collection of the same graphic with the same tile size,
// region, spacing and border. The collection owns `region`, `tileSize` and
// `tileSpacing` (the objects given are rounded down in place and kept).
#pragma once

#include <cstdint>
#include <vector>

#include "pixie/graphics/frames/PxFramesCollection.h"
#include "runtime/Value.h"

namespace pixie {

class PxAtlasFrames;

class PX_PIXIE_API PxTileFrames : public PxFramesCollection {
  RT_CLASS(PxTileFrames, PxFramesCollection)

 public:
  explicit PxTileFrames(rt::Ref<PxGraphic> parent, PxPoint border = nullptr);

  rt::Ref<PxFrame> atlasFrame;
  rt::Ref<PxRect> region;
  PxPoint tileSize;
  PxPoint tileSpacing;
  int32_t numRows = 0;
  int32_t numCols = 0;

  // The most tiles one grid is cut into (a 4096-pixel sheet of 8-pixel
  // tiles); a larger grid keeps its first rows up to it, told.
  static constexpr int64_t kMostTiles = int64_t(1) << 18;

  rt::Ref<PxFrame> getByTilePosition(int32_t column, int32_t row) const;
  bool equals(PxBasePoint* tileSize, PxRect* region = nullptr, PxFrame* atlasFrame = nullptr,
              PxBasePoint* tileSpacing = nullptr, PxBasePoint* border = nullptr);
  rt::Ref<PxFramesCollection> addBorder(PxBasePoint* border) override;
  void destroy() override;

  static rt::Ref<PxTileFrames> findFrame(rt::Ref<PxGraphic> graphic, PxBasePoint* tileSize, PxRect* region = nullptr,
                                         PxFrame* atlasFrame = nullptr, PxBasePoint* tileSpacing = nullptr,
                                         PxBasePoint* border = nullptr);
  static rt::Ref<PxTileFrames> fromGraphic(rt::Ref<PxGraphic> graphic, PxPoint tileSize,
                                           rt::Ref<PxRect> region = nullptr, PxPoint tileSpacing = nullptr);
  static rt::Ref<PxTileFrames> fromRectangle(const rt::Value& source, PxPoint tileSize,
                                             rt::Ref<PxRect> region = nullptr, PxPoint tileSpacing = nullptr);
  static rt::Ref<PxTileFrames> fromFrame(rt::Ref<PxFrame> frame, PxPoint tileSize, PxPoint tileSpacing = nullptr);
  static rt::Ref<PxTileFrames> fromFrames(const std::vector<rt::Ref<PxFrame>>& frames);
  static rt::Ref<PxTileFrames> fromAtlasByPrefix(rt::Ref<PxAtlasFrames> atlas, const std::string& prefix);
  static rt::Ref<PxTileFrames> fromBitmapAddSpacesAndBorders(const rt::Value& source, PxPoint tileSize,
                                                             PxPoint tileSpacing = nullptr,
                                                             PxPoint tileBorder = nullptr,
                                                             rt::Ref<PxRect> region = nullptr);
  static rt::Ref<PxTileFrames> fromFrameAddSpacesAndBorders(rt::Ref<PxFrame> frame, PxPoint tileSize,
                                                            PxPoint tileSpacing = nullptr,
                                                            PxPoint tileBorder = nullptr);
  static rt::Ref<PxTileFrames> combineTileFrames(const std::vector<rt::Ref<PxTileFrames>>& collections,
                                                 PxPoint spacing = nullptr, PxPoint border = nullptr);
  static rt::Ref<PxTileFrames> combineTileSets(const std::vector<rt::Value>& sources, PxPoint tileSize,
                                               PxPoint spacing = nullptr, PxPoint border = nullptr);
};

}  // namespace pixie

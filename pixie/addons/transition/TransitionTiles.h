// TransitionTiles: the tile effect. A grid of small animated tiles covers
// or uncovers the region; the tiles start one after another along the
// transition's direction (all at once without one), one step delay apart,
// so the covering sweeps across the screen. Done in the first update in
// which every tile has reached the effect's end status.
#pragma once

#include "pixie/addons/transition/TransitionEffect.h"
#include "pixie/group/PxSpriteGroup.h"

namespace pixie {

class PX_PIXIE_API TransitionTiles : public TransitionEffect {
  RT_CLASS(TransitionTiles, TransitionEffect)

 public:
  explicit TransitionTiles(rt::Ref<TransitionData> data);

  // Every tile is a sprite: a region far larger than its tiles (sizes a
  // script gives) makes this many at most, and a tile is at most this wide.
  static constexpr int64_t kMaxTiles = 16384;
  static constexpr double kMaxTileSide = 1 << 16;

  rt::Ref<PxSpriteGroup> _grpSprites;
  bool _isCenter = false;

  void destroy() override;
  void update(double elapsed) override;
  void start(int32_t status) override;
  void setStatus(int32_t status) override;

 private:
  // The grid of `across` x `down` tiles held to kMaxTiles, told when cut.
  static void holdGrid(double across, double down, int32_t& columns, int32_t& rows);
};

}  // namespace pixie

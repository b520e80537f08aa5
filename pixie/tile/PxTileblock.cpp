#include "pixie/tile/PxTileblock.h"

#include <cmath>

#include "pixie/animation/PxAnimationController.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/PxGraphicCache.h"
#include "pixie/graphics/frames/PxFramesCollection.h"
#include "pixie/graphics/frames/PxTileFrames.h"
#include "pixie/math/PxRandom.h"
#include "pixie/util/PxDestroyUtil.h"
#include "pixie/util/PxSpriteUtil.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"
#include "runtime/sys/ScriptAccount.h"

namespace pixie {

PxTileblock::PxTileblock(int32_t x, int32_t y, int32_t width, int32_t height) : PxSprite(x, y) {
  makeGraphic(width, height, 0, true);
  active = false;
  immovable = true;
  moves = false;
}

PxTileblock* PxTileblock::loadTiles(const rt::Value& tileGraphic, int32_t tileWidth, int32_t tileHeight,
                                    int32_t empties) {
  if (tileGraphic.isNull()) return this;
  // The engine's one graphic cache (what the bitmap front end hands out).
  rt::Ref<PxGraphic> graph = PxGraphicCache::add(tileGraphic);
  if (!graph || !graph->bitmap) return this;
  const int32_t gw = graph->bitmap->get_width(), gh = graph->bitmap->get_height();
  if (tileWidth == 0) tileWidth = std::min(gh, gw);
  if (tileHeight == 0) tileHeight = std::min(tileWidth, gh);
  auto frames = PxTileFrames::fromGraphic(graph, PxPoint::get(tileWidth, tileHeight));
  return loadFrames(frames, empties);
}

PxTileblock* PxTileblock::loadFrames(rt::Ref<PxFramesCollection> tileFrames, int32_t empties) {
  if (!tileFrames) return this;
  if (!tileSprite) tileSprite = rt::make<PxSprite>();
  tileSprite->set_frames(tileFrames);
  const int32_t sw = int32_t(tileSprite->get_width()), sh = int32_t(tileSprite->get_height());
  // A sheet without a usable tile leaves the block as it is rather than
  // dividing by a zero tile size.
  if (sw <= 0 || sh <= 0) return this;
  const int32_t total = tileSprite->get_numFrames() + empties;

  bool regen = false;
  double w = get_width(), h = get_height();
  if (std::fmod(w, sw) != 0) {
    w = double(int32_t(w / sw + 1) * sw);
    regen = true;
  }
  if (std::fmod(h, sh) != 0) {
    h = double(int32_t(h / sh + 1) * sh);
    regen = true;
  }
  if (regen) makeGraphic(int32_t(w), int32_t(h), 0, true);
  else PxSpriteUtil::fill(this, 0);

  const int32_t columns = int32_t(w / sw), rows = int32_t(h / sh);
  for (int32_t row = 0; row < rows; ++row) {
    // A large block of small tiles takes seconds of stamps, more than a
    // script may run, and the script's own time check cannot run inside
    // this loop: its time is asked before each row. The rows stamped so far stay.
    if (rt::ScriptAccount::runningOutOfTime()) {
      dirty = true;
      throw rt::Exception("PxTileblock.loadFrames: the filling was stopped at row " + std::to_string(row) + " of " +
                          std::to_string(rows) + ": the script ran out of time");
    }
    for (int32_t column = 0; column < columns; ++column) {
      if (sharedRandom->float_() * total > empties) {
        tileSprite->animation->randomFrame();
        tileSprite->drawFrame();
        stamp(tileSprite.get(), column * sw, row * sh);
      }
    }
  }
  dirty = true;
  return this;
}

void PxTileblock::setTile(int32_t x, int32_t y, int32_t index) {
  if (!tileSprite) throw rt::NullReference();
  tileSprite->animation->set_frameIndex(index);
  stamp(tileSprite.get(), x * int32_t(tileSprite->get_width()), y * int32_t(tileSprite->get_height()));
  dirty = true;
}

void PxTileblock::destroy() {
  tileSprite = PxDestroyUtil::destroy(tileSprite);
  PxSprite::destroy();
}

RT_REFLECT(PxTileblock, "pixie.tile.PxTileblock") {
  const rt::Value z(0);
  c.field("tileSprite", &PxTileblock::tileSprite)
      .method("loadTiles", &PxTileblock::loadTiles, {z, z, z})
      .method("loadFrames", &PxTileblock::loadFrames, {z})
      .method("setTile", &PxTileblock::setTile)
      .constructor<int32_t, int32_t, int32_t, int32_t>({z, z, z, z});
}

}  // namespace pixie

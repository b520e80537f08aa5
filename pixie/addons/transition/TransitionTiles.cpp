/*
 * Covers or uncovers a region with a grid of animated tiles. The constructor lays out the grid and
 * gives each tile its delay, `start` and `setStatus` pass the status on to the tiles, and `update`
 * polls them until none is still under way, then calls the base's delayed finish. `_started`
 * switches the polling on and is cleared at the end, so one start leads to one finish.
 */
#include "pixie/addons/transition/TransitionTiles.h"

#include <cmath>
#include <cstdio>

#include "pixie/PxG.h"
#include "pixie/addons/transition/PxTransitionSprite.h"
#include "pixie/addons/transition/TransitionStatus.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Number.h"
#include "runtime/Record.h"
#include "runtime/Reflect.h"
#include "runtime/sys/ScriptAccount.h"

namespace pixie {

namespace {

std::string whole(double n) {
  char buf[32];
  // Prints even 1e20 as a whole number without a cast that could overflow; beyond 31 characters
  // the text is cut off.
  std::snprintf(buf, sizeof buf, "%.0f", n);
  return buf;
}

// Passes over null members and those of another type, since the group is a reflected field. A null
// group, as after `destroy`, visits nothing.
template <class F>
void eachTile(PxSpriteGroup* group, F&& f) {
  if (!group) return;
  for (const rt::Ref<PxBasic>& m : group->get_members())
    if (auto* tile = m ? m->as<PxTransitionSprite>() : nullptr) f(*tile);
}

}  // namespace

void TransitionTiles::holdGrid(double across, double down, int32_t& columns, int32_t& rows) {
  // NaN fails `across > 0` and so gives 0 columns; the cap comes before the cast to keep it in
  // range.
  columns = across > 0 ? int32_t(std::min(across, double(kMaxTiles))) : 0;
  rows = down > 0 ? int32_t(std::min(down, double(kMaxTiles))) : 0;
  // Columns are kept and rows give way: 200 x 100 would be 20000 tiles, so 16384 / 200 leaves 81
  // rows. Columns never exceed the limit, so at least one row remains.
  if (columns > 0 && int64_t(columns) * rows > kMaxTiles) rows = int32_t(kMaxTiles / columns);
  if (double(columns) * rows < across * down)
    rt::ScriptAccount::tell("TransitionTiles: a region of " + whole(across) + " x " + whole(down) +
                            " tiles is more than the " + std::to_string(kMaxTiles) + " made at most: " +
                            std::to_string(columns) + " x " + std::to_string(rows) + " are made");
}

// The record must not be null.
TransitionTiles::TransitionTiles(rt::Ref<TransitionData> data) : TransitionEffect(std::move(data)) {
  _isCenter = false;
  _grpSprites = rt::make<PxSpriteGroup>();
  TransitionData& d = *_data;
  if (d.tileData.isNull()) {
    auto defaults = rt::make<rt::Record>();
    defaults->set("asset", rt::Value());
    defaults->set("width", rt::Value(32));
    defaults->set("height", rt::Value(32));
    // The defaults are written back into the record, so a later effect built from it finds them
    // there.
    d.tileData = rt::Value(defaults);
  }
  auto entry = [&](const char* name) { return rt::reflect::getProperty(d.tileData, name); };
  // A tile needs a size; a missing or non-positive one takes the default 32.
  auto size = [&](const char* name) {
    const rt::Value v = entry(name);
    const double n = v.isNumber() ? v.toFloat() : 32;
    // 0.5 also takes the default, since the cast to whole pixels would make it 0.
    return n >= 1 ? std::min(n, kMaxTileSide) : 32.0;
  };
  const double tileW = size("width"), tileH = size("height");
  rt::Ref<PxRect> region = d.region ? d.region : rt::make<PxRect>(0, 0, PxG::width, PxG::height);
  const double dirX = d.direction ? d.direction->x : 0, dirY = d.direction ? d.direction->y : 0;
  const double across = std::ceil(region->width / tileW), down = std::ceil(region->height / tileH);
  // A duration that is no number would give every tile a delay no count reaches: it is taken as none.
  const double duration = std::isnan(d.duration) ? 0 : d.duration;
  // A region of 640 x 480 with tiles of 32 is 20 x 15; one second gives steps of 0.05 s, so with
  // direction (1, 0) the last column waits 0.95 s. On a diagonal both delays add up, to 1.65 s for
  // the last tile. The lower bound of 1 avoids a division by zero for an empty region.
  const double stepDelay = duration / std::max(1.0, std::max(across, down));
  int32_t columns = 0, rows = 0;
  holdGrid(across, down, columns, rows);
  const double columnDelay = std::abs(dirX) * stepDelay, rowDelay = std::abs(dirY) * stepDelay;
  int32_t stepW = int32_t(tileW), stepH = int32_t(tileH);
  int32_t startX = rt::number::truncate(region->x), startY = rt::number::truncate(region->y);
  // A negative direction lays the tiles from the far edge backwards, so the first, undelayed
  // column is the rightmost: with width 640 and tiles of 32 it starts at 608, and column 19 lands
  // on 0.
  if (dirX < 0) {
    stepW = -stepW;
    startX += rt::number::truncate(region->width - tileW);
  }
  if (dirY < 0) {
    stepH = -stepH;
    startY += rt::number::truncate(region->height - tileH);
  }
  const rt::Value rate = entry("frameRate");
  const int32_t frameRate = rate.isNumber() ? int32_t(rate.toInt()) : 40;
  const rt::Value asset = entry("asset");
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t c = 0; c < columns; ++c) {
      auto tile = rt::make<PxTransitionSprite>(startX + double(c) * stepW, startY + double(r) * stepH,
                                               r * rowDelay + c * columnDelay,
                                               asset, int32_t(tileW), int32_t(tileH), frameRate);
      tile->set_color(d.color);
      tile->scrollFactor->set(0, 0);
      _grpSprites->add(tile);
    }
  add(_grpSprites);
  _isCenter = dirX == 0 && dirY == 0;
}

void TransitionTiles::start(int32_t status) {
  TransitionEffect::start(status);
  eachTile(_grpSprites.get(), [status](PxTransitionSprite& t) { t.start(status); });
}

void TransitionTiles::setStatus(int32_t status) {
  TransitionEffect::setStatus(status);
  eachTile(_grpSprites.get(), [status](PxTransitionSprite& t) { t.setStatus(status); });
}

void TransitionTiles::update(double elapsed) {
  TransitionEffect::update(elapsed);
  if (!_started) return;
  bool done = true;
  eachTile(_grpSprites.get(), [&](PxTransitionSprite& t) {
    // UNSET counts as arrived. With no tiles at all `done` stays true, so an empty grid finishes
    // in the first update after `start`.
    if (t.status != _endStatus && t.status != TransitionStatus::UNSET) done = false;
  });
  if (done) {
    // Left set, this would make each later update cancel and restart the finish timer.
    _started = false;
    delayThenFinish();
  }
}

void TransitionTiles::destroy() {
  TransitionEffect::destroy();
  _grpSprites = nullptr;
}

}  // namespace pixie

using pixie::TransitionTiles;

RT_REFLECT(TransitionTiles, "pixie.addons.transition.TransitionTiles") {
  c.field("_grpSprites", &TransitionTiles::_grpSprites)
      .field("_isCenter", &TransitionTiles::_isCenter)
      .constructor<rt::Ref<pixie::TransitionData>>();
}

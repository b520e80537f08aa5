/*
 * Draws a fade with one sprite and one tween. The constructor builds `back` for the record's
 * direction; `start` places it, gets the goal from `setTweenValues` and starts the tween, whose
 * completion passes through `finishTween` to the base's delayed finish. `makeSprite` and
 * `setTweenValues` split the directions into the same four cases and must stay in step, because
 * the slide distances rest on the sizes built for each case.
 */
#include "pixie/addons/transition/TransitionFade.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "pixie/PxG.h"
#include "pixie/addons/transition/TransitionStatus.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/PxGraphicCache.h"
#include "pixie/system/PxAssets.h"
#include "pixie/tweens/PxTweenManager.h"
#include "pixie/tweens/misc/VarTween.h"
#include "pixie/util/PxGradient.h"
#include "prism/display/BitmapData.h"
#include "prism/geom/Matrix.h"
#include "prism/geom/Point.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Weak.h"

namespace pixie {

std::string TransitionFade::GRADIENT_PATH = "pixie/images/transitions/diagonal_gradient.png";

namespace {

// The shortest decimal of up to 15 significant digits: 0, 1, -1, 0.5.
std::string shortNumber(double v) {
  char buf[32];
  // Keeps the keys short: 1.0 gives "1", where std::to_string would give "1.000000".
  std::snprintf(buf, sizeof buf, "%.15g", v);
  return buf;
}

// A side of the fade's region in whole pixels: one that is no number, or
// past what a bitmap holds when doubled, is held to what can be drawn.
int32_t regionSide(double v) {
  const double most = double(prism::BitmapData::kMaxSide / 2);
  // 640.9 gives 640 and -20 gives 0. Infinity is caught by the finite test and gives 0, not the
  // upper limit. Clamping before the cast matters, since casting a double that is out of range for
  // int32_t is undefined.
  return std::isfinite(v) ? int32_t(std::clamp(std::trunc(v), 0.0, most)) : 0;
}

}  // namespace

TransitionFade::TransitionFade(rt::Ref<TransitionData> data) : TransitionEffect(std::move(data)) {
  PxPoint dir = _data ? _data->direction : nullptr;
  rt::Ref<PxRect> region = _data && _data->region ? _data->region : rt::make<PxRect>(0, 0, PxG::width, PxG::height);
  back = makeSprite(dir ? dir->x : 0, dir ? dir->y : 0, region.get());
  // With a scroll factor of 0 the sprite stays put on the screen while the camera scrolls.
  back->scrollFactor->set(0, 0);
  add(back);
}

std::string TransitionFade::getBitmapKey(int32_t color, double dx, double dy) {
  // The colour goes in as a signed number: opaque white, 0xFFFFFFFF, with direction (0, 1) gives
  // "transition-1x0y1".
  return "transition" + std::to_string(color) + "x" + shortNumber(dx) + "y" + shortNumber(dy);
}

rt::Ref<PxSprite> TransitionFade::makeSprite(double dx, double dy, PxRect* region) {
  const int32_t color = _data ? _data->color : int32_t(0xFFFFFFFF);
  auto sprite = rt::make<PxSprite>(region->x, region->y);
  const std::string key = getBitmapKey(color, dx, dy);
  sprite->set_antialiasing(false);
  const int32_t w = regionSide(region->width), h = regionSide(region->height);
  // `makeGraphic` has already filled the whole block with the solid colour; the strip, running
  // from the colour to 0, is then copied over the half that has to fade out.
  auto fadeStrip = [&](int32_t stripW, int32_t stripH, int32_t angle, int32_t atX, int32_t atY) {
    auto colors = rt::make<rt::Array>(std::vector<rt::Value>{rt::Value(color), rt::Value(0)});
    rt::Ref<prism::BitmapData> strip = PxGradient::createGradientBitmapData(stripW, stripH, colors, 1, angle, true);
    prism::Point at(atX, atY);
    if (rt::Ref<prism::BitmapData> pixels = sprite->get_pixels()) pixels->copyPixels(strip.get(), strip->get_rect().get(), &at);
  };
  if (dx == 0 && dy == 0) {
    sprite->makeGraphic(1, 1, color, false, key);
    sprite->scale->set(w, h);
    // `setTweenValues` takes its distances from the sprite's width and height, so the hitbox is
    // brought in line with the scale here.
    sprite->updateHitbox();
  } else if (dx == 0) {
    sprite->makeGraphic(1, h * 2, color, false, key);
    fadeStrip(1, h, dy > 0 ? 90 : 270, 0, dy > 0 ? h : 0);
    sprite->scale->set(w, 1);
    sprite->updateHitbox();
  } else if (dy == 0) {
    // For a width of 640 the graphic is 1280 wide. With dx > 0 the left 640 pixels stay solid and
    // the strip fills the right ones; with dx < 0 it is the other way round. The solid half
    // therefore trails the fading one as the block slides in.
    sprite->makeGraphic(w * 2, 1, color, false, key);
    fadeStrip(w, 1, dx > 0 ? 0 : 180, dx > 0 ? w : 0, 0);
    sprite->scale->set(1, h);
    sprite->updateHitbox();
  } else {
    // One gradient bitmap serves all diagonal fades: the colour is applied as a tint and the
    // direction by flipping. The region gives only the sprite's position here, since the gradient
    // is sized by the game.
    sprite->loadGraphic(rt::Value(getGradient()));
    sprite->set_color(color);
    sprite->set_flipX(dx < 0);
    sprite->set_flipY(dy < 0);
  }
  return sprite;
}

rt::Ref<PxGraphic> TransitionFade::getGradient() {
  PxAssets::registerEmbedded();
  rt::Ref<PxGraphic> raw = PxGraphicCache::add(rt::Value(GRADIENT_PATH));
  // The game size is part of the key, so after a resize a new bitmap is built instead of
  // stretching the old one.
  const std::string key = GRADIENT_PATH + ":" + std::to_string(PxG::width) + "x" + std::to_string(PxG::height);
  if (rt::Ref<PxGraphic> cached = PxGraphicCache::get(key)) return cached;
  // A game 1280 wide gives a bitmap 3200 wide; a fraction is cut off.
  const auto wide = int32_t(std::floor(PxG::width * 2.5));
  auto bitmap = rt::make<prism::BitmapData>(wide, PxG::height, true, 0);
  // Without a usable source image the bitmap stays fully transparent, and it is cached all the
  // same.
  if (raw && raw->bitmap && raw->width > 0 && raw->height > 0) {
    prism::Matrix m;
    m.scale(double(wide) / raw->width, double(PxG::height) / raw->height);
    bitmap->draw(raw->bitmap, &m, nullptr, std::nullopt, nullptr, true);
  }
  rt::Ref<PxGraphic> g = PxGraphicCache::add(rt::Value(bitmap), false, key);
  if (g) {
    // Built once per game size and kept for the whole run.
    g->persist = true;
    g->set_destroyOnNoUse(false);
  }
  return g;
}

// Puts the sprite in its starting state at once and writes only the goal into `values`. It must
// run before the tween is made, as the tween takes its targets from that record.
void TransitionFade::setTweenValues(bool covering, double dx, double dy, PxSprite* sprite, rt::Record* values) {
  if (!sprite || !values) return;
  const double W = PxG::width, H = PxG::height;
  const double w = sprite->get_width(), h = sprite->get_height();
  auto slide = [&](const char* field, double coverFrom, double coverTo) {
    // Each caller gives the covering move; uncovering swaps the ends. A block 1280 wide with dx >
    // 0 covers by going from -1280 to 0 and uncovers by going from 0 to -1280.
    const double from = covering ? coverFrom : coverTo, to = covering ? coverTo : coverFrom;
    if (field[0] == 'x') sprite->set_x(from);
    else sprite->set_y(from);
    values->set(field, rt::Value(to));
  };
  if (dx == 0 && dy == 0) {
    sprite->set_alpha(covering ? 0 : 1);
    values->set("alpha", rt::Value(covering ? 1.0 : 0.0));
  } else if (dx != 0 && dy != 0) {
    // A diagonal moves along x alone; the sign of dy shows only in the flip made by `makeSprite`.
    // With a screen of 640 and a gradient of 1600, dx < 0 covers by going from 640 to -960, where
    // the gradient's right edge meets the screen's.
    if (dx > 0) slide("x", -w, 0);
    else slide("x", W, W - w);
  } else if (dx != 0) {
    // For dx < 0 the solid half is the right one, so the block stops at minus half its width: a
    // block of 1280 ends at -640, with its solid half over 0 to 640.
    if (dx > 0) slide("x", -w, 0);
    else slide("x", W, -w * 0.5);
  } else {
    if (dy > 0) slide("y", -h, 0);
    else slide("y", H, -h * 0.5);
  }
}

void TransitionFade::start(int32_t status) {
  TransitionEffect::start(status);
  auto values = rt::make<rt::Record>();
  const double dx = _data && _data->direction ? _data->direction->x : 0;
  const double dy = _data && _data->direction ? _data->direction->y : 0;
  setTweenValues(status == TransitionStatus::IN, dx, dy, back.get(), values.get());
  // The options are the record's own, so the handler set below replaces any `onComplete` they
  // held. `finishCallback` is the way to hear of the end.
  rt::Ref<rt::Record> options = _data && _data->tweenOptions ? _data->tweenOptions : rt::make<rt::Record>();
  // The tween is cancelled when the effect goes, so it never calls back into a destroyed one;
  // an effect let go of while its tween runs (a script's) is named weakly, never read freed.
  options->set("onComplete", rt::Value(rt::fn([weak = rt::Weak<TransitionFade>(this)](rt::Args args) -> rt::Value {
                 if (auto fade = weak.lock()) fade->finishTween(args.empty() ? nullptr : args[0].objectAs<PxTween>());
                 return {};
               })));
  // A tween of no time (or of a duration that is no number) never runs, and
  // with it the finish: such a fade takes the shortest time instead.
  const double duration = _data ? _data->duration : 1.0;
  // Written as `duration > 0`, the test sends zero, negative values and NaN alike to the shortest
  // time.
  PxTween::tween(rt::Value(back), rt::Value(values), duration > 0 ? duration : kShortestDuration, rt::Value(options));
}

void TransitionFade::finishTween(PxTween*) { delayThenFinish(); }

// The tween is looked up by its target, so it is cancelled while `back` is still set. Nulling
// `onComplete` keeps the handler from staying behind in a record that can outlive the effect.
void TransitionFade::destroy() {
  if (back) PxTween::cancelTweensOf(rt::Value(back));
  if (_data && _data->tweenOptions) _data->tweenOptions->set("onComplete", rt::Value());
  TransitionEffect::destroy();
  back = nullptr;
}

}  // namespace pixie

using pixie::TransitionFade;

RT_REFLECT(TransitionFade, "pixie.addons.transition.TransitionFade") {
  c.staticField("GRADIENT_PATH", &TransitionFade::GRADIENT_PATH)
      .field("back", &TransitionFade::back)
      .method("makeSprite", &TransitionFade::makeSprite)
      .staticMethod("getBitmapKey", &TransitionFade::getBitmapKey)
      .staticMethod("getGradient", &TransitionFade::getGradient)
      .method("setTweenValues", &TransitionFade::setTweenValues)
      .method("finishTween", &TransitionFade::finishTween)
      .constructor<rt::Ref<pixie::TransitionData>>();
}

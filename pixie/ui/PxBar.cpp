/*
 * Shows a value within a range as a bar made of an empty look and a filled look, the latter cut to
 * the value's share. Values arrive through set_value, directly, as a percentage or from a parent's
 * variable in update; it clamps them, runs the callbacks and refreshes the looks. With
 * PxG::renderBlit both looks are bitmaps copied into the sprite's canvas; otherwise the empty look
 * is the sprite's own frames and the filled one a clipped front frame that draw adds for each
 * camera. setRange derives the range that the filling is measured against.
 */
#include "pixie/ui/PxBar.h"

#include <cmath>
#include <cstdio>

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/PxGraphicCache.h"
#include "pixie/graphics/frames/PxFrame.h"
#include "pixie/graphics/frames/PxFrameKind.h"
#include "pixie/ui/PxBarFillDirection.h"
#include "pixie/util/LabelValuePair.h"
#include "pixie/util/PxGradient.h"
#include "pixie/util/PxStringUtil.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"
#include "runtime/Reflect.h"
#include "runtime/sys/ScriptAccount.h"

namespace pixie {

namespace {

// "0x" and the colour's alpha, red, green and blue as two upper-case hex digits each.
std::string hexText(int32_t color) {
  // Ten characters and the terminator fit. The unsigned cast prints a colour with a high alpha,
  // negative as int32_t, by its bits.
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%08X", uint32_t(color));
  return buf;
}

// Halves go up for negative numbers too: 2.5 gives 3 and -2.5 gives -2, where std::round would
// give -3.
double roundHalfUp(double v) { return std::floor(v + 0.5); }

rt::Ref<prism::BitmapData> solidLook(int32_t width, int32_t height, int32_t color, bool showBorder, int32_t border) {
  // barWidth and barHeight are open to scripts: a look made while one runs is held to a script's bitmap.
  rt::ScriptAccount::capBitmap(width, height, "PxBar");
  if (!showBorder) return rt::make<prism::BitmapData>(width, height, true, uint32_t(color));
  // The whole bitmap takes the border colour, then all but a one-pixel rim is filled over: 100 x
  // 10 leaves an inside of 98 x 8.
  auto bmp = rt::make<prism::BitmapData>(width, height, true, uint32_t(border));
  auto inner = rt::make<prism::Rectangle>(1, 1, width - 2, height - 2);
  bmp->fillRect(inner.get(), uint32_t(color));
  return bmp;
}

}  // namespace

PxBar::PxBar(double x, double y, rt::Ref<rt::EnumValue> direction, int32_t width, int32_t height,
             rt::Value parentRef, std::string variable, double minValue, double maxValue, bool showBorder)
    : PxSprite(x, y) {
  _maxPercent = 100;
  numDivisions = 100;
  killOnEmpty = false;
  fixedPosition = true;
  barWidth = width;
  barHeight = height;
  // These exist before any look is made, because createFilledBar and setRange below lead to
  // updateFilledBar, which writes through both and takes a null rectangle for a destroyed bar.
  _filledBarPoint = rt::make<prism::Point>(0, 0);
  _filledBarRect = rt::make<prism::Rectangle>(0, 0, 0, 0);
  if (PxG::renderBlit) {
    _zeroOffset = rt::make<prism::Point>(0, 0);
    _emptyBarRect = rt::make<prism::Rectangle>(0, 0, 0, 0);
    makeGraphic(width, height, 0, true);
  } else {
    _filledPxRect = PxRect::get(0, 0, 0, 0);
  }
  if (!parentRef.isNull()) {
    parent = std::move(parentRef);
    parentVariable = std::move(variable);
  }
  // Comes before setRange, which uses the direction's axis to work out pxPerPercent.
  set_fillDirection(direction ? direction : PxBarFillDirection::byIndex(PxBarFillDirection::LEFT_TO_RIGHT));
  createFilledBar(int32_t(0xFF005100), int32_t(0xFF00F400), showBorder);
  setRange(minValue, maxValue);
}

// ---- range, value, callbacks ----

void PxBar::setRange(double newMin, double newMax) {
  // Written as "not above" so that an end that is no number (NaN) is refused too.
  if (!(newMax > newMin)) throw rt::Exception("PxBar: max cannot be less than or equal to min");
  // For 0 to 50 on a bar 200 wide, pct is 0.5 value units and pxPerPercent is 2 pixels.
  min = newMin;
  max = newMax;
  range = max - min;
  pct = range / _maxPercent;
  pxPerPercent = (_fillHorizontal ? barWidth : barHeight) / double(_maxPercent);
  // Pulls the current value into the new range: 80 becomes 50 when the range shrinks to 0 to 50.
  // As this goes through set_value, a value that lands on an end also runs its callback.
  set_value(std::isnan(_value) ? min : std::max(min, std::min(_value, max)));
}

// Clamps, then runs callbacks, then kills, then redraws. A NaN ends up as min, since comparisons
// with it are false. The callbacks run on each call that leaves the value on an end, not just on
// the first arrival. The result is the value asked for, not the clamped one.
double PxBar::set_value(double newValue) {
  _value = std::max(min, std::min(newValue, max));
  // Each is held for its call: one that destroys the bar clears the field it runs from.
  if (rt::Ref<rt::Function> held = emptyCallback; _value == min && held) (*held)();
  // Reads _value again, so a change made by the empty callback counts here and in the kill check.
  if (rt::Ref<rt::Function> held = filledCallback; _value == max && held) (*held)();
  if (_value == min && killOnEmpty) kill();
  updateBar();
  return newValue;
}

// Rounds down: 1 in a range of 0 to 3 gives 33. The value can lie above max when max, an open
// field, was lowered without setRange.
int32_t PxBar::get_percent() const {
  if (_value > max) return _maxPercent;
  return int32_t(std::floor((_value - min) / range * _maxPercent));
}

// A percentage outside 0 to _maxPercent leaves the bar alone but is still returned. In a range of
// 20 to 70, 50 percent sets 20 + 50 * 0.5 = 45.
double PxBar::set_percent(double newPct) {
  // Measured from `min`, so that a bar whose range does not start at 0 takes
  // the share of its own range.
  if (newPct >= 0 && newPct <= _maxPercent) set_value(min + newPct * pct);
  return newPct;
}

int32_t PxBar::set_numDivisions(int32_t newDivisions) {
  // Zero or less falls back to 100, because updateFilledBar divides by this number.
  numDivisions = newDivisions > 0 ? newDivisions : 100;
  updateFilledBar();
  return newDivisions;
}

// Null means left to right, though the argument itself is returned. Nothing is redrawn here: the
// new direction shows with the next updateFilledBar, and pxPerPercent keeps the old axis until it
// is next computed.
rt::Ref<rt::EnumValue> PxBar::set_fillDirection(rt::Ref<rt::EnumValue> direction) {
  fillDirection = direction ? direction : PxBarFillDirection::byIndex(PxBarFillDirection::LEFT_TO_RIGHT);
  _fillHorizontal = PxBarFillDirection::isHorizontal(PxBarFillDirection::indexOf(fillDirection.get()));
  return direction;
}

// A null callback leaves the current one in place, so this cannot clear one; killOnEmpty is
// overwritten in any case.
void PxBar::setCallbacks(rt::Ref<rt::Function> onEmpty, rt::Ref<rt::Function> onFilled, bool kill) {
  if (onEmpty) emptyCallback = std::move(onEmpty);
  if (onFilled) filledCallback = std::move(onFilled);
  killOnEmpty = kill;
}

// ---- parent ----

void PxBar::setParent(rt::Value parentRef, const std::string& variable, bool track, int32_t offsetX,
                      int32_t offsetY) {
  parent = std::move(parentRef);
  parentVariable = variable;
  // Tracking only sets up the offset, and update moves the bar; the value is read from the new
  // parent at once.
  if (track) trackParent(offsetX, offsetY);
  updateValueFromParent();
}

void PxBar::trackParent(int32_t offsetX, int32_t offsetY) {
  fixedPosition = false;
  // The old offset goes back to the pool before a new one is taken.
  if (positionOffset) positionOffset->put();
  positionOffset = PxPoint::get(offsetX, offsetY);
  // The scroll factor is copied once, now; later changes of the parent's factor are not followed,
  // unlike its position.
  if (rt::reflect::hasField(parent, "scrollFactor"))
    if (auto* sf = rt::reflect::getProperty(parent, "scrollFactor").objectAs<PxBasePoint>())
      scrollFactor->set(sf->x, sf->y);
}

// Ends only the following of the position: update keeps reading the parent's value.
void PxBar::stopTrackingParent(int32_t posX, int32_t posY) {
  fixedPosition = true;
  set_x(posX);
  set_y(posY);
}

// Reads the parent's variable as a number. A parent that is not an object is looked up by name on
// each call; for an object the property found is kept until its class or the variable's name
// changes.
double PxBar::readParentVariable() {
  rt::Object* o = parent.isObject() ? parent.asObject() : nullptr;
  if (!o) return rt::reflect::getProperty(parent, parentVariable).toFloat();
  // An object's field is resolved once for its class and name, not looked up every frame.
  const rt::ClassInfo* cls = &o->classInfo();
  if (cls != _parentClass || parentVariable != _parentFieldName) {
    _parentClass = cls;
    _parentFieldName = parentVariable;
    _parentField = cls->findProperty(parentVariable);
  }
  // A property that is absent, unreadable or not a number counts as 0, which set_value then clamps
  // into the range.
  if (!_parentField || !_parentField->readable()) return 0;
  rt::Value v = _parentField->get(o);
  return v.isNumber() ? v.toFloat() : 0;
}

void PxBar::updateValueFromParent() { set_value(readParentVariable()); }

// ---- looks ----

PxBar* PxBar::createFilledBar(int32_t empty, int32_t fill, bool showBorder, int32_t border) {
  createColoredEmptyBar(empty, showBorder, border);
  createColoredFilledBar(fill, showBorder, border);
  return this;
}

// Gives the bar one of its two looks. Blitting paints a fresh bitmap for this bar; otherwise paint
// runs only when the cache has no graphic under the key. Bars with equal keys share a graphic, so
// the key has to name everything that changes the picture.
void PxBar::useCachedLook(const std::string& key, bool filled,
                          const std::function<rt::Ref<prism::BitmapData>()>& paint) {
  if (PxG::renderBlit) {
    useBlitLook(paint(), filled);
    return;
  }
  rt::Ref<PxGraphic> g = PxGraphicCache::checkCache(key) ? PxGraphicCache::get(key) : nullptr;
  if (!g) g = PxGraphicCache::add(rt::Value(paint()), false, key);
  if (!g) return;
  // The filled look becomes the front frames that draw adds; the empty one becomes the sprite's
  // own frames.
  if (filled) set_frontFrames(g->get_imageFrame());
  else set_frames(g->get_imageFrame());
}

// Keeps the bitmap as a source of the bar's full size; the update call then copies it, or the
// filled share of it, into the canvas.
void PxBar::useBlitLook(rt::Ref<prism::BitmapData> bitmap, bool filled) {
  auto whole = rt::make<prism::Rectangle>(0, 0, barWidth, barHeight);
  if (filled) {
    _filledBar = std::move(bitmap);
    _filledBarRect = whole;
    updateFilledBar();
  } else {
    _emptyBar = std::move(bitmap);
    _emptyBarRect = whole;
    updateEmptyBar();
  }
}

PxBar* PxBar::createColoredEmptyBar(int32_t empty, bool showBorder, int32_t border) {
  // A 100 x 10 bar with a white border gives "empty: 100x10:0xFF005100,border: 0xFFFFFFFF". The
  // border is named only when shown, so its colour does not split the cache for plain bars.
  std::string key = "empty: " + std::to_string(barWidth) + "x" + std::to_string(barHeight) + ":" + hexText(empty);
  if (showBorder) key += ",border: " + hexText(border);
  useCachedLook(key, false, [&] { return solidLook(barWidth, barHeight, empty, showBorder, border); });
  return this;
}

PxBar* PxBar::createColoredFilledBar(int32_t fill, bool showBorder, int32_t border) {
  std::string key = "filled: " + std::to_string(barWidth) + "x" + std::to_string(barHeight) + ":" + hexText(fill);
  if (showBorder) key += ",border: " + hexText(border);
  useCachedLook(key, true, [&] { return solidLook(barWidth, barHeight, fill, showBorder, border); });
  return this;
}

PxBar* PxBar::createGradientBar(rt::Ref<rt::Array> empty, rt::Ref<rt::Array> fill, int32_t chunkSize,
                                int32_t rotation, bool showBorder, int32_t border) {
  createGradientEmptyBar(std::move(empty), chunkSize, rotation, showBorder, border);
  createGradientFilledBar(std::move(fill), chunkSize, rotation, showBorder, border);
  return this;
}

namespace {

std::string gradientKey(int32_t w, int32_t h, const rt::Array* colors, int32_t chunkSize, int32_t rotation,
                        bool showBorder, int32_t border) {
  // Unlike the solid keys, this one does not say empty or filled: two halves with the same
  // settings share one graphic. Null colours give an empty list, matching what gradientLook paints
  // for them.
  std::string key = "Gradient:" + std::to_string(w) + "x" + std::to_string(h) + ",colors:[";
  if (colors)
    for (const rt::Value& c : colors->items) key += hexText(int32_t(c.toInt())) + ",";
  key += "],chunkSize: " + std::to_string(chunkSize) + ",rotation: " + std::to_string(rotation);
  if (showBorder) key += ",border: " + hexText(border);
  return key;
}

rt::Ref<prism::BitmapData> gradientLook(int32_t w, int32_t h, rt::Ref<rt::Array> colors, int32_t chunkSize,
                                        int32_t rotation, bool showBorder, int32_t border) {
  rt::ScriptAccount::capBitmap(w, h, "PxBar");  // as solidLook
  if (!colors) colors = rt::make<rt::Array>();
  if (!showBorder) return PxGradient::createGradientBitmapData(w, h, colors, chunkSize, rotation);
  // With a border the bitmap starts in the border colour, and the gradient is laid one pixel in,
  // two pixels smaller each way.
  auto bmp = rt::make<prism::BitmapData>(w, h, true, uint32_t(border));
  PxGradient::overlayGradientOnBitmapData(bmp, w - 2, h - 2, colors, 1, 1, chunkSize, rotation);
  return bmp;
}

}  // namespace

PxBar* PxBar::createGradientEmptyBar(rt::Ref<rt::Array> empty, int32_t chunkSize, int32_t rotation, bool showBorder,
                                     int32_t border) {
  useCachedLook(gradientKey(barWidth, barHeight, empty.get(), chunkSize, rotation, showBorder, border), false,
                [&] { return gradientLook(barWidth, barHeight, empty, chunkSize, rotation, showBorder, border); });
  return this;
}

PxBar* PxBar::createGradientFilledBar(rt::Ref<rt::Array> fill, int32_t chunkSize, int32_t rotation, bool showBorder,
                                      int32_t border) {
  useCachedLook(gradientKey(barWidth, barHeight, fill.get(), chunkSize, rotation, showBorder, border), true,
                [&] { return gradientLook(barWidth, barHeight, fill, chunkSize, rotation, showBorder, border); });
  return this;
}

PxBar* PxBar::createImageBar(const rt::Value& empty, const rt::Value& fill, int32_t emptyBackground,
                             int32_t fillBackground) {
  // The empty image goes first: when blitting it sets the bar's size, which the filled half then
  // uses.
  createImageEmptyBar(empty, emptyBackground);
  createImageFilledBar(fill, fillBackground);
  return this;
}

// The canvas receives both looks. It is remade only when missing or of another size, so setting a
// second look of the same size keeps what is already drawn.
void PxBar::ensureBlitCanvas(int32_t width, int32_t height) {
  if (!graphic || !frame || frame->sourceSize->x != width || frame->sourceSize->y != height)
    makeGraphic(width, height, 0, true);
}

PxBar* PxBar::createImageEmptyBar(const rt::Value& empty, int32_t emptyBackground) {
  if (empty.isNull()) return createColoredEmptyBar(emptyBackground);
  rt::Ref<PxGraphic> g = PxGraphicCache::add(empty);
  if (!g) return this;
  if (!PxG::renderBlit) {
    set_frames(g->get_imageFrame());
    return this;
  }
  // The bar keeps a clone because destroy disposes its bitmaps, and the cached graphic must
  // outlive that. The bar also takes on the image's size here, which it does not do when not
  // blitting.
  _emptyBar = g->bitmap->clone();
  barWidth = _emptyBar->get_width();
  barHeight = _emptyBar->get_height();
  _emptyBarRect = rt::make<prism::Rectangle>(0, 0, barWidth, barHeight);
  ensureBlitCanvas(barWidth, barHeight);
  updateEmptyBar();
  return this;
}

PxBar* PxBar::createImageFilledBar(const rt::Value& fill, int32_t fillBackground) {
  if (fill.isNull()) return createColoredFilledBar(fillBackground);
  rt::Ref<PxGraphic> g = PxGraphicCache::add(fill);
  if (!g) return this;
  if (!PxG::renderBlit) {
    set_frontFrames(g->get_imageFrame());
    return this;
  }
  _filledBar = g->bitmap->clone();
  _filledBarRect = rt::make<prism::Rectangle>(0, 0, barWidth, barHeight);
  ensureBlitCanvas(barWidth, barHeight);
  // The empty image may have changed the bar's size since setRange, so the figure is worked out
  // again.
  pxPerPercent = (_fillHorizontal ? barWidth : barHeight) / double(_maxPercent);
  updateFilledBar();
  return this;
}

rt::Ref<PxImageFrame> PxBar::get_frontFrames() const { return PxG::renderBlit ? nullptr : _frontFrames; }

rt::Ref<PxImageFrame> PxBar::set_frontFrames(rt::Ref<PxImageFrame> value) {
  if (PxG::renderBlit) {
    // Blitting has no front frame to hold, so the frame is painted to a bitmap and used as a
    // filled image.
    if (value && value->get_frame()) createImageFilledBar(rt::Value(value->get_frame()->paint()));
    return value;
  }
  // The new graphic is counted before the old one is released, so setting the same frames again
  // never takes their count down to zero in between.
  if (value && value->parent) value->parent->incrementUseCount();
  if (_frontFrames && _frontFrames->parent) _frontFrames->parent->decrementUseCount();
  _frontFrames = value;
  if (value && value->get_frame()) {
    // The bar works on a copy that holds the whole frame until updateFilledBar clips it to the
    // value.
    _frontFrame = value->get_frame()->copyTo(_frontFrame);
  } else {
    if (_frontFrame) _frontFrame->destroy();
    _frontFrame = nullptr;
  }
  return value;
}

rt::Ref<PxImageFrame> PxBar::get_backFrames() const {
  if (PxG::renderBlit) return nullptr;
  return rt::Ref<PxImageFrame>(frames ? frames->as<PxImageFrame>() : nullptr);
}

rt::Ref<PxImageFrame> PxBar::set_backFrames(rt::Ref<PxImageFrame> value) {
  if (PxG::renderBlit) {
    if (value && value->get_frame()) createImageEmptyBar(rt::Value(value->get_frame()->paint()));
  } else {
    set_frames(value);
  }
  return value;
}

rt::Ref<prism::BitmapData> PxBar::set_pixels(rt::Ref<prism::BitmapData> pixels) {
  // Without blitting the pixels are left alone and the argument is simply handed back.
  if (!PxG::renderBlit) return pixels;
  return PxSprite::set_pixels(std::move(pixels));
}

// ---- filling ----

void PxBar::updateBar() {
  // The order matters when blitting: the empty look covers the earlier filling in the canvas, then
  // the filled part goes on top.
  updateEmptyBar();
  updateFilledBar();
}

void PxBar::updateEmptyBar() {
  if (!PxG::renderBlit || !_emptyBar) return;
  if (rt::Ref<prism::BitmapData> canvas = get_pixels()) canvas->copyPixels(_emptyBar.get(), _emptyBarRect.get(), _zeroOffset.get());
  dirty = true;
}

void PxBar::updateFilledBar() {
  if (!_filledBarRect) return;  // destroyed
  prism::Rectangle& r = *_filledBarRect;
  prism::Point& p = *_filledBarPoint;
  // The rectangle is kept between calls and cut down below, so it starts from the full size each
  // time.
  r.width = barWidth;
  r.height = barHeight;
  const double fraction = (_value - min) / range;
  const double percent = fraction * _maxPercent;
  const double maxScale = _fillHorizontal ? barWidth : barHeight;
  const double step = maxScale / numDivisions;
  // The filling grows in whole divisions: 37 percent of a 100 pixel bar with 10 divisions has
  // steps of 10, and trunc(3.7) * 10 gives 30 pixels.
  const double length = roundHalfUp(std::trunc(fraction * maxScale / step) * step);
  if (_fillHorizontal) r.width = std::trunc(length);
  else r.height = std::trunc(length);

  if (percent > 0) {
    switch (PxBarFillDirection::indexOf(fillDirection.get())) {
      case PxBarFillDirection::RIGHT_TO_LEFT:
        // Source and target shift alike, so the look stays put and is uncovered from the right: 30
        // of 100 pixels start at 70 in both.
        r.x = barWidth - r.width;
        p.x = barWidth - r.width;
        break;
      case PxBarFillDirection::BOTTOM_TO_TOP:
        r.y = barHeight - r.height;
        p.y = barHeight - r.height;
        break;
      case PxBarFillDirection::HORIZONTAL_INSIDE_OUT:
        // Centres the filled part: 30 of 100 pixels start at 50 - 15 = 35, again in source and
        // target alike.
        r.x = std::trunc(barWidth / 2.0 - r.width / 2);
        p.x = r.x;
        break;
      case PxBarFillDirection::HORIZONTAL_OUTSIDE_IN:
        r.width = std::trunc(maxScale - length);
        p.x = std::trunc((barWidth - r.width) / 2);
        break;
      case PxBarFillDirection::VERTICAL_INSIDE_OUT:
        r.y = std::trunc(barHeight / 2.0 - r.height / 2);
        p.y = r.y;
        break;
      case PxBarFillDirection::VERTICAL_OUTSIDE_IN:
        r.height = std::trunc(maxScale - length);
        p.y = std::trunc((barHeight - r.height) / 2);
        break;
      default:  // LEFT_TO_RIGHT, TOP_TO_BOTTOM
        break;
    }
    if (PxG::renderBlit) {
      if (rt::Ref<prism::BitmapData> canvas = get_pixels(); canvas && _filledBar)
        canvas->copyPixels(_filledBar.get(), &r, &p, nullptr, nullptr, true);
    } else if (_frontFrames && _filledPxRect) {
      // The clip is rounded to whole pixels. Below one percent the front frame is left as it was,
      // and draw skips it because get_percent is then 0.
      _filledPxRect->set(roundHalfUp(r.x), roundHalfUp(r.y), roundHalfUp(r.width), roundHalfUp(r.height));
      if (std::trunc(percent) >= 1 && _frontFrames->get_frame())
        _frontFrame = _frontFrames->get_frame()->clipTo(_filledPxRect.get(), _frontFrame);
    }
  }
  if (PxG::renderBlit) dirty = true;
}

// ---- frame ----

void PxBar::update(double elapsed) {
  if (!parent.isNull()) {
    // The parent's raw value is compared with the clamped one, so a parent value outside the range
    // passes through set_value, callbacks included, on each update.
    if (readParentVariable() != _value) updateValueFromParent();
    if (!fixedPosition && positionOffset) {
      // A PxObject parent is read through its member directly; other parents are looked up by
      // name.
      auto coordinate = [&](const char* name, double PxObject::*member) {
        if (auto* o = parent.objectAs<PxObject>()) return o->*member;
        return rt::reflect::getProperty(parent, name).toFloat();
      };
      set_x(coordinate("x", &PxObject::x) + positionOffset->x);
      set_y(coordinate("y", &PxObject::y) + positionOffset->y);
    }
  }
  PxSprite::update(elapsed);
}

void PxBar::draw() {
  PxSprite::draw();
  // When blitting, the sprite's canvas already contains the filling, so PxSprite::draw has shown
  // it. Otherwise the front frame is drawn here, over the empty look.
  if (PxG::renderBlit || alpha == 0 || get_percent() <= 0 || !_frontFrame || _frontFrame->type == PxFrameKind::EMPTY)
    return;
  rt::Ref<rt::Array> cams = get_cameras();
  if (!cams) return;
  for (const rt::Value& v : cams->items) {
    PxCamera* camera = v.objectAs<PxCamera>();
    if (!camera || !camera->visible || !camera->exists || !isOnScreen(camera)) continue;
    // The transform the sprite uses for its own frame, given to the filled part.
    PxMatrix* m = _matrix.get();
    _frontFrame->prepareMatrix(m, 0, checkFlipX(), checkFlipY());
    // The origin is moved to (0, 0) before scaling and rotating so that both turn on it; adding
    // the origin to the screen point below brings it back.
    m->translate(-origin->x, -origin->y);
    m->scale(scale->x, scale->y);
    if (angle != 0) {
      updateTrig();
      m->rotateWithTrig(_cosAngle, _sinAngle);
    }
    getScreenPosition(_point, camera);
    _point->x = _point->x - offset->x + origin->x;
    _point->y = _point->y - offset->y + origin->y;
    m->translate(_point->x, _point->y);
    if (isPixelPerfectRender(camera)) {
      // Only the final offset is rounded down to whole pixels; scale and rotation stay as they
      // are.
      m->tx = std::floor(m->tx);
      m->ty = std::floor(m->ty);
    }
    camera->drawPixels(_frontFrame.get(), nullptr, m, colorTransform.get(), blend, antialiasing, shader.get());
  }
}

// The "%" entry shows pct, the value units in one percent, and not how full the bar is.
std::string PxBar::toString() const {
  return PxStringUtil::getDebugString({LabelValuePair::weak("min", rt::Value(min)),
                                       LabelValuePair::weak("max", rt::Value(max)),
                                       LabelValuePair::weak("range", rt::Value(range)),
                                       LabelValuePair::weak("%", rt::Value(pct)),
                                       LabelValuePair::weak("px/%", rt::Value(pxPerPercent)),
                                       LabelValuePair::weak("value", rt::Value(_value))});
}

// Gives back pooled objects, disposes the bar's own bitmaps and drops references before the sprite
// itself goes. The null rectangle afterwards makes updateFilledBar return early, so a callback may
// destroy the bar in the middle of set_value.
void PxBar::destroy() {
  if (positionOffset) positionOffset->put();
  positionOffset = nullptr;
  if (PxG::renderBlit) {
    _emptyBarRect = nullptr;
    _zeroOffset = nullptr;
    if (_emptyBar) _emptyBar->dispose();
    if (_filledBar) _filledBar->dispose();
    _emptyBar = _filledBar = nullptr;
  } else {
    // Goes through the setter so that the graphic's use count is lowered and the clipped frame
    // destroyed.
    set_frontFrames(nullptr);
    if (_filledPxRect) _filledPxRect->put();
    _filledPxRect = nullptr;
  }
  _filledBarRect = nullptr;
  _filledBarPoint = nullptr;
  parent = rt::Value();
  emptyCallback = filledCallback = nullptr;
  // Clears the cached lookup together with the parent it was resolved for.
  _parentClass = nullptr;
  _parentField = nullptr;
  PxSprite::destroy();
}

}  // namespace pixie

using pixie::PxBar;

RT_REFLECT(PxBar, "pixie.ui.PxBar") {
  const rt::Value none;
  const rt::Value white(int32_t(0xFFFFFFFF));
  // min, max, barWidth and barHeight are plain fields: writing them does not refresh range, pct or
  // pxPerPercent, which setRange does.
  c.field("fixedPosition", &PxBar::fixedPosition)
      .field("pxPerPercent", &PxBar::pxPerPercent)
      .field("positionOffset", &PxBar::positionOffset)
      .field("killOnEmpty", &PxBar::killOnEmpty)
      .property("percent", &PxBar::get_percent, &PxBar::set_percent)
      .property("value", &PxBar::get_value, &PxBar::set_value)
      .field("min", &PxBar::min)
      .field("max", &PxBar::max)
      .field("range", &PxBar::range)
      .field("pct", &PxBar::pct)
      .property("numDivisions", &PxBar::numDivisions, nullptr, &PxBar::set_numDivisions)
      .field("parent", &PxBar::parent)
      .field("parentVariable", &PxBar::parentVariable)
      .field("barWidth", &PxBar::barWidth)
      .field("barHeight", &PxBar::barHeight)
      .property("frontFrames", &PxBar::get_frontFrames, &PxBar::set_frontFrames)
      .property("backFrames", &PxBar::get_backFrames, &PxBar::set_backFrames)
      .property("fillDirection", &PxBar::fillDirection, nullptr, &PxBar::set_fillDirection)
      .field("_fillHorizontal", &PxBar::_fillHorizontal)
      .field("_frontFrame", &PxBar::_frontFrame)
      .field("_filledPxRect", &PxBar::_filledPxRect)
      .field("_emptyBar", &PxBar::_emptyBar)
      .field("_emptyBarRect", &PxBar::_emptyBarRect)
      .field("_filledBar", &PxBar::_filledBar)
      .field("_zeroOffset", &PxBar::_zeroOffset)
      .field("_filledBarRect", &PxBar::_filledBarRect)
      .field("_filledBarPoint", &PxBar::_filledBarPoint)
      .field("_maxPercent", &PxBar::_maxPercent)
      .field("emptyCallback", &PxBar::emptyCallback)
      .field("filledCallback", &PxBar::filledCallback)
      .method("setRange", &PxBar::setRange)
      .method("setCallbacks", &PxBar::setCallbacks, {rt::Value(false)})
      .method("setParent", &PxBar::setParent, {rt::Value(false), rt::Value(0), rt::Value(0)})
      .method("trackParent", &PxBar::trackParent)
      .method("stopTrackingParent", &PxBar::stopTrackingParent)
      .method("updateValueFromParent", &PxBar::updateValueFromParent)
      .method("createFilledBar", &PxBar::createFilledBar, {rt::Value(false), white})
      .method("createColoredEmptyBar", &PxBar::createColoredEmptyBar, {rt::Value(false), white})
      .method("createColoredFilledBar", &PxBar::createColoredFilledBar, {rt::Value(false), white})
      .method("createGradientBar", &PxBar::createGradientBar, {rt::Value(1), rt::Value(180), rt::Value(false), white})
      .method("createGradientEmptyBar", &PxBar::createGradientEmptyBar,
              {rt::Value(1), rt::Value(180), rt::Value(false), white})
      .method("createGradientFilledBar", &PxBar::createGradientFilledBar,
              {rt::Value(1), rt::Value(180), rt::Value(false), white})
      .method("createImageBar", &PxBar::createImageBar,
              {none, none, rt::Value(int32_t(0xFF000000)), rt::Value(int32_t(0xFF00FF00))})
      .method("createImageEmptyBar", &PxBar::createImageEmptyBar, {none, rt::Value(int32_t(0xFF000000))})
      .method("createImageFilledBar", &PxBar::createImageFilledBar, {none, rt::Value(int32_t(0xFF00FF00))})
      .method("updateBar", &PxBar::updateBar)
      .method("updateEmptyBar", &PxBar::updateEmptyBar)
      .method("updateFilledBar", &PxBar::updateFilledBar)
      .method("toString", &PxBar::toString)
      // A script's size is held to a script's bitmap first: the bar is made of bitmaps of its size.
      .constructorWith<double, double, rt::Ref<rt::EnumValue>, int32_t, int32_t, rt::Value, std::string, double,
                       double, bool>(
          [](double x, double y, rt::Ref<rt::EnumValue> direction, int32_t width, int32_t height, rt::Value parent,
             std::string variable, double minValue, double maxValue, bool showBorder) {
            rt::ScriptAccount::capBitmap(width, height, "new PxBar");
            return rt::make<PxBar>(x, y, std::move(direction), width, height, std::move(parent), std::move(variable),
                                   minValue, maxValue, showBorder);
          },
          {rt::Value(0.0), rt::Value(0.0), none, rt::Value(100), rt::Value(10), none, rt::Value(""), rt::Value(0.0),
           rt::Value(100.0), rt::Value(false)});
}

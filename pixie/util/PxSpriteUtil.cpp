/*
 * Draws vector shapes into sprite bitmaps, runs alpha and colour effects on sprites, and positions
 * objects against the screen, a camera or one another. A shape function passes its path commands
 * to drawShape, which calls beginDraw, runs the commands and calls endDraw; that ends in
 * updateSpriteGraphic, where the canvas is drawn onto the target's pixels. The canvas is static
 * and is cleared at the start of a drawing, so one drawing must end before another begins. Fades
 * and flashes give a closure to a number tween and return at once, whereas tint, brightness, masks
 * and placement take effect within the call.
 */
#include "pixie/util/PxSpriteUtil.h"

#include <algorithm>
#include <cmath>

#include "pixie/PxCamera.h"
#include "pixie/PxSprite.h"
#include "pixie/effects/PxFlicker.h"
#include "pixie/math/PxBasePoint.h"
#include "pixie/math/PxRect.h"
#include "pixie/system/PxAssets.h"
#include "pixie/tweens/PxEase.h"
#include "pixie/tweens/PxTween.h"
#include "pixie/tweens/PxTweenManager.h"
#include "pixie/tweens/misc/NumTween.h"
#include "pixie/util/PxDirectionFlags.h"
#include "pixie/util/PxEngineState.h"
#include "prism/display/BitmapData.h"
#include "prism/display/BlendMode.h"
#include "prism/geom/ColorTransform.h"
#include "prism/geom/Matrix.h"
#include "prism/geom/Rectangle.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"

namespace pixie {

// Owner of the canvas. updateSpriteGraphic draws this sprite, while the path commands go to
// flashGfx, so the two must belong together.
rt::Ref<prism::Sprite> PxSpriteUtil::flashGfxSprite;
rt::Ref<prism::Graphics> PxSpriteUtil::flashGfx;

// Called at the start of the line style, begin, end and update steps, since a script may have
// emptied either field between two of them. When both are set it changes nothing, so a drawing in
// progress survives repeated calls.
void PxSpriteUtil::init() {
  // Scripts may write both by name, null included: an emptied one is made
  // again before the next drawing rather than drawn through.
  if (!flashGfxSprite) {
    flashGfxSprite = rt::make<prism::Sprite>();
    // Graphics kept from an earlier sprite would collect commands that the new sprite does not
    // show, so they are dropped here and fetched again below.
    flashGfx = nullptr;
  }
  if (!flashGfx) flashGfx = flashGfxSprite->get_graphics();
}

namespace {
// Turns a null pointer into a script-visible NullReference and otherwise passes the pointer
// through, so that it can be used inside an expression.
template <class T>
T* need(T* p) {
  if (!p) throw rt::NullReference();
  return p;
}
// Colours are packed as alpha, red, green, blue from the top byte down, while Graphics takes
// colour and alpha apart. 0x80FF0000 splits into 0xFF0000 here and 128 / 255, about 0.5, in
// alphaOf.
int32_t rgb(int32_t c) { return c & 0xFFFFFF; }
// The cast to unsigned comes first because a colour with alpha 0x80 or more is a negative int32_t.
double alphaOf(int32_t c) { return double((uint32_t(c) >> 24) & 0xFF) / 255.0; }
// Absent fields, values that are not objects and objects of another type give null alike, so a
// wrongly typed style entry is treated as if it were not set.
template <class T>
T* objectField(const rt::Record& r, const char* name) {
  const rt::Value* v = r.getPtr(name);
  return v && v->asObject() ? v->asObject()->as<T>() : nullptr;
}
// A style named by its text; absent, null or unknown: the renderer's default.
template <class E>
E styleField(const rt::Record& r, const char* name, std::optional<E> (*fromText)(std::string_view), E fallback) {
  const rt::Value* v = r.getPtr(name);
  return v && v->isString() ? fromText(v->asString()).value_or(fallback) : fallback;
}
}  // namespace

// Used by drawLine and drawCurve, which would show no stroke without a style. The caller's record
// is completed in place, and a record is made when there is none. Its colour default is opaque
// white, unlike the opaque black that setLineStyle falls back to for a record without a colour.
PxSpriteUtil::Style PxSpriteUtil::getDefaultLineStyle(Style lineStyle) {
  if (!lineStyle) lineStyle = rt::make<rt::Record>();
  if (!lineStyle->has("thickness")) lineStyle->set("thickness", rt::Value(1));
  if (!lineStyle->has("color")) lineStyle->set("color", rt::Value(int32_t(0xFFFFFFFF)));
  return lineStyle;
}

// Without a style it returns before touching the canvas, leaving the current line setting as it
// is. Thickness, pixelHinting and miterLimit defaults are stored in the record; the fallback
// colour and the three named styles are not.
void PxSpriteUtil::setLineStyle(Style lineStyle) {
  if (!lineStyle) return;
  init();
  // Read without storing the fallback, so a record that reaches this point without a colour still
  // has none afterwards.
  const int32_t color = lineStyle->has("color") ? lineStyle->get("color").toInt() : int32_t(0xFF000000);
  if (!lineStyle->has("thickness")) lineStyle->set("thickness", rt::Value(1));
  if (!lineStyle->has("pixelHinting")) lineStyle->set("pixelHinting", rt::Value(false));
  if (!lineStyle->has("miterLimit")) lineStyle->set("miterLimit", rt::Value(3));
  const Style& r = lineStyle;
  flashGfx->lineStyle(r->get("thickness").toFloat(), rgb(color), alphaOf(color), r->get("pixelHinting").toBool(),
                      styleField(*r, "scaleMode", prism::lineScaleModeFromString, prism::LineScaleMode::NORMAL),
                      styleField(*r, "capsStyle", prism::capsStyleFromString, prism::CapsStyle::ROUND),
                      styleField(*r, "jointStyle", prism::jointStyleFromString, prism::JointStyle::ROUND),
                      r->get("miterLimit").toFloat());
}

// Starts a drawing. Path commands issued before this call are lost, because the canvas is cleared
// first.
void PxSpriteUtil::beginDraw(int32_t fillColor, Style lineStyle) {
  init();
  // The previous shape is still on the shared canvas and would be drawn into the next sprite as
  // well.
  flashGfx->clear();
  if (lineStyle) setLineStyle(lineStyle);
  // Exactly 0 means no fill. A colour such as 0x00FFFFFF is not 0, so it does begin a fill, with
  // alpha 0.
  if (fillColor != 0) flashGfx->beginFill(rgb(fillColor), alphaOf(fillColor));
}

// The fill is closed before the canvas is drawn. Calling this twice after one beginDraw puts the
// same shape into two sprites, as nothing here clears the canvas.
PxSprite* PxSpriteUtil::endDraw(PxSprite* sprite, Style drawStyle) {
  init();
  flashGfx->endFill();
  return updateSpriteGraphic(sprite, drawStyle);
}

namespace {
// Every shape: a fresh start on the shared graphics with its fill and line
// style, its own commands, then one rasterisation into the sprite.
template <class Commands>
PxSprite* drawShape(PxSprite* sprite, int32_t fillColor, PxSpriteUtil::Style lineStyle,
                    PxSpriteUtil::Style drawStyle, Commands&& commands) {
  // The fill and line style have to be in place before the path is traced, so this precedes the
  // commands.
  PxSpriteUtil::beginDraw(fillColor, std::move(lineStyle));
  // Read after beginDraw, whose init may just have replaced the graphics. If a command throws,
  // endDraw is not reached and the sprite's pixels stay as they were.
  commands(*PxSpriteUtil::flashGfx);
  return PxSpriteUtil::endDraw(sprite, std::move(drawStyle));
}
}  // namespace

// Draws the canvas over what the sprite's bitmap already holds; the bitmap is not cleared, so
// successive shapes pile up. The draw style's matrix, colorTransform, blendMode, clipRect and
// smoothing are passed on to the bitmap's draw call, and a missing smoothing is stored in the
// record as false.
PxSprite* PxSpriteUtil::updateSpriteGraphic(PxSprite* sprite, Style drawStyle) {
  need(sprite);
  init();
  if (!drawStyle) drawStyle = rt::make<rt::Record>();
  if (!drawStyle->has("smoothing")) drawStyle->set("smoothing", rt::Value(false));
  // Stays empty for an absent or null blendMode, which leaves the choice of mode to draw.
  std::optional<prism::BlendMode> blend;
  if (const rt::Value* b = drawStyle->getPtr("blendMode"); b && !b->isNull())
    blend = rt::ValueTraits<prism::BlendMode>::from(*b);
  auto pixels = sprite->get_pixels();
  need(pixels.get());
  pixels->draw(flashGfxSprite, objectField<prism::Matrix>(*drawStyle, "matrix"),
               objectField<prism::ColorTransform>(*drawStyle, "colorTransform"), blend,
               objectField<prism::Rectangle>(*drawStyle, "clipRect"), drawStyle->get("smoothing").toBool());
  // The bitmap has changed underneath the sprite, so its frame has to be rebuilt before the shape
  // can show.
  sprite->dirty = true;
  return sprite;
}

PxSprite* PxSpriteUtil::drawLine(PxSprite* sprite, double startX, double startY, double endX, double endY,
                                 Style lineStyle, Style drawStyle) {
  // The fill colour 0 makes beginDraw skip the fill, leaving the stroke alone. The default line
  // style guarantees that there is a stroke.
  return drawShape(sprite, 0, getDefaultLineStyle(lineStyle), drawStyle, [&](prism::Graphics& g) {
    g.moveTo(startX, startY);
    g.lineTo(endX, endY);
  });
}

PxSprite* PxSpriteUtil::drawCurve(PxSprite* sprite, double startX, double startY, double controlX, double controlY,
                                  double anchorX, double anchorY, int32_t fillColor, Style lineStyle,
                                  Style drawStyle) {
  // With a fill colour other than 0, the area between the curve and the straight line from its end
  // back to its start is filled.
  return drawShape(sprite, fillColor, getDefaultLineStyle(lineStyle), drawStyle, [&](prism::Graphics& g) {
    g.moveTo(startX, startY);
    g.curveTo(controlX, controlY, anchorX, anchorY);
  });
}

PxSprite* PxSpriteUtil::drawRect(PxSprite* sprite, double x, double y, double width, double height,
                                 int32_t fillColor, Style lineStyle, Style drawStyle) {
  // Unlike drawLine, the line style is passed as given: without one the rectangle has a fill and
  // no outline.
  return drawShape(sprite, fillColor, lineStyle, drawStyle, [&](prism::Graphics& g) { g.drawRect(x, y, width, height); });
}

PxSprite* PxSpriteUtil::drawRoundRect(PxSprite* sprite, double x, double y, double width, double height,
                                      double ellipseWidth, double ellipseHeight, int32_t fillColor, Style lineStyle,
                                      Style drawStyle) {
  return drawShape(sprite, fillColor, lineStyle, drawStyle, [&](prism::Graphics& g) {
    g.drawRoundRect(x, y, width, height, ellipseWidth, ellipseHeight);
  });
}

// Draws a rectangle with a separate radius per corner. The position is normalised first, then the
// radii are limited, and the outline is traced last; the radius limit relies on width and height
// being no longer negative.
PxSprite* PxSpriteUtil::drawRoundRectComplex(PxSprite* sprite, double x, double y, double width, double height,
                                             double tl, double tr, double bl, double br, int32_t fillColor,
                                             Style lineStyle, Style drawStyle) {
  // A rectangle given from its far corner (a negative width or height) is
  // the same rectangle, its corners named as they are seen.
  if (width < 0) x += width, width = -width;
  // The same move vertically: y = 100 with height -40 becomes y = 60 with height 40, so b below is
  // again 100.
  if (height < 0) y += height, height = -height;
  // Each corner a quadratic arc of its own radius, no larger than half a side.
  const double lim = std::max(0.0, std::min(width, height) * 0.5);
  // Two corners on one side can then use up at most that whole side and their arcs cannot overlap.
  // For 40 x 20 the limit is 10, so a radius of 15 becomes 10 and a negative one becomes 0, a
  // square corner.
  tl = std::clamp(tl, 0.0, lim);
  tr = std::clamp(tr, 0.0, lim);
  bl = std::clamp(bl, 0.0, lim);
  br = std::clamp(br, 0.0, lim);
  const double r = x + width, b = y + height;
  return drawShape(sprite, fillColor, lineStyle, drawStyle, [&](prism::Graphics& g) {
    // Runs clockwise from the right end of the top-left arc and returns there. Each curve uses the
    // square corner as its control point, so with radius 0 the curve shrinks to that corner.
    g.moveTo(x + tl, y);
    g.lineTo(r - tr, y);
    g.curveTo(r, y, r, y + tr);
    g.lineTo(r, b - br);
    g.curveTo(r, b, r - br, b);
    g.lineTo(x + bl, b);
    g.curveTo(x, b, x, b - bl);
    g.lineTo(x, y + tl);
    g.curveTo(x, y, x + tl, y);
  });
}

// A value of -1 for x or y asks for the centre of the graphic on that axis, so -1 cannot serve as
// a real coordinate. Either axis can be centred by itself.
PxSprite* PxSpriteUtil::drawCircle(PxSprite* sprite, double x, double y, double radius, int32_t fillColor,
                                   Style lineStyle, Style drawStyle) {
  need(sprite);
  if (x == -1 || y == -1) {
    // The midpoint lies in the same space as the sprite's position, while drawing happens in
    // bitmap coordinates, hence the subtraction. For a sprite at x = 200 with its midpoint at 216,
    // the circle is centred on 16.
    PxPoint mid = sprite->getGraphicMidpoint();
    if (x == -1) x = mid->x - sprite->x;
    if (y == -1) y = mid->y - sprite->y;
    // The point comes from a pool and is returned once both coordinates have been read.
    mid->put();
  }
  // Any radius under 1, the default -1 included, becomes the largest that fits the frame: a 64 x
  // 32 frame gives 16.
  if (radius < 1) radius = std::min(sprite->frameWidth, sprite->frameHeight) * 0.5;
  return drawShape(sprite, fillColor, lineStyle, drawStyle, [&](prism::Graphics& g) { g.drawCircle(x, y, radius); });
}

PxSprite* PxSpriteUtil::drawEllipse(PxSprite* sprite, double x, double y, double width, double height,
                                    int32_t fillColor, Style lineStyle, Style drawStyle) {
  return drawShape(sprite, fillColor, lineStyle, drawStyle,
                   [&](prism::Graphics& g) { g.drawEllipse(x, y, width, height); });
}

// The one size serves as both height and base width. At (0, 0) with height 10 the apex is (5, 0)
// and the base runs from (10, 10) to (0, 10).
PxSprite* PxSpriteUtil::drawTriangle(PxSprite* sprite, double x, double y, double height, int32_t fillColor,
                                     Style lineStyle, Style drawStyle) {
  return drawShape(sprite, fillColor, lineStyle, drawStyle, [&](prism::Graphics& g) {
    g.moveTo(x + height * 0.5, y);
    g.lineTo(x + height, y + height);
    g.lineTo(x, y + height);
    // Goes back to the apex so that a line style strokes the left side too; the fill alone would
    // not need it.
    g.lineTo(x + height * 0.5, y);
  });
}

PxSprite* PxSpriteUtil::drawPolygon(PxSprite* sprite, rt::Ref<rt::Array> vertices, int32_t fillColor,
                                    Style lineStyle, Style drawStyle) {
  // Checked before drawShape, so a null list fails with the canvas and the sprite unchanged.
  need(vertices.get());
  // Move to the first vertex, a line to each further one, no closing line (the
  // fill closes the area by itself). The caller's list is only read, so it is
  // the same afterwards also when a vertex is not a point.
  auto vertex = [&](size_t i) {
    // A vertex that is not an object, or is an object of another type, reaches need as null and
    // throws. As this happens while the path is traced, the sprite has not been drawn into yet.
    const rt::Value& v = vertices->items[i];
    return need(v.asObject() ? v.asObject()->as<PxBasePoint>() : nullptr);
  };
  return drawShape(sprite, fillColor, lineStyle, drawStyle, [&](prism::Graphics& g) {
    // An empty list draws nothing but still rasterises the (empty) shape.
    if (vertices->items.empty()) return;
    g.moveTo(vertex(0)->x, vertex(0)->y);
    for (size_t i = 1; i < vertices->items.size(); ++i) g.lineTo(vertex(i)->x, vertex(i)->y);
  });
}

// Fills the whole bitmap directly, without the canvas. The fill colour includes its alpha byte,
// and 0 is passed on like any other colour here, unlike in the shape functions.
PxSprite* PxSpriteUtil::fill(PxSprite* sprite, int32_t fillColor) {
  need(sprite);
  auto pixels = sprite->get_pixels();
  need(pixels.get());
  pixels->fillRect(pixels->get_rect().get(), uint32_t(fillColor));
  // When the sprite shows this very bitmap as its frame, the fill is already in place; otherwise
  // the frame has to be rebuilt from the changed pixels.
  if (pixels != sprite->framePixels) sprite->dirty = true;
  return sprite;
}

// ---- effects ----

namespace {
// Anything that is not a PxObject becomes null; whether null is accepted is left to the caller.
PxObject* objectOf(const rt::Value& v) { return v.asObject() ? v.asObject()->as<PxObject>() : nullptr; }
// Halves go towards positive infinity: 127.5 gives 128 and -2.5 gives -2, where std::round would
// give -3.
double roundHalfUp(double v) { return std::floor(v + 0.5); }
// The mask also removes the sign bits that the shift brings in: 0xFF000000 shifted by 24 is -1,
// and masked 255.
int32_t channel(int32_t c, int shift) { return (c >> shift) & 0xFF; }

// Colour transform of a flash or tint of colour c at strength af (0..1): the
// sprite's own colours fade out as much as the colour's fade in.
void tintAt(PxSprite* sprite, int32_t c, double af) {
  // The alpha multiplier stays 1, so transparency is untouched. For colour 0xFF8000 at af = 0.5
  // the multipliers are 0.5 and the offsets 128, 64 and 0; at af = 0 the sprite keeps its own
  // colours.
  sprite->setColorTransform(1 - af, 1 - af, 1 - af, 1, roundHalfUp(channel(c, 16) * af),
                            roundHalfUp(channel(c, 8) * af), roundHalfUp(channel(c, 0) * af));
}

// Without a callback the tween receives a null value instead of an empty record.
rt::Value completionOptions(rt::Ref<rt::Function> onComplete) {
  if (!onComplete) return rt::Value();
  auto options = rt::make<rt::Record>();
  options->set("onComplete", rt::Value(onComplete));
  return rt::Value(options);
}

// Starts from the sprite's alpha at the time of the call and takes the full duration however short
// the way is: from 0.5 to 1 in two seconds changes half as fast as from 0 to 1.
void fadeTo(PxSprite* sprite, double to, double duration, rt::Ref<rt::Function> onComplete) {
  // The closure holds a counted reference, so the sprite outlives the caller's own pointer for as
  // long as the tween keeps the closure.
  rt::Ref<PxSprite> target(sprite);
  PxTween::num(sprite->alpha, to, duration, completionOptions(std::move(onComplete)),
               [target](double v) { PxSpriteUtil::alphaTween(target.get(), v); });
}

// Copies the alpha channel of `mask` into `into` over (0, 0, w, h), clipped to both.
void copyAlpha(prism::BitmapData& into, prism::BitmapData& mask, int32_t w, int32_t h) {
  // Limited to the smallest of the three sizes, since the loops index raw pixel arrays without
  // further checks. Pixels of the target outside this area keep their own alpha.
  w = std::min({w, into.get_width(), mask.get_width()});
  h = std::min({h, into.get_height(), mask.get_height()});
  auto& dst = into.pixels();
  auto& src = mask.pixels();
  // The bitmaps may differ in width, so each needs its own row stride.
  const size_t dw = size_t(into.get_width()), sw = size_t(mask.get_width());
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      uint32_t& d = dst[size_t(y) * dw + size_t(x)];
      // Keeps the target's colour bytes and takes the top byte from the mask. The mask's alpha
      // replaces the old one and is not multiplied with it.
      d = (d & 0x00FFFFFFu) | (src[size_t(y) * sw + size_t(x)] & 0xFF000000u);
    }
  // The pixels were written through the array itself, so the bitmap has to be told, once the loop
  // is done.
  into.markCpuChanged();
}
}  // namespace

rt::Ref<PxFlicker> PxSpriteUtil::flicker(const rt::Value& object, double duration, double interval,
                                         bool endVisibility, bool forceRestart, FlickerCallback completionCallback,
                                         FlickerCallback progressCallback) {
  // The new reference shares ownership of the object with the flicker call. A value that is not a
  // PxObject arrives there as a null reference.
  return PxFlicker::flicker(rt::Ref<PxBasic>(objectOf(object)), duration, interval, endVisibility, forceRestart,
                            std::move(completionCallback), std::move(progressCallback));
}

bool PxSpriteUtil::isFlickering(const rt::Value& object) { return PxFlicker::isFlickering(objectOf(object)); }

void PxSpriteUtil::stopFlickering(const rt::Value& object) { PxFlicker::stopFlickering(objectOf(object)); }

PxSprite* PxSpriteUtil::fadeIn(PxSprite* sprite, double duration, std::optional<bool> resetAlpha,
                               rt::Ref<rt::Function> onComplete) {
  need(sprite);
  // Must come before fadeTo, which reads the current alpha as its starting point. Without the
  // reset the fade goes on from whatever alpha the sprite has.
  if (resetAlpha.value_or(false)) sprite->set_alpha(0);
  fadeTo(sprite, 1, duration, std::move(onComplete));
  return sprite;
}

PxSprite* PxSpriteUtil::fadeOut(PxSprite* sprite, double duration, rt::Ref<rt::Function> onComplete) {
  need(sprite);
  fadeTo(sprite, 0, duration, std::move(onComplete));
  return sprite;
}

// The per-step setter of both fades. It goes through set_alpha instead of writing the field, so
// whatever the setter does happens at each step.
void PxSpriteUtil::alphaTween(PxSprite* sprite, double value) { need(sprite)->set_alpha(value); }

// Covers the sprite with a colour whose strength follows the intensity function. The alpha byte of
// the colour is the peak strength: 0x80FF0000 starts as a red flash of 128 / 255 under the default
// function and ends with the sprite's own colours.
PxSprite* PxSpriteUtil::flashTint(PxSprite* sprite, int32_t color, double duration,
                                  std::function<double(double)> intensityFunction, std::function<void()> onComplete) {
  need(sprite);
  const double baseAlpha = channel(color, 24) / 255.0;
  if (!intensityFunction) intensityFunction = [](double t) { return 1 - PxEase::circIn(t); };
  rt::Ref<rt::Function> done;
  // Adapts the plain callback to the form the tween options take: the arguments are dropped and a
  // null value is returned.
  if (onComplete) done = rt::fn([onComplete](rt::Args) {
    onComplete();
    return rt::Value();
  });
  rt::Ref<PxSprite> target(sprite);
  // A copy that the closure changes as its own state, which is why the lambda is mutable.
  // baseAlpha was taken beforehand, so rewriting the alpha byte here does not weaken later steps.
  int32_t flashColor = color;
  PxTween::num(0, 1, duration, completionOptions(done), [=](double t) mutable {
    // The caller's function may leave 0..1. Clamping keeps the result within a byte and the
    // conversion to uint32_t below well defined.
    const double a = std::clamp(roundHalfUp(baseAlpha * intensityFunction(t) * 255), 0.0, 255.0);
    flashColor = int32_t((uint32_t(flashColor) & 0x00FFFFFFu) | (uint32_t(a) << 24));
    tintAt(target.get(), flashColor, a / 255);
  });
  return sprite;
}

void PxSpriteUtil::setBrightness(PxSprite* sprite, double brightness) {
  const double m = 1 - std::abs(brightness), o = roundHalfUp(std::max(0.0, brightness * 255));
  need(sprite)->setColorTransform(m, m, m, 1, o, o, o);
}

// The tint's alpha byte is its strength: 0xFF replaces the sprite's colours outright and 0x00
// leaves them as they are.
void PxSpriteUtil::setTint(PxSprite* sprite, int32_t tint) { tintAt(need(sprite), tint, channel(tint, 24) / 255.0); }

// Both bitmaps are resolved before the output is touched, so a failed lookup changes nothing. The
// result has the size of the source; where the mask is smaller, the pixels beyond it keep the
// source's alpha.
rt::Ref<PxSprite> PxSpriteUtil::alphaMask(rt::Ref<PxSprite> output, const rt::Value& source, const rt::Value& mask) {
  need(output.get());
  auto data = PxAssets::resolveBitmapData(source);
  auto maskData = PxAssets::resolveBitmapData(mask);
  if (!data || !maskData) return nullptr;
  // Written into a copy because the resolved bitmap may be in use elsewhere, for example under an
  // asset key.
  auto clone = data->clone();
  copyAlpha(*clone, *maskData, clone->get_width(), clone->get_height());
  output->set_pixels(clone);
  return output;
}

PxSprite* PxSpriteUtil::alphaMaskPxSprite(PxSprite* sprite, PxSprite* mask, PxSprite* output) {
  // Brings the sprite's frame up to date before its bitmap is read. The mask sprite gets no such
  // redraw.
  need(sprite)->drawFrame(true);
  auto pixels = sprite->get_pixels();
  auto maskPixels = need(mask)->get_pixels();
  need(pixels.get());
  need(maskPixels.get());
  // Working on a copy leaves the sprite's own bitmap as it is, and lets output be the same object
  // as sprite or mask.
  auto clone = pixels->clone();
  // The sprite's hitbox size, not its frame size, bounds the copy; a size
  // past what an int holds covers the whole bitmap, one not a number none of it.
  auto side = [](double v) { return v > 0 ? (v < INT32_MAX ? int32_t(v) : INT32_MAX) : 0; };
  copyAlpha(*clone, *maskPixels, side(sprite->get_width()), side(sprite->get_height()));
  need(output)->set_pixels(clone);
  return output;
}

// ---- placement ----

PxSprite* PxSpriteUtil::screenWrap(PxSprite* sprite, bool left, bool right, bool top, bool bottom) {
  // The axes are tested independently, so a sprite off a corner can move on both. With a frame 32
  // wide the left test fires from x = -16 downwards.
  need(sprite);
  // Off on the left or top once the centre has crossed, on the right or bottom
  // once the top-left corner has.
  if (left && sprite->x + sprite->frameWidth * 0.5 <= 0) sprite->x = engineState::width();
  else if (right && sprite->x >= engineState::width()) sprite->x = 0;
  // The vertical counterpart: a frame 20 high leaves by the top from y = -10 downwards and is
  // placed at the screen's height.
  if (top && sprite->y + sprite->frameHeight * 0.5 <= 0) sprite->y = engineState::height();
  else if (bottom && sprite->y >= engineState::height()) sprite->y = 0;
  return sprite;
}

// Clamps the sprite's frame into a rectangle. A maximum of 0 or less stands for the screen size,
// so an area that ends at 0 or below cannot be given.
PxSprite* PxSpriteUtil::bound(PxSprite* sprite, double minX, double maxX, double minY, double maxY) {
  need(sprite);
  if (maxX <= 0) maxX = engineState::width();
  if (maxY <= 0) maxY = engineState::height();
  // The limit applies to the top-left corner, so the frame size is taken off: a 640 wide area and
  // a 32 wide frame let x reach 608.
  maxX -= sprite->frameWidth;
  maxY -= sprite->frameHeight;
  // The maximum is applied last and wins if the sprite is larger than the area: from 0 to 20 with
  // a 32 wide frame, x becomes -12.
  sprite->x = std::min(std::max(sprite->x, minX), maxX);
  sprite->y = std::min(std::max(sprite->y, minY), maxY);
  return sprite;
}

namespace {
// Screen bounds of a sprite on a camera and the offset from them to its
// position in world space; both pooled, given back by release().
struct CameraPlacement {
  // A plain pointer that is not owned; the placement lives only within one call.
  PxCamera* camera;
  rt::Ref<PxRect> r;
  PxPoint offset;
  // A null camera selects the engine's current one, and without that either, nothing has been
  // taken from the pools when it throws.
  CameraPlacement(PxSprite* sprite, PxCamera* cam) : camera(cam ? cam : engineState::camera()) {
    if (!camera) throw rt::NullReference();
    r = sprite->getScreenBounds(PxRect::get().get(), camera);
    // Rearranged, sprite x = screen x + scroll + offset, which is the sum the callers use to reach
    // a wanted screen edge. With the sprite at 110, scroll 100 and bounds at 5 the offset is 5; to
    // bring the left edge to 20, x becomes 20 + 100 + 5 = 125.
    offset = PxPoint::get(sprite->x - r->x - camera->scroll->x, sprite->y - r->y - camera->scroll->y);
  }
  // No destructor does this, so the callers call it once, after their last use of the bounds and
  // the offset.
  void release() {
    r->put();
    offset->put();
  }
};
}  // namespace

// Keeps the sprite's screen bounds inside the camera view less its margins, on the edges chosen by
// the flags. The bounds are measured once at the start and not updated as the position changes.
PxSprite* PxSpriteUtil::cameraBound(PxSprite* sprite, PxCamera* camera, int32_t edges) {
  need(sprite);
  CameraPlacement p(sprite, camera);
  PxCamera& c = *p.camera;
  const PxRect& r = *p.r;
  // If the sprite sticks out on both sides, the left edge decides. On the right, a 640 wide view
  // without margin and bounds 50 wide at 600 end at 650, so the left edge moves to screen x = 590.
  if ((edges & PxDirectionFlags::LEFT) && c.viewMarginX > r.x)
    sprite->x = c.scroll->x + c.viewMarginX + p.offset->x;
  else if ((edges & PxDirectionFlags::RIGHT) && r.x + r.width > c.width - c.viewMarginX)
    sprite->x = c.width - c.viewMarginX + c.scroll->x + p.offset->x - r.width;
  // The same for the vertical axis, with the upper edge taking precedence over the lower one.
  if ((edges & PxDirectionFlags::UP) && c.viewMarginY > r.y)
    sprite->y = c.scroll->y + c.viewMarginY + p.offset->y;
  else if ((edges & PxDirectionFlags::DOWN) && r.y + r.height > c.height - c.viewMarginY)
    sprite->y = c.height - c.viewMarginY + c.scroll->y + p.offset->y - r.height;
  p.release();
  return sprite;
}

// Moves a sprite that has completely left the view to just outside the opposite edge, from where
// it can travel back in. Wrapping is per axis and depends on the flag of the edge that was left.
PxSprite* PxSpriteUtil::cameraWrap(PxSprite* sprite, PxCamera* camera, int32_t edges) {
  need(sprite);
  CameraPlacement p(sprite, camera);
  PxCamera& c = *p.camera;
  const PxRect& r = *p.r;
  // The comparisons are strict: a sprite put exactly against the outside of an edge does not count
  // as beyond it, which would otherwise send it straight back.
  if ((edges & PxDirectionFlags::LEFT) && r.x + r.width < c.viewMarginX)
    sprite->x = c.width - c.viewMarginX + c.scroll->x + p.offset->x;
  else if ((edges & PxDirectionFlags::RIGHT) && r.x > c.width - c.viewMarginX)
    sprite->x = c.scroll->x + c.viewMarginX + p.offset->x - r.width;
  // Works as above with heights: leaving by the top puts the upper bound on the lower view edge,
  // leaving by the bottom puts the lower bound on the upper one.
  if ((edges & PxDirectionFlags::UP) && r.y + r.height < c.viewMarginY)
    sprite->y = c.height - c.viewMarginY + c.scroll->y + p.offset->y;
  else if ((edges & PxDirectionFlags::DOWN) && r.y > c.height - c.viewMarginY)
    sprite->y = c.scroll->y + c.viewMarginY + p.offset->y - r.height;
  p.release();
  return sprite;
}

// Lines objects up from a start position. An axis without a spacing is not arranged: its start
// value is ignored and the objects keep their coordinates there. With startX 10, spacing 5 and
// widths of 20 the x positions are 10, 35, 60 when measured from bounds, and 10, 15, 20 otherwise.
void PxSpriteUtil::space(rt::Ref<rt::Array> objects, double startX, double startY,
                         std::optional<double> horizontalSpacing, std::optional<double> verticalSpacing,
                         bool spaceFromBounds, SpaceCallback callback) {
  need(objects.get());
  const size_t n = objects->size();
  // An element that is not a PxObject throws when its turn comes, after the earlier ones have been
  // placed.
  auto at = [&](size_t i) { return need(objectOf(objects->items.at(i))); };
  // Fetched unconditionally, so the list needs at least one object.
  PxObject* first = at(0);
  double runX = horizontalSpacing ? startX : first->x, runY = verticalSpacing ? startY : first->y;
  // Stays 0 when bounds are not counted, which reduces the step to the spacing alone.
  double prevW = horizontalSpacing && spaceFromBounds ? first->get_width() : 0;
  double prevH = verticalSpacing && spaceFromBounds ? first->get_height() : 0;
  auto place = [&](PxObject* o, double x, double y) {
    // With a callback nothing is moved here: it receives the target position and can, for
    // instance, start a tween towards it.
    if (callback) {
      callback(rt::Ref<PxObject>(o), x, y);
    } else {
      o->x = x;
      o->y = y;
    }
  };
  place(first, runX, runY);
  for (size_t i = 1; i < n; ++i) {
    PxObject* o = at(i);
    double x = o->x, y = o->y;
    // Built on the running position and not on the previous object's x, so the layout holds even
    // if a callback has not moved that object yet.
    if (horizontalSpacing) x = runX = runX + prevW + *horizontalSpacing;
    if (verticalSpacing) y = runY = runY + prevH + *verticalSpacing;
    place(o, x, y);
    // Read after place, so a size changed by the callback counts for the next object. Both sizes
    // are refreshed, but each is used only if its axis has a spacing.
    if (spaceFromBounds) {
      prevW = o->get_width();
      prevH = o->get_height();
    }
  }
}

// Registers the members for scripts. The values in braces are the defaults of the last parameters;
// a function pointer carries no default arguments, so a default changed in the class declaration
// has to be changed here as well.
RT_STATIC_REFLECT(PxSpriteUtil, "pixie.util.PxSpriteUtil") {
  using rt::Value;
  const Value none, white(int32_t(0xFFFFFFFF)), z(0), m1(-1.0);
  // Creates the canvas up front, so that a script reading the two fields before any drawing finds
  // them filled.
  PxSpriteUtil::init();
  c.staticField("flashGfxSprite", &PxSpriteUtil::flashGfxSprite)
      .staticField("flashGfx", &PxSpriteUtil::flashGfx)
      .staticMethod("getDefaultLineStyle", &PxSpriteUtil::getDefaultLineStyle, {none})
      .staticMethod("setLineStyle", &PxSpriteUtil::setLineStyle)
      .staticMethod("beginDraw", &PxSpriteUtil::beginDraw, {none})
      .staticMethod("endDraw", &PxSpriteUtil::endDraw, {none})
      .staticMethod("updateSpriteGraphic", &PxSpriteUtil::updateSpriteGraphic, {none})
      .staticMethod("drawLine", &PxSpriteUtil::drawLine, {none, none})
      .staticMethod("drawCurve", &PxSpriteUtil::drawCurve, {z, none, none})
      .staticMethod("drawRect", &PxSpriteUtil::drawRect, {white, none, none})
      .staticMethod("drawRoundRect", &PxSpriteUtil::drawRoundRect, {white, none, none})
      .staticMethod("drawRoundRectComplex", &PxSpriteUtil::drawRoundRectComplex, {white, none, none})
      .staticMethod("drawCircle", &PxSpriteUtil::drawCircle, {m1, m1, m1, white, none, none})
      .staticMethod("drawEllipse", &PxSpriteUtil::drawEllipse, {white, none, none})
      .staticMethod("drawTriangle", &PxSpriteUtil::drawTriangle, {white, none, none})
      .staticMethod("drawPolygon", &PxSpriteUtil::drawPolygon, {white, none, none})
      .staticMethod("fill", &PxSpriteUtil::fill)
      .staticMethod("flicker", &PxSpriteUtil::flicker, {Value(1.0), Value(0.04), Value(true), Value(true), none, none})
      .staticMethod("isFlickering", &PxSpriteUtil::isFlickering)
      .staticMethod("stopFlickering", &PxSpriteUtil::stopFlickering)
      .staticMethod("fadeIn", &PxSpriteUtil::fadeIn, {Value(1.0), none, none})
      .staticMethod("fadeOut", &PxSpriteUtil::fadeOut, {Value(1.0), none})
      .staticMethod("alphaTween", &PxSpriteUtil::alphaTween)
      .staticMethod("flashTint", &PxSpriteUtil::flashTint, {white, Value(0.5), none, none})
      .staticMethod("setBrightness", &PxSpriteUtil::setBrightness)
      .staticMethod("setTint", &PxSpriteUtil::setTint)
      .staticMethod("alphaMask", &PxSpriteUtil::alphaMask)
      .staticMethod("alphaMaskPxSprite", &PxSpriteUtil::alphaMaskPxSprite)
      .staticMethod("screenWrap", &PxSpriteUtil::screenWrap, {Value(true), Value(true), Value(true), Value(true)})
      .staticMethod("bound", &PxSpriteUtil::bound, {Value(0.0), Value(0.0), Value(0.0), Value(0.0)})
      .staticMethod("cameraBound", &PxSpriteUtil::cameraBound, {none, Value(0x1111)})
      .staticMethod("cameraWrap", &PxSpriteUtil::cameraWrap, {none, Value(0x1111)})
      .staticMethod("space", &PxSpriteUtil::space, {none, none, Value(false), none});
}

}  // namespace pixie

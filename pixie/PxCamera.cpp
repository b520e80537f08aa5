/*
 * Drives one view of the game: it keeps a scroll position that may trail a target, maps size and
 * zoom onto nested display objects, takes draw calls and plays flash, fade and shake. PxG picks
 * the drawing route: the blit route paints at once into a pixel buffer, while the tile route
 * gathers quads and triangles into linked batches that render() walks later. update() follows the
 * target, then clamps the scroll, advances the effects, places the sprite and shakes it last.
 * Batches are recycled through two static lists shared by the cameras, and clearDrawStack()
 * returns them there before a new frame is collected.
 */
#include "pixie/PxCamera.h"

#include <algorithm>
#include <cmath>

#include "pixie/PxG.h"
#include "pixie/PxObject.h"
#include "pixie/PxSprite.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/PxGraphicCache.h"
#include "pixie/graphics/frames/PxFrame.h"
#include "pixie/graphics/tile/PxDrawQuadsItem.h"
#include "pixie/graphics/tile/PxDrawTrianglesItem.h"
#include "pixie/math/PxMath.h"
#include "pixie/math/PxRandom.h"
#include "pixie/system/frontEnds/BitmapFrontEnd.h"
#include "pixie/system/frontEnds/CameraFrontEnd.h"
#include "pixie/system/scaleModes/BaseScaleMode.h"
#include "pixie/util/PxColorTransformUtil.h"
#include "prism/display/Bitmap.h"
#include "prism/display/BitmapData.h"
#include "prism/display/Graphics.h"
#include "prism/filters/BitmapFilter.h"
#include "prism/geom/ColorTransform.h"
#include "runtime/ClassBuilder.h"
#include "runtime/EmbedVisitor.h"
#include "runtime/Exception.h"
#include "runtime/NonNullFields.h"

namespace pixie {

// Built on the first call and kept from then on. The function-local static means that code running
// during static initialisation can ask for a style without depending on the order of translation
// units.
rt::EnumInfo& PxCameraFollowStyle::info() {
  static rt::EnumInfo* e = [] {
    // byIndex() finds a style by its position in this list, so the order has to agree with the
    // _INDEX constants that follow() switches on.
    auto* i = new rt::EnumInfo("pixie.PxCameraFollowStyle", {{"LOCKON", 0},
                                                             {"PLATFORMER", 0},
                                                             {"TOPDOWN", 0},
                                                             {"TOPDOWN_TIGHT", 0},
                                                             {"SCREEN_BY_SCREEN", 0},
                                                             {"NO_DEAD_ZONE", 0}});
    i->pin();
    rt::registry::addEnum(*i);
    return i;
  }();
  return *e;
}

// The index is a position in the list above, 0 to 5; the caller must keep to that range.
const rt::Ref<rt::EnumValue>& PxCameraFollowStyle::byIndex(int32_t index) { return info().ctors[size_t(index)].instance; }

double PxCamera::defaultZoom = 1.0;
rt::Ref<rt::Array> PxCamera::_defaultCameras = rt::make<rt::Array>();
// Spare batches, chained through nextTyped. A batch handed back by one camera may be taken up by
// another.
rt::Ref<PxDrawBaseItem> PxCamera::_storageTilesHead;
rt::Ref<PxDrawBaseItem> PxCamera::_storageTrianglesHead;

namespace {
// True while the shared batch storage exists. At the program's exit the
// storage may go before the last cameras (held by other static lists); a
// camera destroyed after that lets its batches go instead of handing them back.
bool drawStorageAlive = false;
// Defined after the two storage heads on purpose: statics of one translation unit are destroyed in
// reverse order, so the flag turns false before the heads go. The flag is a plain bool and can
// still be read after that.
struct DrawStorageLife {
  DrawStorageLife() { drawStorageAlive = true; }
  ~DrawStorageLife() { drawStorageAlive = false; }
} drawStorageLife;
}  // namespace
// Scratch for the blit route of drawTriangles(), shared by the cameras. Its contents mean nothing
// once that call has returned.
rt::Ref<prism::FloatVector> PxCamera::drawVertices = rt::make<prism::FloatVector>();
rt::Ref<prism::Sprite> PxCamera::trianglesSprite = rt::make<prism::Sprite>();
PxPoint PxCamera::renderPoint;
rt::Ref<PxRect> PxCamera::renderRect;

namespace {
// Gives one colour byte as 0 to 1. For 0xFF8000 and a shift of 8 the byte is 0x80, so the result
// is 128 / 255, about 0.502.
double channelFraction(int32_t color, int shift) { return double((uint32_t(color) >> shift) & 0xFF) / 255.0; }
// A camera without a style is treated as LOCKON.
int32_t followStyleIndex(const rt::EnumValue* style) { return style ? style->index : PxCameraFollowStyle::LOCKON_INDEX; }
// The largest followLerp, which is also a per-update factor in updateFollow(): 1 at 60 updates a
// second, 0.5 at 120, 2 at 30. The floor of 1 keeps a framerate of zero from dividing by zero.
double lerpCap() { return 60.0 / double(std::max(1, PxG::get_updateFramerate())); }
}  // namespace

// Without a scale mode the view is shown unscaled, so a camera can be built before one is set.
double PxCamera::scaleModeX() const { return PxG::scaleMode ? PxG::scaleMode->scaleX : 1.0; }
double PxCamera::scaleModeY() const { return PxG::scaleMode ? PxG::scaleMode->scaleY : 1.0; }

PxCamera::PxCamera(double X, double Y, int32_t Width, int32_t Height, double Zoom)
    : targetOffset(PxPoint::get()),
      followLerp(lerpCap()),
      scroll(PxPoint::get()),
      flashSprite(rt::make<prism::Sprite>()),
      followLead(PxPoint::get()),
      _flashRect(rt::make<prism::Rectangle>()),
      _flashPoint(rt::make<prism::Point>()),
      _flashOffset(PxPoint::get()),
      _scrollTarget(PxPoint::get()),
      _point(PxPoint::get()),
      _scrollRect(rt::make<prism::Sprite>()),
      _bounds(PxRect::get()),
      _helperPoint(rt::make<prism::Point>()) {
  // Both matrices are members of the camera and not separate allocations. visitEmbedded() lists
  // the same two, so another embedded member has to be added in both places.
  embed(_blitMatrix);
  embed(_helperMatrix);
  // The first camera takes the shared scratch objects from their pools; later cameras find them in
  // place.
  if (!renderPoint) {
    renderPoint = PxPoint::get();
    renderPoint.ref()->pin();
    renderRect = PxRect::get();
  }
  set_x(X);
  set_y(Y);
  // A size below 1 stands for the game's own size. The size setters can dispatch cameraResized
  // while canvas and buffer do not exist yet, so a listener must not count on either.
  set_width(Width < 1 ? PxG::width : Width);
  set_height(Height < 1 ? PxG::height : Height);
  _flashRect->x = 0;
  _flashRect->y = 0;
  _flashRect->width = width;
  _flashRect->height = height;
  flashSprite->addChild(_scrollRect);
  // updateScrollRect() does nothing until a scroll rectangle exists, so the size setters above
  // left the sprite alone. This empty one lets the later calls take effect.
  _scrollRect->set_scrollRect(rt::make<prism::Rectangle>());
  pixelPerfectRender = PxG::renderBlit;
  if (PxG::renderBlit) {
    buffer = rt::make<prism::BitmapData>(width, height, true, 0);
    showBufferOnScreen();
    // The bitmap shows the very buffer that is drawn into, so blitted pixels need no further copy
    // to appear.
    _flashBitmap = rt::make<prism::Bitmap>(buffer);
    _scrollRect->addChild(_flashBitmap);
    _fill = rt::make<prism::BitmapData>(width, height, true, 0);
  } else {
    canvas = rt::make<prism::Sprite>();
    _scrollRect->addChild(canvas);
  }
  // Has to come after the canvas or bitmap is made, because set_color() tints that object and only
  // stores the value when there is none.
  set_color(int32_t(0xFFFFFFFF));
  // Fixed before set_zoom(), since the margins measure scale against initialZoom. A 640 wide
  // camera made with zoom 2 gets 0.5 * 640 * (2 - 2) / 2 = 0, so a new camera hides nothing at its
  // edges.
  initialZoom = Zoom == 0 ? defaultZoom : Zoom;
  set_zoom(Zoom);
  updateScrollRect();
  // The offset worked out by the size setters used an earlier initialZoom. It is redone here, and
  // before the sprite position that is derived from it.
  updateFlashOffset();
  updateFlashSpritePosition();
  updateInternalSpritePositions();
  // The camera list may not exist yet when a camera is made; opaque black then serves as
  // background.
  bgColor = PxG::cameras ? PxG::cameras->get_bgColor() : int32_t(0xFF000000);
}

// Batches in use point at each other both ways; handing them back to the shared storage breaks
// those cycles, so a camera dropped without destroy() does not keep its last frame's batches.
void PxCamera::visitEmbedded(rt::EmbedVisitor& v) {
  PxBasic::visitEmbedded(v);
  v.member(_blitMatrix);
  v.member(_helperMatrix);
}

PxCamera::~PxCamera() {
  if (drawStorageAlive) {
    clearDrawStack();
    return;
  }
  // Each batch drops its links, which breaks the cycles between them.
  for (rt::Ref<PxDrawBaseItem> item : {rt::Ref<PxDrawBaseItem>(_headTiles), rt::Ref<PxDrawBaseItem>(_headTriangles)})
    while (item) {
      // The successor is taken first, because reset() clears the link this walk depends on.
      rt::Ref<PxDrawBaseItem> nextItem = item->nextTyped;
      item->reset();
      item = nextItem;
    }
}

// ---- size, zoom and display layers ----

void PxCamera::dispatchResized() {
  if (!PxG::cameras) return;
  // The constructor sets the first size: the listeners' handles must not free it.
  rt::Borrow keep(*this);
  PxG::cameras->cameraResized.dispatch(rt::Ref<PxCamera>(this));
}

void PxCamera::setSize(int32_t w, int32_t h) {
  set_width(w);
  set_height(h);
}

// Unchanged values and values below 1 are ignored, yet the argument is returned either way, so
// read width for the real size. The new offset moves flashSprite only at the next
// updateFlashSpritePosition(), and the blit buffer keeps its old size until checkResize().
int32_t PxCamera::set_width(int32_t value) {
  if (value != width && value >= 1) {
    width = value;
    calcMarginX();
    updateFlashOffset();
    updateScrollRect();
    updateInternalSpritePositions();
    dispatchResized();
  }
  return value;
}

int32_t PxCamera::set_height(int32_t value) {
  if (value != height && value >= 1) {
    height = value;
    calcMarginY();
    updateFlashOffset();
    updateScrollRect();
    updateInternalSpritePositions();
    dispatchResized();
  }
  return value;
}

double PxCamera::set_zoom(double value) {
  // Zero asks for the default zoom. A stored zoom of zero would make bindScrollPos() divide by it.
  zoom = value == 0 ? defaultZoom : value;
  setScale(zoom, zoom);
  return zoom;
}

// Leaves zoom as it is. Margins and display objects go by scaleX and scaleY, while bindScrollPos()
// and the transform methods go by zoom, so the two agree only when the scale was set through
// set_zoom().
void PxCamera::setScale(double sx, double sy) {
  scaleX = sx;
  scaleY = sy;
  totalScaleX = scaleX * scaleModeX();
  totalScaleY = scaleY * scaleModeY();
  if (PxG::renderBlit) {
    updateBlitMatrix();
    if (_flashBitmap) {
      // When the blit matrix is in use the buffer's contents are already shrunk, so the bitmap
      // stays at initialZoom. Otherwise the buffer holds unscaled pixels and the bitmap does the
      // enlarging: with initialZoom 1, scale 0.5 shows it at 1 and scale 2 at 2, times the scale
      // mode.
      _flashBitmap->scaleX = _useBlitMatrix ? initialZoom * scaleModeX() : totalScaleX;
      _flashBitmap->scaleY = _useBlitMatrix ? initialZoom * scaleModeY() : totalScaleY;
    }
  }
  calcMarginX();
  calcMarginY();
  updateScrollRect();
  updateInternalSpritePositions();
  dispatchResized();
}

void PxCamera::setPosition(double X, double Y) {
  set_x(X);
  set_y(Y);
}

double PxCamera::set_x(double value) {
  x = value;
  updateFlashSpritePosition();
  return value;
}

double PxCamera::set_y(double value) {
  y = value;
  updateFlashSpritePosition();
  return value;
}

// Passing the present scale again is not idle: setScale() multiplies it by the scale mode's
// factors, which may have changed with the window.
void PxCamera::onResize() {
  updateFlashOffset();
  setScale(scaleX, scaleY);
}

void PxCamera::checkResize() {
  if (!PxG::renderBlit || !buffer) return;
  if (buffer->get_width() != width || buffer->get_height() != height) {
    // Held before showBufferOnScreen() gives the screen sprite new pixels; afterwards the old
    // graphic could no longer be reached from here.
    rt::Ref<PxGraphic> old = screen ? screen->graphic : nullptr;
    buffer = rt::make<prism::BitmapData>(width, height, true, 0);
    showBufferOnScreen();
    if (_flashBitmap) _flashBitmap->bitmapData = buffer;
    // fill() paints through this rectangle, so it has to follow the buffer's size.
    _flashRect->width = width;
    _flashRect->height = height;
    if (_fill) _fill->dispose();
    _fill = rt::make<prism::BitmapData>(width, height, true, 0);
    // The old buffer's graphic goes once nothing else shows it.
    if (old) {
      if (PxG::bitmap) PxG::bitmap->removeIfNoUse(old);
      else PxGraphicCache::removeIfNoUse(old);
    }
  }
  // Runs even when the buffer already fits, so the matrix picks up the present margins and scale.
  updateBlitMatrix();
}

// The blit renderer's canvas sprite shows the buffer from its top-left corner.
void PxCamera::showBufferOnScreen() {
  if (!screen) screen = rt::make<PxSprite>();
  screen->set_pixels(buffer);
  screen->origin->set(0, 0);
}

// The margin is the strip hidden at each side, in unzoomed pixels. With width 640 and initialZoom
// 1, scale 2 gives 160, so 160 to 480 is visible; scale 0.5 gives -320, so the view reaches from
// -320 to 960. A scale of zero yields no margin instead of a division by zero.
void PxCamera::calcMarginX() { viewMarginX = scaleX == 0 ? 0 : 0.5 * width * (scaleX - initialZoom) / scaleX; }
void PxCamera::calcMarginY() { viewMarginY = scaleY == 0 ? 0 : 0.5 * height * (scaleY - initialZoom) / scaleY; }

// Half the displayed size, which puts flashSprite's origin at the middle of the view.
// updateScrollRect() shifts the contents back by the same half, so rotation turns about the
// centre.
void PxCamera::updateFlashOffset() {
  if (!_flashOffset) return;
  _flashOffset->set(width * 0.5 * scaleModeX() * initialZoom, height * 0.5 * scaleModeY() * initialZoom);
}

// Sets the position afresh from x and y, which also wipes out any displacement left by
// updateShake(). With x 10, scale factor 2, width 640 and initialZoom 1 the sprite lands at 20 +
// 640 = 660.
void PxCamera::updateFlashSpritePosition() {
  if (!flashSprite || !_flashOffset) return;
  flashSprite->x = scaleModeX() * x + _flashOffset->x;
  flashSprite->y = scaleModeY() * y + _flashOffset->y;
}

// The clip uses initialZoom and not the current scale: zooming enlarges what lies inside the
// window, never the window itself.
void PxCamera::updateScrollRect() {
  if (!_scrollRect || !_scrollRect->scrollRectRef()) return;
  double w = initialZoom * width * scaleModeX(), h = initialZoom * height * scaleModeY();
  // The display object copies the rectangle: one on the stack serves (a zoom
  // may change every frame).
  prism::Rectangle view(0, 0, w, h);
  // The rectangle lives on the stack, so it is lent for the time a counted handle points at it;
  // the handle must not free it.
  rt::Borrow lent(view);
  _scrollRect->set_scrollRect(rt::Ref<prism::Rectangle>(&view));
  _scrollRect->x = -0.5 * w;
  _scrollRect->y = -0.5 * h;
}

void PxCamera::updateInternalSpritePositions() {
  if (PxG::renderTile) {
    if (!canvas) return;
    // Shifts the canvas so that zooming keeps the centre still. With width 640, initialZoom 1,
    // scale 2 and no scale mode, x becomes -320, and canvas pixel 320 lands at 320 * 2 - 320 =
    // 320, where it was before.
    canvas->x = -0.5 * width * (scaleX - initialZoom) * scaleModeX();
    canvas->y = -0.5 * height * (scaleY - initialZoom) * scaleModeY();
    canvas->scaleX = totalScaleX;
    canvas->scaleY = totalScaleY;
  } else if (_flashBitmap) {
    _flashBitmap->x = 0;
    _flashBitmap->y = 0;
  }
}

// ---- view ----

rt::Ref<PxRect> PxCamera::getViewMarginRect(PxRect* rect) {
  rt::Ref<PxRect> r = rect ? rt::Ref<PxRect>(rect) : PxRect::get();
  r->set(viewMarginX, viewMarginY, get_viewWidth(), get_viewHeight());
  return r;
}

// Tests a box of w by h at the point, in view coordinates, so the caller has to subtract the
// scroll first. The comparisons are strict: a box that only touches an edge is out, as with x -16
// and w 16 against a margin of 0.
bool PxCamera::containsPoint(PxBasePoint* point, double w, double h) {
  pxNeed(point);
  bool in = viewMarginX < point->x + w && point->x < width - viewMarginX && viewMarginY < point->y + h &&
            point->y < height - viewMarginY;
  // Comes after the comparison because a weak point goes back to its pool here. The caller must
  // not use such a point again.
  point->putWeak();
  return in;
}

// Changes the rect in place into buffer coordinates. The tile route needs none of this, since the
// canvas itself carries offset and scale. While the blit matrix is off, the buffer holds unscaled
// pixels and the shift alone is enough.
PxRect* PxCamera::transformRect(PxRect* rect) {
  if (PxG::renderBlit && rect) {
    rect->x -= viewMarginX;
    rect->y -= viewMarginY;
    if (_useBlitMatrix) {
      rect->x *= zoom;
      rect->y *= zoom;
      rect->width *= zoom;
      rect->height *= zoom;
    }
  }
  return rect;
}

PxBasePoint* PxCamera::transformPoint(PxBasePoint* point) {
  if (PxG::renderBlit && point) {
    point->subtract(viewMarginX, viewMarginY);
    if (_useBlitMatrix) point->scale(zoom);
  }
  return point;
}

// A vector has no position, so unlike transformPoint() this leaves out the margin shift and only
// scales.
PxBasePoint* PxCamera::transformVector(PxBasePoint* vector) {
  if (PxG::renderBlit && _useBlitMatrix && vector) vector->scale(zoom);
  return vector;
}

// Gives an object outside the canvas the scale and centring shift that
// updateInternalSpritePositions() gives the canvas, plus the scroll in screen pixels. It works on
// the object's current values, so a second call on the same object adds up.
rt::Ref<prism::DisplayObject> PxCamera::transformObject(rt::Ref<prism::DisplayObject> object) {
  if (!object) return object;
  object->scaleX *= totalScaleX;
  object->scaleY *= totalScaleY;
  object->x -= scroll->x * totalScaleX;
  object->y -= scroll->y * totalScaleY;
  object->x -= 0.5 * width * (scaleX - initialZoom) * scaleModeX();
  object->y -= 0.5 * height * (scaleY - initialZoom) * scaleModeY();
  return object;
}

// Takes over bounds, target and dead zone; style, lerp and lead stay as they are. Setting the
// bounds clamps this camera's scroll at once. If the other camera has no target, this one's dead
// zone is left untouched.
PxCamera* PxCamera::copyFrom(PxCamera* camera) {
  pxNeed(camera);
  setScrollBounds(camera->minScrollX, camera->maxScrollX, camera->minScrollY, camera->maxScrollY);
  target = camera->target;
  if (target) {
    if (!camera->deadzone) {
      if (deadzone) deadzone->put();
      deadzone = nullptr;
    } else {
      // The values are copied into a rect of this camera's own, because each camera puts its dead
      // zone back into the pool by itself.
      if (!deadzone) deadzone = PxRect::get();
      deadzone->copyFrom(camera->deadzone.get());
    }
  }
  return this;
}

// ---- display properties ----

bool PxCamera::set_antialiasing(bool value) {
  antialiasing = value;
  if (PxG::renderBlit && _flashBitmap) _flashBitmap->smoothing = value;
  return value;
}

bool PxCamera::set_visible(bool value) {
  if (flashSprite) flashSprite->visible = value;
  return PxBasic::set_visible(value);
}

// destroy() clears scroll, so a destroyed camera cannot be set to exist again.
bool PxCamera::set_exists(bool value) { return PxBasic::set_exists(value && scroll); }

// Tints the whole view through the colour multipliers. The alpha byte is stored with color but
// does not affect the display; set_alpha() does that.
int32_t PxCamera::set_color(int32_t value) {
  color = value;
  prism::DisplayObject* target = PxG::renderTile ? static_cast<prism::DisplayObject*>(canvas.get())
                                                 : static_cast<prism::DisplayObject*>(_flashBitmap.get());
  if (!target) return value;
  // Starting from the present transform keeps its alpha and offsets; only the three colour
  // multipliers are replaced.
  rt::Ref<prism::ColorTransform> ct = target->get_colorTransform();
  ct->redMultiplier = channelFraction(value, 16);
  ct->greenMultiplier = channelFraction(value, 8);
  ct->blueMultiplier = channelFraction(value, 0);
  target->set_colorTransform(ct);
  return value;
}

double PxCamera::set_alpha(double value) {
  alpha = PxMath::bound(value, 0.0, 1.0);
  prism::DisplayObject* target = PxG::renderTile ? static_cast<prism::DisplayObject*>(canvas.get())
                                                 : static_cast<prism::DisplayObject*>(_flashBitmap.get());
  if (target) target->alpha = std::clamp(value, 0.0, 1.0);
  return value;
}

double PxCamera::set_angle(double value) {
  angle = value;
  if (flashSprite) flashSprite->rotation = value;
  return value;
}

rt::Ref<PxCamera> PxCamera::get_camera() { rt::raise("don't reference camera.camera"); }
rt::Ref<PxCamera> PxCamera::set_camera(rt::Ref<PxCamera>) {
  rt::raise("don't reference camera.camera");
}
rt::Ref<rt::Array> PxCamera::get_cameras() { rt::raise("don't reference camera.cameras"); }
rt::Ref<rt::Array> PxCamera::set_cameras(rt::Ref<rt::Array>) {
  rt::raise("don't reference camera.cameras");
}

// ---- follow and scroll bounds ----

void PxCamera::follow(rt::Ref<PxObject> Target, rt::Ref<rt::EnumValue> Style, std::optional<double> Lerp) {
  if (!Style) Style = PxCameraFollowStyle::LOCKON();
  // Without a lerp the cap is used, which makes updateFollow() jump straight to its goal.
  double lerp = Lerp.value_or(lerpCap());
  style = Style;
  target = Target;
  set_followLerp(lerp);
  // The old position has to go, or the first step of the lead would count the distance between the
  // former and the new target as movement.
  if (_lastTargetPosition) _lastTargetPosition->put();
  _lastTargetPosition = nullptr;
  if (deadzone) deadzone->put();
  deadzone = nullptr;
  const double w = width, h = height;
  switch (followStyleIndex(style.get())) {
    case PxCameraFollowStyle::LOCKON_INDEX: {
      double tw = 0, th = 0;
      if (target) {
        tw = target->get_width();
        th = target->get_height();
      }
      // The zone has the target's own size and sits a quarter of its height above the middle. A 32
      // by 32 target in a 640 by 480 view gets x 304, y 224 - 8 = 216.
      deadzone = PxRect::get((w - tw) / 2, (h - th) / 2 - th * 0.25, tw, th);
      break;
    }
    case PxCameraFollowStyle::PLATFORMER_INDEX: {
      // A narrow, tall zone, so small jumps do not move the view. In 640 by 480 it is 80 by 160 at
      // x 280, y 160 - 40 = 120.
      double dw = w / 8, dh = h / 3;
      deadzone = PxRect::get((w - dw) / 2, (h - dh) / 2 - dh * 0.25, dw, dh);
      break;
    }
    case PxCameraFollowStyle::TOPDOWN_INDEX: {
      // A centred square with a quarter of the longer side: 160 at (240, 160) in a 640 by 480
      // view. The tight style below takes an eighth, 80 at (280, 200).
      double s = std::max(w, h) / 4;
      deadzone = PxRect::get((w - s) / 2, (h - s) / 2, s, s);
      break;
    }
    case PxCameraFollowStyle::TOPDOWN_TIGHT_INDEX: {
      double s = std::max(w, h) / 8;
      deadzone = PxRect::get((w - s) / 2, (h - s) / 2, s, s);
      break;
    }
    case PxCameraFollowStyle::SCREEN_BY_SCREEN_INDEX:
      // For this style updateScrollTarget() never reads the rectangle's values; it only has to
      // exist, since a null dead zone means centring on the target.
      deadzone = PxRect::get(0, 0, w, h);
      break;
    // NO_DEAD_ZONE ends here with deadzone still null, so the target's midpoint is kept in the
    // centre.
    default:
      break;
  }
}

double PxCamera::set_followLerp(double value) { return followLerp = PxMath::bound(value, 0.0, lerpCap()); }

// Refreshes the goal and moves the scroll by a share of the gap. With followLerp 0.1 and a gap of
// 100 the step is 10 at 60 updates a second and 5 at 120, where updates come twice as often. At
// the cap or above, the scroll takes the goal's place directly.
void PxCamera::updateFollow() {
  if (!target) return;
  updateScrollTarget();
  const double r = lerpCap();
  if (followLerp >= r) {
    scroll->copyFrom(_scrollTarget);
  } else {
    scroll->x += (_scrollTarget->x - scroll->x) * followLerp * r;
    scroll->y += (_scrollTarget->y - scroll->y) * followLerp * r;
  }
}

// Works out where the scroll ought to be without touching scroll itself. _scrollTarget lasts
// between calls: with a dead zone it is only pushed as far as needed, and without one it is set
// outright.
void PxCamera::updateScrollTarget() {
  if (!target) return;
  if (!deadzone) {
    PxPoint mid = target->getMidpoint(_point);
    mid->addPoint(targetOffset);
    _scrollTarget->set(mid->x - width * 0.5, mid->y - height * 0.5);
  } else {
    const double tx = target->x + targetOffset->x, ty = target->y + targetOffset->y;
    const double tw = target->get_width(), th = target->get_height();
    if (followStyleIndex(style.get()) == PxCameraFollowStyle::SCREEN_BY_SCREEN_INDEX) {
      // Turns a whole page once the target has left the view completely: with a view from 0 to
      // 640, a target whose left edge reaches 640 moves the goal on by 640.
      if (tx >= get_viewRight()) _scrollTarget->x += get_viewWidth();
      else if (tx + tw < get_viewX()) _scrollTarget->x -= get_viewWidth();
      if (ty >= get_viewBottom()) _scrollTarget->y += get_viewHeight();
      else if (ty + th < get_viewY()) _scrollTarget->y -= get_viewHeight();
      // Clamped here as well as in updateScroll(), so the goal cannot pile up pages beyond the
      // bounds while the target stays outside.
      bindScrollPos(_scrollTarget);
    } else {
      // Each pair of tests pushes the goal just enough to keep the target's box in the zone. With
      // zone x 304, zone and target width 32, target x 500 and goal 0, the first edge is 196 and
      // does nothing; the second is 532 - 304 - 32 = 196 and raises the goal to 196.
      const PxRect& dz = *deadzone;
      double edge = tx - dz.x;
      if (_scrollTarget->x > edge) _scrollTarget->x = edge;
      edge = tx + tw - dz.x - dz.width;
      if (_scrollTarget->x < edge) _scrollTarget->x = edge;
      edge = ty - dz.y;
      if (_scrollTarget->y > edge) _scrollTarget->y = edge;
      edge = ty + th - dz.y - dz.height;
      if (_scrollTarget->y < edge) _scrollTarget->y = edge;
    }
    // Adds the movement since the last call, scaled by followLead, so the view runs ahead. The
    // first call stores the current position and so adds nothing. Only sprites followed with a
    // dead zone get a lead.
    if (target->as<PxSprite>()) {
      if (!_lastTargetPosition) _lastTargetPosition = PxPoint::get(target->x, target->y);
      _scrollTarget->x += (target->x - _lastTargetPosition->x) * followLead->x;
      _scrollTarget->y += (target->y - _lastTargetPosition->y) * followLead->y;
      _lastTargetPosition->set(target->x, target->y);
    }
  }
}

// updateFollow() may cover only part of the way, but it does refresh _scrollTarget; the copy then
// closes the gap. The bounds are applied at the next updateScroll().
void PxCamera::snapToTarget() {
  if (!target) return;
  updateFollow();
  scroll->copyFrom(_scrollTarget);
}

// Puts the point in the middle: (500, 300) in a 640 by 480 view gives scroll (180, 60). The bounds
// are not applied here.
void PxCamera::focusOn(PxBasePoint* point) {
  pxNeed(point);
  scroll->set(point->x - width * 0.5, point->y - height * 0.5);
  point->putWeak();
}

void PxCamera::updateScroll() { bindScrollPos(scroll); }

// Clamps the point in place and returns it; a bound that is not set leaves its side open. The
// maximum is tested after the minimum and therefore wins when the area is smaller than the view:
// with bounds 0 to 400, width 640 and zoom 1, x ends at -240.
PxBasePoint* PxCamera::bindScrollPos(PxBasePoint* p) {
  pxNeed(p);
  const double z = zoom;
  // The part hidden by zoom may lie outside the bounds. Width 640 at zoom 2 gives 160, so with
  // minimum 0 the scroll may go down to -160, where the visible edge is exactly 0.
  const double mx = (z - 1) * width / (2 * z), my = (z - 1) * height / (2 * z);
  if (minScrollX && p->x < *minScrollX - mx) p->x = *minScrollX - mx;
  if (maxScrollX && p->x > *maxScrollX + mx - width) p->x = *maxScrollX + mx - width;
  if (minScrollY && p->y < *minScrollY - my) p->y = *minScrollY - my;
  if (maxScrollY && p->y > *maxScrollY + my - height) p->y = *maxScrollY + my - height;
  return p;
}

// Takes effect at once on the present scroll, without waiting for the next update.
void PxCamera::setScrollBounds(std::optional<double> minX, std::optional<double> maxX, std::optional<double> minY,
                               std::optional<double> maxY) {
  minScrollX = minX;
  maxScrollX = maxX;
  minScrollY = minY;
  maxScrollY = maxY;
  updateScroll();
}

void PxCamera::setScrollBoundsRect(double X, double Y, double W, double H, bool updateWorld) {
  if (updateWorld && PxG::worldBounds) PxG::worldBounds->set(X, Y, W, H);
  setScrollBounds(X, X + W, Y, Y + H);
}

// ---- effects and the per-update step ----

void PxCamera::flash(int32_t Color, double Duration, Callback OnComplete, bool Force) {
  if (!Force && _fxFlashAlpha > 0) return;
  _fxFlashColor = Color;
  // updateFlash() divides by the duration. A tiny positive one avoids a division by zero and ends
  // the flash at the next update of ordinary length.
  if (Duration <= 0) Duration = 0.000001;
  _fxFlashDuration = Duration;
  _fxFlashComplete = std::move(OnComplete);
  _fxFlashAlpha = 1;
}

// The duration is the running flag here, not the alpha, because a finished fade-out keeps alpha 1
// and goes on covering the view until another fade or stopFX().
void PxCamera::fade(int32_t Color, double Duration, bool FadeIn, Callback OnComplete, bool Force) {
  if (_fxFadeDuration > 0 && !Force) return;
  _fxFadeColor = Color;
  if (Duration <= 0) Duration = 0.000001;
  _fxFadeIn = FadeIn;
  _fxFadeDuration = Duration;
  _fxFadeComplete = std::move(OnComplete);
  // Starts a hair inside the range, so steps that add up to the full duration reach the end: four
  // updates of 0.25 s take a one second fade-out to 1.000001, which is then cut to 1.
  _fxFadeAlpha = _fxFadeIn ? 0.999999 : 0.000001;
}

// Axes holds flags that updateShake() reads: 0x01 moves sideways, 0x10 up and down, and the
// default 0x11 does both. With a duration of zero or less nothing runs and OnComplete is not
// called.
void PxCamera::shake(double Intensity, double Duration, Callback OnComplete, bool Force, std::optional<int32_t> Axes) {
  int32_t axes = Axes.value_or(0x11);
  if (!Force && _fxShakeDuration > 0) return;
  _fxShakeIntensity = Intensity;
  _fxShakeDuration = Duration;
  _fxShakeComplete = std::move(OnComplete);
  _fxShakeAxes = axes;
}

// Ends the effects without calling their completion callbacks. The sprite is placed again because
// a shake may have left it displaced.
void PxCamera::stopFX() {
  _fxFlashAlpha = 0;
  _fxFadeAlpha = 0;
  _fxFadeDuration = 0;
  _fxShakeDuration = 0;
  updateFlashSpritePosition();
}

void PxCamera::update(double elapsed) {
  if (target) updateFollow();
  updateAfterFollow(elapsed);
}

void PxCamera::updateAfterFollow(double elapsed) {
  updateScroll();
  updateFlash(elapsed);
  updateFade(elapsed);
  // A completion callback in the two calls above may have destroyed the camera, which clears
  // flashSprite; hence the test here and in the steps that follow.
  if (flashSprite) {
    static const std::vector<rt::Ref<prism::BitmapFilter>> none;
    if (filtersEnabled && filters) {
      std::vector<rt::Ref<prism::BitmapFilter>> list;
      for (const rt::Value& v : filters->items)
        if (auto* f = v.objectAs<prism::BitmapFilter>()) list.emplace_back(f);
      // The list is handed over only when it differs from the one in place, so an unchanged set of
      // filters is not assigned again on each update.
      if (flashSprite->filterList() != list) flashSprite->setFilters(std::move(list));
    } else if (!flashSprite->filterList().empty()) {
      flashSprite->setFilters(none);
    }
  }
  // The order matters: this restores the unshaken position, and the shake then adds a fresh
  // displacement, so offsets do not add up from update to update.
  updateFlashSpritePosition();
  updateShake(elapsed);
}

void PxCamera::updateFlash(double elapsed) {
  if (_fxFlashAlpha > 0) {
    _fxFlashAlpha -= elapsed / _fxFlashDuration;
    if (_fxFlashAlpha <= 0 && _fxFlashComplete) {
      // Runs a copy, because the callback may start another flash and thereby replace
      // _fxFlashComplete while it is still executing.
      Callback done = _fxFlashComplete;
      done();
    }
  }
}

// A duration of zero means no fade is running; the alpha then stays as the last fade left it.
// Fading in lowers the overlay from 1 to 0, fading out raises it.
void PxCamera::updateFade(double elapsed) {
  if (_fxFadeDuration == 0) return;
  if (_fxFadeIn) {
    _fxFadeAlpha -= elapsed / _fxFadeDuration;
    if (_fxFadeAlpha <= 0) {
      _fxFadeAlpha = 0;
      completeFade();
    }
  } else {
    _fxFadeAlpha += elapsed / _fxFadeDuration;
    if (_fxFadeAlpha >= 1) {
      _fxFadeAlpha = 1;
      completeFade();
    }
  }
}

void PxCamera::completeFade() {
  // Cleared before the callback, so the callback can start the next fade without Force and its
  // duration is not wiped afterwards.
  _fxFadeDuration = 0;
  if (_fxFadeComplete) {
    Callback done = _fxFadeComplete;
    done();
  }
}

void PxCamera::updateShake(double elapsed) {
  if (_fxShakeDuration <= 0) return;
  _fxShakeDuration -= elapsed;
  // No displacement is added on the last step, so the view rests at the position
  // updateFlashSpritePosition() has just set.
  if (_fxShakeDuration <= 0) {
    if (_fxShakeComplete) {
      Callback done = _fxShakeComplete;
      done();
    }
    return;
  }
  const bool pixelPerfect = pixelPerfectShake.value_or(pixelPerfectRender);
  if (_fxShakeAxes & 0x01) {
    // Intensity is a share of the view's size: 0.05 on a width of 640 moves the sprite by up to 32
    // pixels either way, before zoom and scale mode.
    double d = PxG::random->float_(-1, 1) * _fxShakeIntensity * width;
    // Rounds to the nearest whole pixel, with halves going up: 2.5 becomes 3 and -2.5 becomes -2.
    if (pixelPerfect) d = std::floor(d + 0.5);
    if (flashSprite) flashSprite->x += d * zoom * scaleModeX();
  }
  if (_fxShakeAxes & 0x10) {
    double d = PxG::random->float_(-1, 1) * _fxShakeIntensity * height;
    if (pixelPerfect) d = std::floor(d + 0.5);
    if (flashSprite) flashSprite->y += d * zoom * scaleModeY();
  }
}

// ---- draw stack ----

void PxCamera::linkItem(PxDrawBaseItem* item, bool tiles) {
  if (tiles) {
    item->nextTyped = _headTiles;
    _headTiles = static_cast<PxDrawQuadsItem*>(item);
  } else {
    item->nextTyped = _headTriangles;
    _headTriangles = static_cast<PxDrawTrianglesItem*>(item);
  }
  if (!_headOfDrawStack) _headOfDrawStack = item;
  if (_currentDrawItem) _currentDrawItem->next = item;
  _currentDrawItem = item;
}

namespace {

// The camera's open quad batch when it takes quads of this kind, else null.
inline PxDrawQuadsItem* openQuadBatch(const PxCamera& cam, const PxGraphic* graphic, bool colored,
                                      bool hasColorOffsets, const std::optional<prism::BlendMode>& blend, bool smooth,
                                      const PxGraphicsShader* shader) {
  // Only the last item on the draw stack may grow. If triangles came after the newest quad batch,
  // adding to that batch would draw the new quads beneath them. When the last item is of type
  // TILES, _headTiles is that item.
  const PxDrawBaseItem* current = cam._currentDrawItem.get();
  if (!current || current->type != PxDrawItemType::TILES) return nullptr;
  PxDrawQuadsItem* h = cam._headTiles.get();
  if (h && h->graphics.get() == graphic && h->colored == colored && h->hasColorOffsets == hasColorOffsets &&
      h->blending == PxDrawBaseItem::blendToInt(blend) && h->blend == blend && h->antialiasing == smooth &&
      h->shader.get() == shader)
    return h;
  return nullptr;
}

}  // namespace

// Returns the open batch if it fits, else starts one. The camera's chains own the batch; the
// pointer is good until clearDrawStack() resets it and puts it in storage.
PxDrawQuadsItem* PxCamera::startQuadBatch(PxGraphic* graphic, bool colored, bool hasColorOffsets,
                                          std::optional<prism::BlendMode> blend, bool smooth,
                                          PxGraphicsShader* shader) {
  if (PxDrawQuadsItem* h = openQuadBatch(*this, graphic, colored, hasColorOffsets, blend, smooth, shader)) return h;
  const int32_t blendInt = PxDrawBaseItem::blendToInt(blend);
  rt::Ref<PxDrawQuadsItem> item;
  if (_storageTilesHead) {
    item = rt::Ref<PxDrawQuadsItem>(static_cast<PxDrawQuadsItem*>(_storageTilesHead.get()));
    // Read before reset() drops the link, or the rest of the storage chain would be lost.
    rt::Ref<PxDrawBaseItem> newHead = item->nextTyped;
    item->reset();
    _storageTilesHead = newHead;
  } else {
    item = rt::make<PxDrawQuadsItem>();
  }
  item->graphics = graphic;
  item->antialiasing = smooth;
  item->colored = colored;
  item->hasColorOffsets = hasColorOffsets;
  item->blending = blendInt;
  item->blend = blend;
  item->shader = shader;
  linkItem(item.get(), true);
  return item.get();
}

// Fills the storage up to count and not by count: with 3 spare batches and count 10 it adds 7, and
// a second call adds none.
void PxCamera::reserveQuadBatches(int32_t count) {
  int32_t held = 0;
  for (PxDrawBaseItem* i = _storageTilesHead.get(); i && held < count; i = i->nextTyped.get()) ++held;
  for (; held < count; ++held) {
    auto item = rt::make<PxDrawQuadsItem>();
    appendColorData(item->colorMultipliers, item->colorOffsets, nullptr, 0);
    item->nextTyped = _storageTilesHead;
    _storageTilesHead = item;
  }
}

PxDrawTrianglesItem* PxCamera::startTrianglesBatch(PxGraphic* graphic, bool smoothing, bool isColored,
                                                   std::optional<prism::BlendMode> blend,
                                                   std::optional<bool> hasColorOffsets, PxGraphicsShader* shader) {
  const int32_t blendInt = PxDrawBaseItem::blendToInt(blend);
  if (_currentDrawItem && _currentDrawItem->type == PxDrawItemType::TRIANGLES) {
    PxDrawTrianglesItem* t = _headTriangles.get();
    // The open batch takes more triangles only if each property matches. If hasColorOffsets is not
    // given the test fails, so such a call always gets a new batch.
    if (t && t->graphics.get() == graphic && t->antialiasing == smoothing && t->colored == isColored &&
        t->blending == blendInt && hasColorOffsets && t->hasColorOffsets == *hasColorOffsets && t->blend == blend &&
        t->shader.get() == shader)
      return t;
  }
  return getNewDrawTrianglesItem(graphic, smoothing, isColored, blend, hasColorOffsets, shader);
}

// Starts a new batch even if the open one would fit; startTrianglesBatch() is the call that tries
// to share. A missing hasColorOffsets is stored as false.
PxDrawTrianglesItem* PxCamera::getNewDrawTrianglesItem(PxGraphic* graphic, bool smoothing, bool isColored,
                                                       std::optional<prism::BlendMode> blend,
                                                       std::optional<bool> hasColorOffsets,
                                                       PxGraphicsShader* shader) {
  const int32_t blendInt = PxDrawBaseItem::blendToInt(blend);
  rt::Ref<PxDrawTrianglesItem> item;
  if (_storageTrianglesHead) {
    item = rt::Ref<PxDrawTrianglesItem>(static_cast<PxDrawTrianglesItem*>(_storageTrianglesHead.get()));
    rt::Ref<PxDrawBaseItem> newHead = item->nextTyped;
    item->reset();
    _storageTrianglesHead = newHead;
  } else {
    item = rt::make<PxDrawTrianglesItem>();
  }
  item->graphics = graphic;
  item->antialiasing = smoothing;
  item->colored = isColored;
  item->blending = blendInt;
  item->blend = blend;
  item->hasColorOffsets = hasColorOffsets.value_or(false);
  item->shader = shader;
  linkItem(item.get(), false);
  return item.get();
}

// Hands the batches of both kinds back to the shared storage and leaves the draw stack empty.
// Pointers returned earlier by the batch methods must not be used after this.
void PxCamera::clearDrawStack() {
  rt::Ref<PxDrawBaseItem> item = _headTiles;
  while (item) {
    rt::Ref<PxDrawBaseItem> nextItem = item->nextTyped;
    item->reset();
    // Linked only after reset(), which would have cleared it. A chain of B then A ends up in
    // storage as A then B.
    item->nextTyped = _storageTilesHead;
    _storageTilesHead = item;
    item = nextItem;
  }
  item = _headTriangles;
  while (item) {
    rt::Ref<PxDrawBaseItem> nextItem = item->nextTyped;
    item->reset();
    item->nextTyped = _storageTrianglesHead;
    _storageTrianglesHead = item;
    item = nextItem;
  }
  _currentDrawItem = nullptr;
  _headOfDrawStack = nullptr;
  _headTiles = nullptr;
  _headTriangles = nullptr;
}

void PxCamera::render() {
  // Items are reset (and their `next` dropped) only by the next
  // clearDrawStack, so the walk sees the whole chain.
  for (PxDrawBaseItem* item = _headOfDrawStack.get(); item; item = item->next.get()) item->render(this);
}

void PxCamera::drawPixels(PxFrame* frame, prism::BitmapData* pixels, PxMatrix* matrix,
                          prism::ColorTransform* transform, std::optional<prism::BlendMode> blend, bool smoothing,
                          PxGraphicsShader* shader) {
  // Here the pixels are drawn at once and nothing is queued; transform and shader play no part on
  // this route.
  if (PxG::renderBlit) {
    if (!pixels || !buffer || !matrix) return;
    // Works on a copy, so the caller's matrix keeps its values for the next camera.
    _helperMatrix.copyFrom(matrix);
    if (_useBlitMatrix) {
      _helperMatrix.concat(&_blitMatrix);
      buffer->draw(rt::Ref<rt::Object>(pixels), &_helperMatrix, nullptr, std::nullopt, nullptr,
                   smoothing || antialiasing);
    } else {
      // The bitmap does the enlarging when the blit matrix is off, so here the view's corner only
      // has to move to the buffer's corner.
      _helperMatrix.translate(-viewMarginX, -viewMarginY);
      buffer->draw(rt::Ref<rt::Object>(pixels), &_helperMatrix, nullptr, blend, nullptr, smoothing || antialiasing);
    }
    return;
  }
  if (!frame || !frame->parent || !frame->frame || !matrix) return;
  const PxRect& r = *frame->frame;
  drawQuadValues(frame->parent.get(), {r.x, r.y, r.width, r.height},
                 {matrix->a, matrix->b, matrix->c, matrix->d, matrix->tx, matrix->ty}, quadColorsOf(transform), blend,
                 smoothing, shader);
}

void PxCamera::drawQuadValues(PxGraphic* graphic, const std::array<double, 4>& rect,
                              const std::array<double, 6>& matrix, const std::array<double, 8>& colors,
                              std::optional<prism::BlendMode> blend, bool smoothing, PxGraphicsShader* shader) {
  if (!graphic) return;
  // As PxColorTransformUtil judges a transform (the identity's values for none).
  const bool isColored = colors[0] != 1 || colors[1] != 1 || colors[2] != 1;
  const bool hasColorOffsets = colors[4] != 0 || colors[5] != 0 || colors[6] != 0 || colors[7] != 0;
  // A run of sprites of one sheet goes on in the open batch without the call that would start one.
  PxDrawQuadsItem* batch = openQuadBatch(*this, graphic, isColored, hasColorOffsets, blend, smoothing, shader);
  if (!batch) batch = startQuadBatch(graphic, isColored, hasColorOffsets, blend, smoothing, shader);
  batch->addQuadValues(rect, matrix, colors);
}

void PxCamera::copyPixels(PxFrame* frame, prism::BitmapData* pixels, prism::Rectangle* sourceRect,
                          prism::Point* destPoint, prism::ColorTransform* transform,
                          std::optional<prism::BlendMode> blend, bool smoothing, PxGraphicsShader* shader) {
  if (!destPoint) return;
  if (PxG::renderBlit) {
    if (!buffer) return;
    if (pixels) {
      if (_useBlitMatrix) {
        _helperMatrix.identity();
        // The destination is applied first and the blit matrix after it, so shift and zoom act on
        // the final position too.
        _helperMatrix.translate(destPoint->x, destPoint->y);
        _helperMatrix.concat(&_blitMatrix);
        buffer->draw(rt::Ref<rt::Object>(pixels), &_helperMatrix, nullptr, std::nullopt, nullptr,
                     smoothing || antialiasing);
      } else {
        // The margin is cut to whole pixels before the copy: 12.7 becomes 12 and -12.7 becomes
        // -12.
        _helperPoint->x = destPoint->x - std::trunc(viewMarginX);
        _helperPoint->y = destPoint->y - std::trunc(viewMarginY);
        buffer->copyPixels(pixels, sourceRect, _helperPoint.get(), nullptr, nullptr, true);
      }
    } else if (frame) {
      frame->paint(buffer, destPoint, true);
    }
    return;
  }
  if (!frame || !frame->parent) return;
  _helperMatrix.identity();
  // A quad is placed by a matrix, so the frame's offset, which paint() is not given separately
  // above, has to be added to the destination here.
  _helperMatrix.translate(destPoint->x + frame->offset->x, destPoint->y + frame->offset->y);
  const bool isColored = transform && PxColorTransformUtil::hasRGBMultipliers(transform);
  const bool hasColorOffsets = transform && PxColorTransformUtil::hasRGBAOffsets(transform);
  PxDrawQuadsItem* batch = startQuadBatch(frame->parent.get(), isColored, hasColorOffsets, blend, smoothing, shader);
  batch->addQuad(frame, &_helperMatrix, transform);
}

void PxCamera::drawTriangles(PxGraphic* graphic, prism::FloatVector* vertices, prism::IntVector* indices,
                             prism::FloatVector* uvtData, prism::IntVector* colors, PxBasePoint* position,
                             std::optional<prism::BlendMode> blend, bool repeat, bool smoothing,
                             prism::ColorTransform* transform, PxGraphicsShader* shader) {
  if (!graphic || !vertices) return;
  if (PxG::renderBlit) {
    // The fallback renderer draws the triangles into the buffer through the
    // shared sprite.
    if (!buffer || !graphic->bitmap) return;
    PxBasePoint* pos = position ? position : renderPoint->set(0, 0);
    _bounds->set(0, 0, width, height);
    drawVertices->data.clear();
    // Coordinates come in x, y pairs; a single value left at the end is ignored. The first vertex
    // starts the box as a point and the others widen it.
    for (size_t i = 0; i + 1 < vertices->data.size(); i += 2) {
      double vx = vertices->data[i] + pos->x, vy = vertices->data[i + 1] + pos->y;
      drawVertices->data.push_back(vx);
      drawVertices->data.push_back(vy);
      if (i == 0) renderRect->set(vx, vy, 0, 0);
      else PxDrawTrianglesItem::inflateBounds(renderRect.get(), vx, vy);
    }
    // Triangles whose box lies wholly outside the buffer are not drawn, which saves filling the
    // shared sprite.
    if (!drawVertices->data.empty() && _bounds->overlaps(renderRect.get())) {
      prism::Graphics& g = trianglesSprite->graphics();
      g.clear();
      g.beginBitmapFill(graphic->bitmap, nullptr, repeat, smoothing);
      g.drawTriangles(drawVertices.get(), indices, uvtData);
      g.endFill();
      if (_useBlitMatrix) {
        _helperMatrix.copyFrom(&_blitMatrix);
      } else {
        _helperMatrix.identity();
        _helperMatrix.translate(-viewMarginX, -viewMarginY);
      }
      buffer->draw(trianglesSprite, &_helperMatrix);
    }
    // pos may be this same point, so it is released only after its last use.
    if (position) position->putWeak();
    return;
  }
  _bounds->set(0, 0, width, height);
  bool isColored = colors && !colors->data.empty();
  const bool hasColorOffsets = transform && PxColorTransformUtil::hasRGBAOffsets(transform);
  // Either vertex colours or a transform with colour multipliers makes the batch a coloured one.
  isColored = isColored || (transform && PxColorTransformUtil::hasRGBMultipliers(transform));
  PxDrawTrianglesItem* batch = startTrianglesBatch(graphic, smoothing, isColored, blend, hasColorOffsets, shader);
  batch->addTriangles(vertices, indices, uvtData, colors, position, _bounds.get(), transform);
}

// Covers the view with one colour. On the blit route the opacity sits in the top byte of Color and
// fxAlpha is not used; on the tile route fxAlpha alone decides it.
void PxCamera::fill(int32_t Color, bool blendAlpha, double fxAlpha, prism::Graphics* graphics) {
  if (PxG::renderBlit) {
    if (!buffer) return;
    if (blendAlpha && _fill) {
      // fillRect() replaces pixels together with their alpha. To blend, the colour is first put in
      // the spare bitmap and then copied over with alpha merging.
      _fill->fillRect(_flashRect.get(), uint32_t(Color));
      buffer->copyPixels(_fill.get(), _flashRect.get(), _flashPoint.get(), nullptr, nullptr, true);
    } else {
      buffer->fillRect(_flashRect.get(), uint32_t(Color));
    }
    return;
  }
  if (fxAlpha == 0) return;
  prism::Graphics* target = graphics ? graphics : (canvas ? &canvas->graphics() : nullptr);
  if (!target) return;
  target->beginFill(Color, fxAlpha);
  // Covers the visible part and one pixel more on each side, so no gap shows at the edges. With
  // width 640 and margin 160 it starts at 159 and is 322 wide.
  target->drawRect(viewMarginX - 1, viewMarginY - 1, width - viewMarginX * 2 + 2, height - viewMarginY * 2 + 2);
  target->endFill();
}

// Takes world coordinates and subtracts the scroll. Opacity comes from a alone, as the top byte of
// Color is masked off. Without a canvas, as on the blit route, nothing is drawn.
void PxCamera::fillWorldRect(double wx, double wy, double w, double h, int32_t Color, double a) {
  if (!canvas) return;
  prism::Graphics& g = canvas->graphics();
  g.beginFill(Color & 0xFFFFFF, a);
  g.drawRect(wx - scroll->x, wy - scroll->y, w, h);
  g.endFill();
}

void PxCamera::drawFX() {
  auto overlay = [this](int32_t fxColor, double fxAlpha) {
    if (fxAlpha <= 0) return;
    double a = double((uint32_t(fxColor) >> 24) & 0xFF);
    // A colour given without an alpha byte, such as 0xFF0000, counts as opaque.
    if (a == 0) a = 255;
    if (PxG::renderTile) {
      // The colour's own alpha and the effect's are multiplied: 0x80FF0000 at half strength gives
      // 128 * 0.5 / 255, about 0.25. The blit branch packs the same product into the colour, here
      // 64, which makes 0x40FF0000.
      fill(fxColor & 0xFFFFFF, true, a * fxAlpha / 255.0, canvas ? &canvas->graphics() : nullptr);
    } else {
      uint32_t alphaByte = uint32_t(std::trunc(a * fxAlpha)) & 0xFF;
      fill(int32_t((alphaByte << 24) | (uint32_t(fxColor) & 0xFFFFFF)), true);
    }
  };
  // The fade is laid over the flash, so a completed opaque fade-out hides a flash that is still
  // running.
  overlay(_fxFlashColor, _fxFlashAlpha);
  overlay(_fxFadeColor, _fxFadeAlpha);
}

// Shifts first and scales after, so the view's corner maps to 0. With width 640, initialZoom 1 and
// scale 0.5 the margin is -320: x -320 goes to 0 and x 960 to (960 + 320) * 0.5 = 640.
void PxCamera::updateBlitMatrix() {
  _blitMatrix.identity();
  _blitMatrix.translate(-viewMarginX, -viewMarginY);
  _blitMatrix.scale(scaleX, scaleY);
  // Needed only when zoomed out, where the view shows more than the buffer has pixels for. Zoomed
  // in, the bitmap is enlarged instead.
  _useBlitMatrix = scaleX < initialZoom || scaleY < initialZoom;
}

// Takes the display tree apart from the inside before letting go of it, and gives pooled objects
// back. The null tests allow for parts that are already gone.
void PxCamera::destroy() {
  if (flashSprite && _scrollRect) flashSprite->removeChild(_scrollRect);
  if (PxG::renderBlit) {
    if (_scrollRect && _flashBitmap) _scrollRect->removeChild(_flashBitmap);
    if (screen) screen->destroy();
    screen = nullptr;
    buffer = nullptr;
    _flashBitmap = nullptr;
    if (_fill) _fill->dispose();
    _fill = nullptr;
  } else {
    if (_scrollRect && canvas) _scrollRect->removeChild(canvas);
    if (canvas) canvas->removeChildren();
    canvas = nullptr;
    // The batches go back to the shared storage, where other cameras can use them.
    if (_headOfDrawStack) clearDrawStack();
  }
  _bounds = nullptr;
  if (scroll) scroll->put();
  if (targetOffset) targetOffset->put();
  if (deadzone) deadzone->put();
  // Cleared right after being put back, since the pool may hand the same objects to someone else.
  // A null scroll also keeps set_exists() from reviving the camera.
  scroll = nullptr;
  targetOffset = nullptr;
  deadzone = nullptr;
  target = nullptr;
  if (flashSprite && flashSprite->parent()) flashSprite->parent()->removeChild(flashSprite);
  flashSprite = nullptr;
  _scrollRect = nullptr;
  _flashRect = nullptr;
  _flashPoint = nullptr;
  // Dropping the callbacks frees whatever they captured, which may include objects that point back
  // at this camera.
  _fxFlashComplete = nullptr;
  _fxFadeComplete = nullptr;
  _fxShakeComplete = nullptr;
  PxBasic::destroy();
}

}  // namespace pixie

using pixie::PxCamera;
using pixie::PxCameraFollowStyle;

RT_REFLECT(PxCamera, "pixie.PxCamera") {
  const rt::Value z(0.0), n;
  // Members with upkeep are bound through their setters, so a reflected write does the same work
  // as a direct call. Those bound as fields are only stored: writing scaleX leaves totalScaleX and
  // the margins as they were, where setScale() updates them. Values in braces are defaults for a
  // method's last parameters, so containsPoint's two zeros stand for w and h.
  c.property("x", &PxCamera::x, nullptr, &PxCamera::set_x)
      .property("y", &PxCamera::y, nullptr, &PxCamera::set_y)
      .field("scaleX", &PxCamera::scaleX)
      .field("scaleY", &PxCamera::scaleY)
      .field("totalScaleX", &PxCamera::totalScaleX)
      .field("totalScaleY", &PxCamera::totalScaleY)
      .field("style", &PxCamera::style)
      .field("target", &PxCamera::target)
      .field("targetOffset", &PxCamera::targetOffset)
      .property("followLerp", &PxCamera::followLerp, nullptr, &PxCamera::set_followLerp)
      .field("deadzone", &PxCamera::deadzone)
      .field("minScrollX", &PxCamera::minScrollX)
      .field("maxScrollX", &PxCamera::maxScrollX)
      .field("minScrollY", &PxCamera::minScrollY)
      .field("maxScrollY", &PxCamera::maxScrollY)
      .field("scroll", &PxCamera::scroll)
      .field("buffer", &PxCamera::buffer)
      .field("bgColor", &PxCamera::bgColor)
      .field("screen", &PxCamera::screen)
      .field("useBgAlphaBlending", &PxCamera::useBgAlphaBlending)
      .field("flashSprite", &PxCamera::flashSprite)
      .field("pixelPerfectRender", &PxCamera::pixelPerfectRender)
      .field("pixelPerfectShake", &PxCamera::pixelPerfectShake)
      .property("width", &PxCamera::width, nullptr, &PxCamera::set_width)
      .property("height", &PxCamera::height, nullptr, &PxCamera::set_height)
      .property("zoom", &PxCamera::zoom, nullptr, &PxCamera::set_zoom)
      .field("viewMarginX", &PxCamera::viewMarginX)
      .field("viewMarginY", &PxCamera::viewMarginY)
      .readonly("_blitMatrix", [](PxCamera& cam) { return rt::Ref<pixie::PxMatrix>(&cam._blitMatrix); })
      .field("_useBlitMatrix", &PxCamera::_useBlitMatrix)
      .property("alpha", &PxCamera::alpha, nullptr, &PxCamera::set_alpha)
      .property("angle", &PxCamera::angle, nullptr, &PxCamera::set_angle)
      .property("color", &PxCamera::color, nullptr, &PxCamera::set_color)
      .property("antialiasing", &PxCamera::antialiasing, nullptr, &PxCamera::set_antialiasing)
      .field("followLead", &PxCamera::followLead)
      .field("filtersEnabled", &PxCamera::filtersEnabled)
      .field("_flashRect", &PxCamera::_flashRect)
      .field("_flashPoint", &PxCamera::_flashPoint)
      .field("_flashOffset", &PxCamera::_flashOffset)
      .field("_fxFlashColor", &PxCamera::_fxFlashColor)
      .field("_fxFlashDuration", &PxCamera::_fxFlashDuration)
      .field("_fxFlashComplete", &PxCamera::_fxFlashComplete)
      .field("_fxFlashAlpha", &PxCamera::_fxFlashAlpha)
      .field("_fxFadeColor", &PxCamera::_fxFadeColor)
      .field("_lastTargetPosition", &PxCamera::_lastTargetPosition)
      .field("_scrollTarget", &PxCamera::_scrollTarget)
      .field("_fxFadeDuration", &PxCamera::_fxFadeDuration)
      .field("_fxFadeIn", &PxCamera::_fxFadeIn)
      .field("_fxFadeComplete", &PxCamera::_fxFadeComplete)
      .field("_fxFadeAlpha", &PxCamera::_fxFadeAlpha)
      .field("_fxShakeIntensity", &PxCamera::_fxShakeIntensity)
      .field("_fxShakeDuration", &PxCamera::_fxShakeDuration)
      .field("_fxShakeComplete", &PxCamera::_fxShakeComplete)
      .field("_fxShakeAxes", &PxCamera::_fxShakeAxes)
      .field("_point", &PxCamera::_point)
      .field("filters", &PxCamera::filters)
      .field("initialZoom", &PxCamera::initialZoom)
      .field("_fill", &PxCamera::_fill)
      .field("_flashBitmap", &PxCamera::_flashBitmap)
      .field("_scrollRect", &PxCamera::_scrollRect)
      .field("_bounds", &PxCamera::_bounds)
      .field("canvas", &PxCamera::canvas)
      .readonly("_helperMatrix", [](PxCamera& cam) { return rt::Ref<pixie::PxMatrix>(&cam._helperMatrix); })
      .field("_helperPoint", &PxCamera::_helperPoint)
      .field("_currentDrawItem", &PxCamera::_currentDrawItem)
      .field("_headOfDrawStack", &PxCamera::_headOfDrawStack)
      .field("_headTiles", &PxCamera::_headTiles)
      .field("_headTriangles", &PxCamera::_headTriangles)
      .readonly("viewMarginLeft", &PxCamera::get_viewMarginLeft)
      .readonly("viewMarginTop", &PxCamera::get_viewMarginTop)
      .readonly("viewMarginRight", &PxCamera::get_viewMarginRight)
      .readonly("viewMarginBottom", &PxCamera::get_viewMarginBottom)
      .readonly("viewWidth", &PxCamera::get_viewWidth)
      .readonly("viewHeight", &PxCamera::get_viewHeight)
      .readonly("viewX", &PxCamera::get_viewX)
      .readonly("viewLeft", &PxCamera::get_viewX)
      .readonly("viewY", &PxCamera::get_viewY)
      .readonly("viewTop", &PxCamera::get_viewY)
      .readonly("viewRight", &PxCamera::get_viewRight)
      .readonly("viewBottom", &PxCamera::get_viewBottom)
      .property("viewOffsetX", &PxCamera::get_viewOffsetX, &PxCamera::set_viewOffsetX)
      .property("viewOffsetY", &PxCamera::get_viewOffsetY, &PxCamera::set_viewOffsetY)
      .readonly("viewOffsetWidth", &PxCamera::get_viewOffsetWidth)
      .readonly("viewOffsetHeight", &PxCamera::get_viewOffsetHeight)
      .property("_filters", &PxCamera::get__filters, &PxCamera::set__filters)
      .method("setSize", &PxCamera::setSize)
      .method("setScale", &PxCamera::setScale)
      .method("setPosition", &PxCamera::setPosition, {z, z})
      .method("onResize", &PxCamera::onResize)
      .method("checkResize", &PxCamera::checkResize)
      .method("updateScrollRect", &PxCamera::updateScrollRect)
      .method("updateFlashOffset", &PxCamera::updateFlashOffset)
      .method("updateFlashSpritePosition", &PxCamera::updateFlashSpritePosition)
      .method("updateInternalSpritePositions", &PxCamera::updateInternalSpritePositions)
      .method("calcMarginX", &PxCamera::calcMarginX)
      .method("calcMarginY", &PxCamera::calcMarginY)
      .method("calcOffsetX", &PxCamera::calcOffsetX)
      .method("calcOffsetY", &PxCamera::calcOffsetY)
      .method("getViewMarginRect", &PxCamera::getViewMarginRect, {n})
      .method("getViewRect", &PxCamera::getViewRect, {n})
      .method("containsPoint", &PxCamera::containsPoint, {z, z})
      .method("containsRect", &PxCamera::containsRect)
      .method("transformRect", &PxCamera::transformRect)
      .method("transformPoint", &PxCamera::transformPoint)
      .method("transformVector", &PxCamera::transformVector)
      .method("transformObject", &PxCamera::transformObject)
      .method("copyFrom", &PxCamera::copyFrom)
      .method("setFilters", &PxCamera::setFilters)
      .method("follow", &PxCamera::follow, {n, n})
      .method("updateFollow", &PxCamera::updateFollow)
      .method("snapToTarget", &PxCamera::snapToTarget)
      .method("focusOn", &PxCamera::focusOn)
      .method("updateScroll", &PxCamera::updateScroll)
      .method("bindScrollPos", &PxCamera::bindScrollPos)
      .method("setScrollBounds", &PxCamera::setScrollBounds)
      .method("setScrollBoundsRect", &PxCamera::setScrollBoundsRect, {z, z, z, z, rt::Value(false)})
      .method("flash", &PxCamera::flash, {rt::Value(int32_t(0xFFFFFFFF)), rt::Value(1.0), n, rt::Value(false)})
      .method("fade", &PxCamera::fade,
              {rt::Value(int32_t(0xFF000000)), rt::Value(1.0), rt::Value(false), n, rt::Value(false)})
      .method("shake", &PxCamera::shake, {rt::Value(0.05), rt::Value(0.5), n, rt::Value(true), n})
      .method("stopFX", &PxCamera::stopFX)
      .method("updateFlash", &PxCamera::updateFlash)
      .method("updateFade", &PxCamera::updateFade)
      .method("completeFade", &PxCamera::completeFade)
      .method("updateShake", &PxCamera::updateShake)
      .method("startQuadBatch", &PxCamera::startQuadBatch, {rt::Value(false), n, rt::Value(false), n})
      .method("startTrianglesBatch", &PxCamera::startTrianglesBatch,
              {rt::Value(false), rt::Value(false), n, n, n})
      .method("getNewDrawTrianglesItem", &PxCamera::getNewDrawTrianglesItem,
              {rt::Value(false), rt::Value(false), n, n, n})
      .method("clearDrawStack", &PxCamera::clearDrawStack)
      .method("render", &PxCamera::render)
      .method("drawPixels", &PxCamera::drawPixels, {n, n, rt::Value(false), n})
      .method("copyPixels", &PxCamera::copyPixels, {n, n, rt::Value(false), n})
      .method("drawTriangles", &PxCamera::drawTriangles,
              {n, n, n, rt::Value(false), rt::Value(false), n, n})
      .method("fill", &PxCamera::fill, {rt::Value(true), rt::Value(1.0), n})
      .method("drawFX", &PxCamera::drawFX)
      .method("updateBlitMatrix", &PxCamera::updateBlitMatrix)
      .staticField("defaultZoom", &PxCamera::defaultZoom)
      .staticField("_defaultCameras", &PxCamera::_defaultCameras)
      .staticProperty("defaultCameras", &PxCamera::get_defaultCameras, &PxCamera::set_defaultCameras)
      .staticField("_storageTilesHead", &PxCamera::_storageTilesHead)
      .staticField("_storageTrianglesHead", &PxCamera::_storageTrianglesHead)
      .staticField("drawVertices", &PxCamera::drawVertices)
      .staticField("trianglesSprite", &PxCamera::trianglesSprite)
      .staticField("renderPoint", &PxCamera::renderPoint)
      .staticField("renderRect", &PxCamera::renderRect)
      .constructor<double, double, int32_t, int32_t, double>({z, z, rt::Value(0), rt::Value(0), z});
  // Following, focusing and clamping use these points without a null test, so a reflected write of
  // null is refused. destroy() clears scroll and targetOffset directly and is not affected.
  rt::refuseNullWrites<PxPoint>(c.info(), {"scroll", "targetOffset", "followLead"});
  // Every frame's draw clears and fills it without a check.
  rt::refuseNullWrites<rt::Ref<prism::Sprite>>(c.info(), {"canvas"});
}


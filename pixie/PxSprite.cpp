/*
 * Draws a movable object that shows one frame of a graphic at a time, with scale, turn, flips,
 * tint and clipping. The loaders go through set_frames, which takes the graphic, drops the old
 * animations, picks frame 0 through set_frame and resets the sizes; set_frame then refreshes
 * _frame, the private copy that drawing reads. Changes of look set `dirty`, and updateFramePixels
 * repaints framePixels while that flag is up. draw settles the frame and its pixels once, then for
 * each camera culls by screen bounds and picks either a block copy or a quad. _matrix, _point,
 * _rect and the _flash values are scratch shared by these steps, so what they hold lasts only
 * until the next call that uses them.
 */
#include "pixie/PxSprite.h"

#include <algorithm>
#include <cmath>

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/PxGraphicCache.h"
#include "pixie/graphics/frames/PxFrame.h"
#include "pixie/graphics/frames/PxFrameKind.h"
#include "pixie/graphics/frames/PxFramesCollection.h"
#include "pixie/graphics/frames/PxImageFrame.h"
#include "pixie/graphics/frames/PxTileFrames.h"
#include "pixie/graphics/tile/PxGraphicsShader.h"
#include "pixie/math/PxMath.h"
#include "pixie/math/PxPointStore.h"
#include "pixie/system/PxAssets.h"
#include "pixie/system/frontEnds/LogFrontEnd.h"
#include "pixie/util/PxBitmapDataUtil.h"
#include "pixie/util/PxColorTransformUtil.h"
#include "prism/display/BitmapData.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Record.h"
#include "runtime/ds/Map.h"
#include "runtime/sys/ScriptAccount.h"
#include "runtime/EmbedVisitor.h"
#include "runtime/Exception.h"
#include "runtime/NonNullFields.h"

namespace pixie {

// Serves as asset key and cache key in one: ensurePlaceholder looks in both places and caches the
// generated image under it, so checkEmptyFrame can load by this name in either case.
const char* const PxSprite::PLACEHOLDER_KEY = "pixie/images/logo/default.png";
// Copied into a sprite when initSpriteVars sets it up, so a later change leaves existing sprites
// as they are.
bool PxSprite::defaultAntialiasing = false;

namespace {

// Without a log front end the message is dropped, which spares the callers a check.
void logWarn(const std::string& message) {
  if (PxG::log) PxG::log->warn(message);
}

void logError(const std::string& message) {
  if (PxG::log) PxG::log->error(message);
}

// Can still give null when there is no default camera; isOnScreen and transformWorldToPixels test
// for that.
PxCamera* cameraOrDefault(PxCamera* camera) { return camera ? camera : PxG::camera.get(); }

// The engine's placeholder: the image built into the engine (the logo, under
// the placeholder's asset key), or one an asset folder carries; should
// neither be there, a small generated checker image cached under the same
// key, so that a sprite without an image always has something to show.
void ensurePlaceholder() {
  const std::string key = PxSprite::PLACEHOLDER_KEY;
  if (PxGraphicCache::get(key)) return;
  // Registering comes before the existence test, so that the test can find the built-in image.
  PxAssets::registerEmbedded();
  if (PxGraphicCache::assetExists(key)) return;
  auto bmp = rt::make<prism::BitmapData>(16, 16, true, 0xFF000000);
  auto cell = rt::make<prism::Rectangle>(0, 0, 8, 8);
  // Two diagonal 8x8 cells, at (0, 0) and (8, 8), on an opaque black 16x16 image make a two by two
  // checker. The one rectangle is moved and used again.
  bmp->fillRect(cell.get(), 0xFFFF00FF);
  cell->x = 8;
  cell->y = 8;
  bmp->fillRect(cell.get(), 0xFFFF00FF);
  rt::Ref<PxGraphic> g = PxGraphic::fromBitmapData(bmp, false, key);
  if (g) g->persist = true;
  logWarn("The placeholder image \"" + key + "\" is not among the program's assets; a generated one is used");
}

// The camera a camera list's entry holds: a plain camera is told by its
// class alone, without the walk up the class chain a subclass needs.
PxCamera* cameraAt(const rt::Value& v) {
  // An entry that holds no object gives null, and draw skips null results.
  if (!v.isObject()) return nullptr;
  rt::Object* o = v.asObject();
  if (&o->classInfo() == &PxCamera::staticClass()) return static_cast<PxCamera*>(o);
  return o->as<PxCamera>();
}

// Whether checkEmptyFrame has anything to do: the usual case (a live frame
// of a live graphic) needs no call.
bool needsPlaceholder(const PxSprite& s) { return !s._frame || (s.graphic && s.graphic->get_isDestroyed()); }

// isPixelPerfectRender for a camera at hand.
bool pixelPerfectFor(const PxSprite& s, const PxCamera& camera) {
  // Tests whether the sprite has a setting of its own, not whether that setting is true: a sprite
  // set to false stays unrounded under a camera set to true.
  return s.pixelPerfectRender ? *s.pixelPerfectRender : camera.pixelPerfectRender;
}

// The screen position for a camera: getScreenPosition on locals, without
// the handle and the stores through the point's setter.
inline void screenPositionOf(const PxSprite& s, const PxCamera& camera, double& px, double& py) {
  // The world position is floored before the scroll comes off, so the result can still have a
  // fraction: x 10.7 with scroll 5 and factor 0.5 gives 10 - 2.5 = 7.5. Rounding on screen is a
  // separate step, left to the caller.
  px = s.x, py = s.y;
  if (s.pixelPerfectPosition) px = std::floor(px), py = std::floor(py);
  px -= camera.scroll->x * s.scrollFactor->x;
  py -= camera.scroll->y * s.scrollFactor->y;
}

// getScreenBounds onto r for a camera (or none), with no handle made; inline
// in the cull of every drawn sprite.
[[gnu::always_inline]] inline void screenBoundsInto(PxSprite& s, PxRect* r, PxCamera* camera) {
  // Worked on locals and stored once (the rectangle's own floor, which
  // also floors the size, comes before the size is set anew).
  double rx = s.x, ry = s.y;
  if (s.pixelPerfectPosition) rx = pxFloorInt(rx), ry = pxFloorInt(ry);
  const double ox = s.origin->x, oy = s.origin->y, sx = s.scale->x, sy = s.scale->y;
  // _scaledOrigin is stored and not just computed, because it is also the pivot for the turn at
  // the end.
  pxSetPoint(s._scaledOrigin, s._scaledOriginStore, ox * sx, oy * sy);
  const double scrollX = camera ? camera->scroll->x : 0, scrollY = camera ? camera->scroll->y : 0;
  // Scaling happens around the origin, so the corner moves by origin minus scaled origin. With x
  // 100, a 100 wide frame, origin 50, scale 2 and no scroll or offset, the left edge is 100 + 50 -
  // 100 = 50 and the width 200, centred on 150 as the unscaled picture was. The scroll is cut to
  // whole pixels here, while screenPositionOf keeps its fraction.
  rx += -double(int32_t(scrollX * s.scrollFactor->x)) - s.offset->x + s.origin->x - s._scaledOrigin->x;
  ry += -double(int32_t(scrollY * s.scrollFactor->y)) - s.offset->y + s.origin->y - s._scaledOrigin->y;
  if (camera && pixelPerfectFor(s, *camera)) rx = pxFloorInt(rx), ry = pxFloorInt(ry);
  pxStoreChanged(r->x, rx);
  pxStoreChanged(r->y, ry);
  pxStoreChanged(r->width, s.frameWidth * std::abs(sx));
  pxStoreChanged(r->height, s.frameHeight * std::abs(sy));
  // Turning by no angle leaves the rectangle as it is.
  if (s.angle != 0) r->getRotatedBounds(s.angle, s._scaledOrigin, r);
}

}  // namespace

PxSprite::PxSprite(double X, double Y, const rt::Value& SimpleGraphic) : PxObject(X, Y), _animationStore(this) {
  // The members are embedded before initSpriteVars hands out references to them, since ownOrNew
  // judges their reference counts relative to kEmbedBias.
  for (rt::Object* m : spriteStores()) embed(*m);
  // The base constructor ran the base initVars; the sprite's part follows.
  initSpriteVars();
  set_useFramePixels(PxG::renderBlit);
  // A null graphic leaves the sprite without a frame; the first draw then loads the placeholder
  // through checkEmptyFrame.
  if (!SimpleGraphic.isNull()) loadGraphic(SimpleGraphic);
}

// The comparison with _sprite leaves alone a controller that belongs to another sprite by now.
PxSprite::~PxSprite() {
  // A controller made apart from the sprite (a character's own) may outlive
  // it in a script's hands: it must no longer reach back into the sprite, nor
  // call the callbacks its owner set on it, which reach the sprite too.
  if (animation && animation->_sprite == this) animation->destroy();
}

// Works in two depths because the frame's rectangle can be reached only by reading the frame
// itself: depth 0 asks for the frame's lines, and a later call with a greater depth follows
// f->frame once they have had time to arrive. These are hints and change no state.
void PxSprite::prefetchParts(Pass pass, int depth) const noexcept {
  const PxFrame* f = _frame.get();
  const PxAnimation* a = animation ? animation->_curAnim.get() : nullptr;
  if (depth == 0) {
    // The step reads the running animation; the draw reads its mirroring and
    // the sprite's own frame copy (a new frame rewrites that copy, which the
    // step leaves to the hardware as only some steps change frames).
    if (a && pass == Pass::Update) prefetchSpan(a, a + 1);
    else if (a) __builtin_prefetch(&a->flipX);
    if (f && pass == Pass::Draw) prefetchSpan(f, f + 1);
  } else if (f && pass == Pass::Draw) {
    __builtin_prefetch(f->frame.get());
  }
}

// Serves calls made after construction. While the base constructor runs, a virtual call reaches
// the base version only, which is why the constructor calls initSpriteVars itself.
void PxSprite::initVars() {
  PxObject::initVars();
  initSpriteVars();
}

// Reports the embedded members and then the handles that may refer to them. A new store needs its
// entry in spriteStores and its handle an entry here, or the visitor misses it.
void PxSprite::visitEmbedded(rt::EmbedVisitor& v) {
  PxObject::visitEmbedded(v);
  for (rt::Object* m : spriteStores()) v.member(*m);
  for (PxPoint* h : {&origin, &offset, &scale, &_scaledOrigin, &_halfSize}) v.handle(h->handle());
  v.handle(_matrix);
  v.handle(colorTransform);
  v.handle(animation);
  v.handle(_flashPoint);
  v.handle(_flashPointZero);
  v.handle(_flashRect);
  v.handle(_flashRect2);
}

void PxSprite::initSpriteVars() {
  // A controller in place marks the sprite as set up, so a repeated initVars keeps origin, scale
  // and the rest. destroy clears the controller, after which a call builds the values anew.
  if (animation) return;
  antialiasing = defaultAntialiasing;
  animation = ownOrNew(_animationStore, animation.get(), PxAnimationController(this));
  origin = ownPoint(_originStore, origin, 0, 0);
  offset = ownPoint(_offsetStore, offset, 0, 0);
  scale = ownPoint(_scaleStore, scale, 1, 1);
  _scaledOrigin = ownPoint(_scaledOriginStore, _scaledOrigin, 0, 0);
  _matrix = ownOrNew(_matrixStore, _matrix.get(), PxMatrix());
  colorTransform = ownOrNew(_colorTransformStore, colorTransform.get(), prism::ColorTransform());
  _halfSize = ownPoint(_halfSizeStore, _halfSize, 0, 0);
  _flashPoint = ownOrNew(_flashPointStore, _flashPoint.get(), prism::Point());
  _flashRect = ownOrNew(_flashRectStore, _flashRect.get(), prism::Rectangle());
  _flashRect2 = ownOrNew(_flashRect2Store, _flashRect2.get(), prism::Rectangle());
  _flashPointZero = ownOrNew(_flashPointZeroStore, _flashPointZero.get(), prism::Point(0, 0));
}

void PxSprite::destroy() {
  PxObject::destroy();
  if (animation) animation->destroy();
  // Cleared before set_frames(nullptr) below, which would otherwise call destroyAnimations on a
  // controller that is already destroyed.
  animation = nullptr;
  // Each point is given back before its handle is cleared. The null scale left behind is what
  // set_exists later takes as the sign of a destroyed sprite.
  for (PxPoint* p : {&offset, &origin, &scale, &_halfSize, &_scaledOrigin}) {
    if (*p) (*p)->put();
    *p = nullptr;
  }
  if (framePixels) framePixels->dispose();
  framePixels = nullptr;
  _flashPoint = nullptr;
  _flashRect = nullptr;
  _flashRect2 = nullptr;
  _flashPointZero = nullptr;
  _matrix = nullptr;
  colorTransform = nullptr;
  set_blend(std::nullopt);
  // With null frames this also clears the graphic and gives up its use count. set_frame, however,
  // returns early when there is nothing to show and leaves _frame as it was, so that copy is
  // destroyed separately below.
  set_frames(nullptr);
  set_graphic(nullptr);
  if (_frame) _frame->destroy();
  _frame = nullptr;
  if (_frameGraphic) _frameGraphic->destroy();
  _frameGraphic = nullptr;
  shader = nullptr;
}

// A null scale stands for a destroyed sprite: a request for true is then passed on as false, while
// a request for false goes through unchanged.
bool PxSprite::set_exists(bool value) { return PxObject::set_exists(value && scale); }

// Copies what loadGraphicFromSprite copies: frames, baked angle, antialiasing, animations and
// clipping. Position, scale, angle and colour are not carried over here.
rt::Ref<PxSprite> PxSprite::clone() {
  auto copy = rt::make<PxSprite>();
  copy->loadGraphicFromSprite(this);
  return copy;
}

void PxSprite::update(double elapsed) {
  PxObject::update(elapsed);
  updateAnimation(elapsed);
}

void PxSprite::updateAnimation(double elapsed) {
  if (animation) animation->update(elapsed);
}

// ---- loading ----

PxSprite* PxSprite::loadGraphicFromSprite(PxSprite* Sprite) {
  pxNeed(Sprite);
  set_frames(Sprite->frames);
  // Has to follow set_frames, which sets the baked angle to 0.
  bakedRotationAngle = Sprite->bakedRotationAngle;
  // Frames of a pre-rotated sheet can be larger than the picture on them, so the hitbox is taken
  // from the source sprite and centred; set_frames has just made it as large as the frame.
  if (bakedRotationAngle > 0) {
    set_width(Sprite->get_width());
    set_height(Sprite->get_height());
    centerOffsets();
  }
  set_antialiasing(Sprite->antialiasing);
  // Copied after set_frames, which would have destroyed the animations.
  if (animation && Sprite->animation) animation->copyFrom(Sprite->animation.get());
  graphicLoaded();
  // Both sprites then hold the same rectangle object, not a copy each.
  set_clipRect(Sprite->clipRect);
  return this;
}

PxSprite* PxSprite::loadGraphic(const rt::Value& Graphic, bool animated, int32_t FrameWidth, int32_t FrameHeight,
                                bool unique, std::optional<std::string> key) {
  rt::Ref<PxGraphic> g = PxGraphicCache::add(Graphic, unique, key);
  // A graphic that can't be had leaves the sprite with the frames it already shows.
  if (!g) return this;
  if (FrameWidth == 0) {
    // A size of 0 is derived from the sheet. An animated 64x16 sheet gets width 16 from its height
    // and then height 16, so four square frames; a 16x64 one starts at 64 and is held to its width
    // of 16. When not animated, the size is the whole image.
    FrameWidth = animated ? g->height : g->width;
    FrameWidth = std::min(FrameWidth, g->width);
  } else if (FrameWidth > g->width) {
    // Too large a size only warns; loading goes on with the size as given.
    logWarn("frameWidth:" + std::to_string(FrameWidth) + " is larger than the graphic's width:" +
            std::to_string(g->width));
  }
  if (FrameHeight == 0) {
    FrameHeight = animated ? FrameWidth : g->height;
    FrameHeight = std::min(FrameHeight, g->height);
  } else if (FrameHeight > g->height) {
    logWarn("frameHeight:" + std::to_string(FrameHeight) + " is larger than the graphic's height:" +
            std::to_string(g->height));
  }
  // The frame size matters for animated sheets alone: the other branch shows the whole image
  // whatever was passed.
  if (animated) set_frames(PxTileFrames::fromGraphic(g, PxPoint::get(FrameWidth, FrameHeight)));
  else set_frames(g->get_imageFrame());
  return this;
}

PxSprite* PxSprite::makeGraphic(int32_t Width, int32_t Height, int32_t Color, bool unique,
                                std::optional<std::string> key) {
  // The colour comes in as a signed integer and is reread as unsigned with alpha in the top byte,
  // so -1 is 0xFFFFFFFF, opaque white.
  rt::Ref<PxGraphic> g = PxGraphicCache::create(Width, Height, uint32_t(Color), unique, key);
  if (g) set_frames(g->get_imageFrame());
  return this;
}

PxSprite* PxSprite::setFrames(rt::Ref<PxFramesCollection> Frames, bool saveAnimations) {
  if (!saveAnimations || !animation) {
    set_frames(Frames);
    return this;
  }
  // Moved out before set_frames, which destroys whatever animations the controller holds. The
  // clear that follows puts the moved-from container into a known empty state.
  auto saved = std::move(animation->_animations);
  animation->_animations.clear();
  // Index, direction, position and name are read now because set_frames resets the controller.
  const int32_t index = animation->frameIndex;
  bool reversed = false;
  int32_t curFrame = 0;
  std::optional<std::string> name;
  if (animation->_curAnim) {
    reversed = animation->_curAnim->reversed;
    curFrame = animation->_curAnim->curFrame;
    name = animation->_curAnim->name;
  }
  set_frames(Frames);
  rt::Ref<PxFrame> f;
  // Keeps the frame index if the new collection reaches that far. Otherwise f stays null and
  // set_frame falls back to the first frame.
  if (Frames && index >= 0 && size_t(index) < Frames->frames.size()) f = Frames->frames[size_t(index)];
  set_frame(f);
  animation->_animations = std::move(saved);
  // The animations are back in place by now, as play looks this one up by its name.
  if (name) animation->play(name, false, reversed, curFrame);
  return this;
}

rt::Ref<PxFramesCollection> PxSprite::set_frames(rt::Ref<PxFramesCollection> Frames) {
  // Animations belong to the old frames and go first. Callers that want to keep them, such as
  // setFrames, save and restore them around this call.
  if (animation) animation->destroyAnimations();
  if (Frames) {
    set_graphic(Frames->parent);
    frames = Frames;
    set_frame(Frames->frames.empty() ? nullptr : Frames->frames[0]);
    // Follows set_frame, since it reads the size of the frame just chosen.
    resetHelpers();
    // New frames count as not pre-rotated; the loaders of rotated sheets set their angle after
    // this call.
    bakedRotationAngle = 0;
    if (animation) animation->frameIndex = 0;
    graphicLoaded();
  } else {
    frames = nullptr;
    set_frame(nullptr);
    set_graphic(nullptr);
  }
  return Frames;
}

rt::Ref<PxGraphic> PxSprite::set_graphic(rt::Ref<PxGraphic> Value) {
  if (Value != graphic) {
    // The new graphic is counted before the old one is released, and `old` keeps the old object
    // alive through its decrement. Setting the same graphic again skips both, so repeated calls,
    // as from set_frames after set_pixels, leave the count balanced.
    if (Value) Value->incrementUseCount();
    rt::Ref<PxGraphic> old = graphic;
    graphic = Value;
    if (old) old->decrementUseCount();
  }
  return Value;
}

rt::Ref<PxFrame> PxSprite::set_frame(rt::Ref<PxFrame> Value) {
  // `frame` is shared with the collection, while _frame is the sprite's own copy: clipping and
  // painted pixels change the copy and leave other users of the frame alone.
  frame = std::move(Value);
  if (frame) {
    resetFrameSize();
    dirty = true;
  } else if (frames && !frames->frames.empty()) {
    // A null frame means the first one as long as there are frames, which set_clipRect and
    // setFrames use for an index out of range.
    frame = frames->frames[0];
    dirty = true;
  } else {
    return nullptr;
  }
  // The painted graphic belongs to the previous frame. Left in place, it would make
  // updateFramePixels return the old pixels.
  if (PxG::renderTile && _frameGraphic) {
    _frameGraphic->destroy();
    _frameGraphic = nullptr;
  }
  // An unclipped new frame is copied onto the sprite's copy where it lies.
  if (clipRect) _frame = frame->clipTo(clipRect.get(), _frame);
  else if (!_frame || !frame->copyOnto(*_frame)) _frame = frame->copyTo(_frame);
  return frame;
}

int32_t PxSprite::get_numFrames() const { return frames ? int32_t(frames->frames.size()) : 0; }

// ---- sizes ----

void PxSprite::resetHelpers() {
  // The sizes come first because hitbox and origin below are taken from them. A hitbox or origin
  // set by hand is overwritten.
  resetFrameSize();
  resetSizeFromFrame();
  // _flashRect2 spans the whole graphic between calls; stamp borrows it and puts this size back.
  _flashRect2->x = 0;
  _flashRect2->y = 0;
  if (graphic) {
    _flashRect2->width = graphic->width;
    _flashRect2->height = graphic->height;
  }
  origin->set(frameWidth * 0.5, frameHeight * 0.5);
  if (PxG::renderBlit) {
    dirty = true;
    updateFramePixels();
  }
}

void PxSprite::resetFrameSize() {
  // Without a frame or a source size the last known size stays. Sizes are whole pixels, but the
  // halves keep their fraction: a 25 wide frame gives 12.5.
  if (frame && frame->sourceSize) {
    frameWidth = int32_t(frame->sourceSize->x);
    frameHeight = int32_t(frame->sourceSize->y);
  }
  pxSetPoint(_halfSize, _halfSizeStore, 0.5 * frameWidth, 0.5 * frameHeight);
  resetSize();
}

void PxSprite::resetSize() {
  // _flashRect is the frame's full area, used as the source of the block copy and as the area to
  // tint. loadRotatedGraphic borrows it and relies on set_frames coming back here.
  _flashRect->x = 0;
  _flashRect->y = 0;
  _flashRect->width = frameWidth;
  _flashRect->height = frameHeight;
}

void PxSprite::resetSizeFromFrame() {
  // Goes through the setters so that overrides see the change. Scale is left out; updateHitbox is
  // the call that counts it in.
  set_width(frameWidth);
  set_height(frameHeight);
}

// Setting the same frame again rebuilds _frame from the shared frame, drops a painted graphic and
// marks the pixels for repainting.
void PxSprite::resetFrame() { set_frame(frame); }

void PxSprite::updateHitbox() {
  // Fits the hitbox to the scaled picture without moving x or y. A 100 wide frame at scale 0.5
  // gets width 50 and offset -0.5 * (50 - 100) = 25; the picture's centre is then drawn at x - 25
  // + 50 = x + 25, the middle of the hitbox.
  set_width(std::abs(scale->x) * frameWidth);
  set_height(std::abs(scale->y) * frameHeight);
  offset->set(-0.5 * (get_width() - frameWidth), -0.5 * (get_height() - frameHeight));
  centerOrigin();
}

void PxSprite::centerOffsets(bool AdjustPosition) {
  // Centres the frame on the hitbox: a 64 wide frame with a 32 wide hitbox gets offset 16. With
  // AdjustPosition x also grows by 16, so a picture that had no offset before stays where it was
  // on screen.
  offset->x = (frameWidth - get_width()) * 0.5;
  offset->y = (frameHeight - get_height()) * 0.5;
  if (AdjustPosition) {
    set_x(x + offset->x);
    set_y(y + offset->y);
  }
}

// The origin is in unscaled frame pixels: a 100x60 frame gets (50, 30) at any scale.
void PxSprite::centerOrigin() { origin->set(frameWidth * 0.5, frameHeight * 0.5); }

void PxSprite::setGraphicSize(double Width, double Height) {
  if (Width <= 0 && Height <= 0) return;
  // A side of 0 or less follows the other one and keeps the proportions: (200, 0) on a 100x50
  // frame gives scale 2 for x, then 2 for y as well. The hitbox doesn't change until updateHitbox
  // is called.
  double newScaleX = Width / frameWidth, newScaleY = Height / frameHeight;
  scale->set(newScaleX, newScaleY);
  if (Width <= 0) scale->x = newScaleY;
  else if (Height <= 0) scale->y = newScaleX;
}

PxPoint PxSprite::getGraphicMidpoint(PxBasePoint* point) {
  PxPoint p = point ? PxPoint(point) : PxPoint::get();
  // Uses the unscaled frame size and leaves offset and angle out, so it can differ from the middle
  // of the hitbox.
  p->set(x + frameWidth * 0.5, y + frameHeight * 0.5);
  return p;
}

// ---- rotation, colour, flips and clipping ----

double PxSprite::set_angle(double Value) {
  if (Value != angle) {
    double result = PxObject::set_angle(Value);
    // Sine and cosine are worked out later, in updateTrig, so several changes between two draws
    // cost one calculation. Code that writes `angle` directly has to set this flag too, or the
    // sprite is drawn with the old turn.
    _angleChanged = true;
    // An update of zero time gives a pre-rotated animation the chance to follow the new angle
    // without moving on in time.
    if (animation) animation->update(0);
    return result;
  }
  return PxObject::set_angle(Value);
}

void PxSprite::updateTrig() {
  if (!_angleChanged) return;
  double radians = angle * M_PI / 180;
  _sinAngle = std::sin(radians);
  _cosAngle = std::cos(radians);
  _angleChanged = false;
}

double PxSprite::set_alpha(double Alpha) {
  if (Alpha == alpha) return Alpha;
  // Values outside 0 to 1 are held to that range, and the held value is returned: 1.5 gives 1. At
  // exactly 0 draw skips the sprite.
  alpha = std::clamp(Alpha, 0.0, 1.0);
  updateColorTransform();
  return alpha;
}

int32_t PxSprite::set_color(int32_t Color) {
  if (Color == color) return Color;
  color = Color;
  updateColorTransform();
  return Color;
}

void PxSprite::updateColorTransform() {
  if (!colorTransform) return;
  // White at full opacity changes nothing, so the flag stays off and painting skips the tint. The
  // multipliers are still put back to 1, because the transform is handed to the camera whatever
  // the flag says. A colour of 0xFF8000 gives 1, 128 / 255 (about 0.5) and 0.
  useColorTransform = alpha != 1 || color != 0xFFFFFF;
  if (useColorTransform)
    PxColorTransformUtil::setMultipliers(colorTransform.get(), ((color >> 16) & 0xFF) / 255.0,
                                         ((color >> 8) & 0xFF) / 255.0, (color & 0xFF) / 255.0, alpha);
  else
    PxColorTransformUtil::setMultipliers(colorTransform.get(), 1, 1, 1, 1);
  dirty = true;
}

void PxSprite::setColorTransform(double rm, double gm, double bm, double am, double ro, double go, double bo,
                                 double ao) {
  // Rounds a multiplier to a colour byte: 0.5 becomes floor(128) = 128, and 2 is held to 255.
  // `color` thus keeps an approximation, while the transform gets the exact values below.
  auto channel = [](double m) { return int32_t(std::clamp(std::floor(m * 255 + 0.5), 0.0, 255.0)); };
  set_color((channel(rm) << 16) | (channel(gm) << 8) | channel(bm));
  set_alpha(am);
  if (!colorTransform) return;
  // Written after set_color and set_alpha, which put their own multipliers into the transform when
  // their value changes.
  PxColorTransformUtil::setMultipliers(colorTransform.get(), rm, gm, bm, am);
  PxColorTransformUtil::setOffsets(colorTransform.get(), ro, go, bo, ao);
  // Offsets count as well: a white, opaque sprite with a red offset still needs the transform.
  useColorTransform = alpha != 1 || color != 0xFFFFFF || PxColorTransformUtil::hasRGBOffsets(colorTransform.get());
  dirty = true;
}

std::optional<prism::BlendMode> PxSprite::set_blend(std::optional<prism::BlendMode> Value) { return blend = Value; }

bool PxSprite::set_antialiasing(bool Value) { return antialiasing = Value; }

// Only records the flips; they take effect the next time set_facing is called with this direction.
void PxSprite::setFacingFlip(int32_t Direction, bool FlipX, bool FlipY) { _facingFlip[Direction] = {FlipX, FlipY}; }

int32_t PxSprite::set_facing(int32_t Direction) {
  // A direction without recorded flips keeps the ones the sprite has now.
  auto it = _facingFlip.find(Direction);
  if (it != _facingFlip.end()) {
    set_flipX(it->second.x);
    set_flipY(it->second.y);
  }
  return facing = Direction;
}

bool PxSprite::set_flipX(bool Value) {
  if (PxG::renderTile) _facingHorizontalMult = Value ? -1 : 1;
  // Frame pixels are painted already mirrored, so a change calls for a repaint.
  if (Value != flipX) dirty = true;
  return flipX = Value;
}

bool PxSprite::set_flipY(bool Value) {
  if (PxG::renderTile) _facingVerticalMult = Value ? -1 : 1;
  if (Value != flipY) dirty = true;
  return flipY = Value;
}

bool PxSprite::checkFlipX() {
  // Each mirroring of sprite, frame and animation toggles the result, so two cancel out: a flipped
  // sprite playing a flipped animation is drawn unmirrored. checkFlipY works the same way.
  bool doFlip = flipX;
  if (_frame) doFlip = doFlip != _frame->flipX;
  if (animation && animation->_curAnim) doFlip = doFlip != animation->_curAnim->flipX;
  return doFlip;
}

bool PxSprite::checkFlipY() {
  bool doFlip = flipY;
  if (_frame) doFlip = doFlip != _frame->flipY;
  if (animation && animation->_curAnim) doFlip = doFlip != animation->_curAnim->flipY;
  return doFlip;
}

rt::Ref<PxRect> PxSprite::set_clipRect(rt::Ref<PxRect> rect) {
  // Rounds the caller's own rectangle in place and then keeps a reference to it. Later changes to
  // its fields show once the frame is set again, because clipping is done in set_frame.
  if (rect) rect->round();
  clipRect = rect;
  if (frames) {
    int32_t index = animation ? animation->frameIndex : 0;
    // Starts again from the collection's unclipped frame, so that a new clip isn't cut out of an
    // earlier one and a null rectangle brings the full frame back.
    set_frame(index >= 0 && size_t(index) < frames->frames.size() ? frames->frames[size_t(index)] : nullptr);
  }
  return rect;
}

// ---- drawing ----

void PxSprite::draw() {
  if (needsPlaceholder(*this)) checkEmptyFrame();
  if (alpha == 0 || !_frame || _frame->type == PxFrameKind::EMPTY) return;
  // Done once ahead of the loop, as the pixels are the same for each camera.
  if (dirty) calcFrame(useFramePixels);
  rt::Ref<rt::Array> cams = get_cameras();
  if (!cams) return;
  for (size_t i = 0; i < cams->items.size(); ++i) {
    PxCamera* camera = cameraAt(cams->items[i]);
    if (!camera || !camera->visible || !camera->exists || !isOnScreen(camera)) continue;
    if (isSimpleRender(camera)) drawSimple(camera);
    else drawComplex(camera);
  }
}

void PxSprite::drawComplex(PxCamera* camera) {
  pxNeed(camera);
  std::array<double, 6> local;
  // The work is split so that the part that doesn't depend on a camera can be told apart:
  // quadMatrix gives frame, scale and turn, and drawQuad adds the place on that camera's screen.
  quadMatrix(local);
  drawQuad(camera, local);
}

void PxSprite::quadMatrix(std::array<double, 6>& out) {
  PxMatrix* m = _matrix.get();
  PxFrame* f = _frame.get();
  const bool wantFlipX = checkFlipX(), wantFlipY = checkFlipY();
  // The frame matrix: when the frame needs no mirroring it is the frame's
  // cached one as it is, read straight into locals.
  double a, b, c, d, tx, ty;
  // The cached matrix already holds the frame's own mirroring, so it fits only when the wanted
  // flips equal those of the frame. Otherwise prepareMatrix builds one, with _matrix as scratch.
  if (!PxG::renderBlit && f->hasTileMatrix && wantFlipX == f->flipX && wantFlipY == f->flipY) {
    const std::array<double, 6>& t = f->tileMatrix;
    a = t[0], b = t[1], c = t[2], d = t[3], tx = t[4], ty = t[5];
  } else {
    f->prepareMatrix(m, 0, wantFlipX, wantFlipY);
    a = m->a, b = m->b, c = m->c, d = m->d, tx = m->tx, ty = m->ty;
  }
  // Then minus the origin, the scale and the turn, worked on locals (the
  // same operations in the same order as the matrix's own translate, scale
  // and rotateWithTrig) and stored once.
  const double ox = origin->x, oy = origin->y;
  const double sx = scale->x, sy = scale->y;
  a *= sx, b *= sy, c *= sx, d *= sy;
  // The origin comes off before scaling, which makes it the fixed point of scale and turn. With
  // origin 50 and scale 2 the left edge goes to -100; drawQuad adds origin and position back, so
  // at x 100 it lands on 50, as in screenBoundsInto.
  tx = (tx + -ox) * sx, ty = (ty + -oy) * sy;
  // Pre-rotated frames already show the picture turned, so turning the quad would apply the angle
  // twice.
  if (bakedRotationAngle <= 0) {
    updateTrig();
    if (angle != 0) {
      const double cs = _cosAngle, sn = _sinAngle;
      // The new a, c and tx are held aside until b, d and ty have been worked out from the old
      // ones.
      const double a1 = a * cs - b * sn, c1 = c * cs - d * sn, tx1 = tx * cs - ty * sn;
      b = a * sn + b * cs;
      d = c * sn + d * cs;
      ty = tx * sn + ty * cs;
      a = a1, c = c1, tx = tx1;
    }
  }
  out = {a, b, c, d, tx, ty};
}

void PxSprite::drawQuad(PxCamera* camera, const std::array<double, 6>& local) {
  pxNeed(camera);
  PxMatrix* m = _matrix.get();
  const double a = local[0], b = local[1], c = local[2], d = local[3];
  double tx = local[4], ty = local[5];
  const double ox = origin->x, oy = origin->y;
  double px, py;
  screenPositionOf(*this, *camera, px, py);
  // The origin taken off in quadMatrix is added back here, unscaled, together with the sprite's
  // place on screen.
  px = (px - offset->x) + ox;
  py = (py - offset->y) + oy;
  pxStoreChanged(_point->x, px);
  pxStoreChanged(_point->y, py);
  offset->putWeak();
  tx += px;
  ty += py;
  if (pixelPerfectFor(*this, *camera)) {
    // Only the translation is floored: a scaled or turned quad keeps its exact shape and just
    // starts on a whole pixel.
    tx = std::floor(tx);
    ty = std::floor(ty);
  }
  pxStoreChanged(m->a, a), pxStoreChanged(m->b, b), pxStoreChanged(m->c, c), pxStoreChanged(m->d, d);
  pxStoreChanged(m->tx, tx), pxStoreChanged(m->ty, ty);
  camera->drawPixels(_frame.get(), framePixels.get(), m, colorTransform.get(), blend, antialiasing, shader.get());
}

void PxSprite::drawSimple(PxCamera* camera) {
  // A plain block copy: scale and angle play no part, so isSimpleRender has to have agreed first.
  // The origin isn't needed either, since without scale and turn it cancels out.
  getScreenPosition(_point, camera)->subtractPoint(offset);
  if (isPixelPerfectRender(camera)) _point->floor();
  if (!_flashPoint) _flashPoint = rt::make<prism::Point>();
  _flashPoint->x = _point->x;
  _flashPoint->y = _point->y;
  camera->copyPixels(_frame.get(), framePixels.get(), _flashRect.get(), _flashPoint.get(), colorTransform.get(), blend,
                     antialiasing);
}

// Tile rendering always takes the quad path.
bool PxSprite::isSimpleRender(PxCamera* camera) { return PxG::renderTile ? false : isSimpleRenderBlit(camera); }

bool PxSprite::isSimpleRenderBlit(PxCamera* camera) {
  // Flips and tint need no test, as framePixels is painted with them. A turn is allowed for
  // pre-rotated sheets, whose frames carry it.
  bool result = (angle == 0 || bakedRotationAngle > 0) && scale->x == 1 && scale->y == 1 && !blend;
  // A block copy lands on whole pixels, so it is used only where rounding is wanted. Without a
  // camera the sprite's own setting decides, and an unset one counts as false.
  return result && (camera ? isPixelPerfectRender(camera) : pixelPerfectRender.value_or(false));
}

void PxSprite::checkEmptyFrame() {
  if (!_frame) {
    // A sprite that never had a frame takes on the placeholder's size, unlike the branch below,
    // which keeps the hitbox.
    ensurePlaceholder();
    loadGraphic(rt::Value(std::string(PLACEHOLDER_KEY)));
  } else if (graphic && graphic->get_isDestroyed()) {
    // Read before loading, because set_frames resets the hitbox to the placeholder's size.
    double w = get_width(), h = get_height();
    logError("Cannot render a destroyed graphic, the placeholder image will be used instead");
    ensurePlaceholder();
    loadGraphic(rt::Value(std::string(PLACEHOLDER_KEY)));
    set_width(w);
    set_height(h);
  }
}

bool PxSprite::isOnScreen(PxCamera* camera) {
  camera = cameraOrDefault(camera);
  if (!camera) return false;
  PxRect* r = _rect.get();
  // Without the scratch rectangle a pooled one takes its place; the temporary reference lives
  // until containsRect has returned.
  if (!r) return camera->containsRect(getScreenBounds(nullptr, camera).get());
  screenBoundsInto(*this, r, camera);
  return camera->containsRect(r);
}

rt::Ref<PxRect> PxSprite::getScreenBounds(PxRect* newRect, PxCamera* camera) {
  // A rectangle made here belongs to the caller. Unlike isOnScreen, this also works with no camera
  // at all and then counts the scroll as 0.
  rt::Ref<PxRect> made;
  if (!newRect) made = PxRect::get();
  PxRect* r = newRect ? newRect : made.get();
  screenBoundsInto(*this, r, cameraOrDefault(camera));
  return newRect ? rt::Ref<PxRect>(newRect) : made;
}

rt::Ref<PxRect> PxSprite::getRotatedBounds(PxRect* newRect) {
  rt::Ref<PxRect> r = newRect ? rt::Ref<PxRect>(newRect) : PxRect::get();
  // In world space and from the hitbox, where getScreenBounds uses the scaled frame on a camera's
  // screen.
  r->set(x, y, get_width(), get_height());
  return r->getRotatedBounds(angle, origin, r.get());
}

// ---- frame pixels ----

bool PxSprite::set_useFramePixels(bool value) {
  // Without tile rendering the sprite is drawn from its pixels, so the flag is held at true
  // whatever was asked for.
  if (!PxG::renderTile) return useFramePixels = true;
  if (value != useFramePixels) {
    useFramePixels = value;
    // Restores _frame from the shared frame: while frame pixels were in use, it may have been a
    // copy of the painted graphic's frame.
    resetFrame();
    if (value) updateFramePixels();
  }
  return value;
}

rt::Ref<prism::BitmapData> PxSprite::updateFramePixels() {
  if (!_frame || !dirty) return framePixels;
  // An existing _frameGraphic counts as painted, so the flag is cleared without a new paint.
  // Dropping that graphic, as set_frame does, is what leads to one.
  if (PxG::renderTile && _frameGraphic) {
    dirty = false;
    return framePixels;
  }
  const bool doFlipX = checkFlipX(), doFlipY = checkFlipY();
  if (!doFlipX && !doFlipY && _frame->type == PxFrameKind::REGULAR)
    framePixels = _frame->paint(framePixels, _flashPointZero.get(), false, true);
  else
    framePixels = _frame->paintRotatedAndFlipped(framePixels, _flashPointZero.get(), 0, doFlipX, doFlipY, false, true);
  // The tint goes on after painting, so the pixels carry the sprite's colour and opacity;
  // pixelsOverlapPoint depends on this.
  if (useColorTransform && framePixels) framePixels->colorTransform(_flashRect.get(), colorTransform.get());
  if (PxG::renderBlit && shader && framePixels) {  // no program runs here: the shader's own CPU form
    shader->applyToPixels(framePixels->pixels());
    framePixels->markCpuChanged();
  }
  // The quad path draws _frame, so the painted pixels are wrapped in a graphic and _frame becomes
  // a copy of that graphic's image frame.
  if (PxG::renderTile && useFramePixels && framePixels) {
    if (_frameGraphic) _frameGraphic->destroy();
    _frameGraphic = PxGraphic::fromBitmapData(framePixels, false, std::nullopt, false);
    if (_frameGraphic && _frameGraphic->get_imageFrame() && _frameGraphic->get_imageFrame()->get_frame())
      _frame = _frameGraphic->get_imageFrame()->get_frame()->copyTo(_frame);
  }
  dirty = false;
  return framePixels;
}

void PxSprite::calcFrame(bool RunOnCpp) {
  if (needsPlaceholder(*this)) checkEmptyFrame();
  // Tile rendering normally needs no pixels. `dirty` then stays set, and a later reader such as
  // readFramePixel still triggers the paint.
  if (PxG::renderTile && !RunOnCpp) return;
  updateFramePixels();
}

void PxSprite::drawFrame(bool Force) {
  if (PxG::renderBlit) {
    if (Force || dirty) {
      // Set for the forced case, since updateFramePixels returns early on a clean sprite.
      dirty = true;
      calcFrame();
    }
  } else {
    // Tile rendering keeps no current pixels by itself, so they are asked for outright and Force
    // makes no difference. stamp relies on this to get its brush.
    dirty = true;
    calcFrame(true);
  }
}

// The bitmap of the whole graphic, shared with whatever else uses that graphic, and not just the
// frame on show.
rt::Ref<prism::BitmapData> PxSprite::get_pixels() { return graphic ? graphic->bitmap : nullptr; }

rt::Ref<prism::BitmapData> PxSprite::set_pixels(rt::Ref<prism::BitmapData> Pixels) {
  if (!Pixels) return Pixels;
  // A bitmap already in the cache keeps its graphic and key; another is added under a fresh key.
  // The sprite then shows the whole image, and a null bitmap leaves it unchanged.
  std::optional<std::string> key = PxGraphicCache::findKeyForBitmap(Pixels.get());
  if (!key) {
    std::string fresh = PxGraphicCache::getUniqueKey();
    set_graphic(PxGraphicCache::add(rt::Value(Pixels), false, fresh));
  } else {
    set_graphic(PxGraphicCache::get(*key));
  }
  if (graphic) set_frames(graphic->get_imageFrame());
  return Pixels;
}

void PxSprite::stamp(PxSprite* Brush, int32_t X, int32_t Y) {
  pxNeed(Brush);
  // Brings the brush's framePixels up to date before they are read below.
  Brush->drawFrame();
  if (!graphic || !Brush->graphic || !graphic->bitmap)
    rt::raise("Cannot stamp to or from a PxSprite with no graphics.");
  rt::Ref<prism::BitmapData> source = Brush->framePixels;
  if (!source) return;
  // X and Y count from the corner of the current frame, so the frame's place on its sheet is
  // added: X 5 on a frame at 32 writes to column 37. The graphic's own bitmap is changed, so other
  // sprites that use it show the stamp too.
  const double fx = frame && frame->frame ? frame->frame->x : 0, fy = frame && frame->frame ? frame->frame->y : 0;
  if (isSimpleRenderBlit()) {
    _flashPoint->x = X + fx;
    _flashPoint->y = Y + fy;
    // Borrowed for the brush's size and set back to the whole graphic after the copy.
    _flashRect2->width = source->get_width();
    _flashRect2->height = source->get_height();
    graphic->bitmap->copyPixels(source.get(), _flashRect2.get(), _flashPoint.get(), nullptr, nullptr, true);
    _flashRect2->width = graphic->bitmap->get_width();
    _flashRect2->height = graphic->bitmap->get_height();
  } else {
    _matrix->identity();
    // Moves the brush's origin to zero, scales and turns around it, then moves it back along with
    // the target place, so the brush keeps its pivot.
    _matrix->translate(-Brush->origin->x, -Brush->origin->y);
    _matrix->scale(Brush->scale->x, Brush->scale->y);
    if (Brush->angle != 0) _matrix->rotate(Brush->angle * M_PI / 180);
    _matrix->translate(X + fx + Brush->origin->x, Y + fy + Brush->origin->y);
    graphic->bitmap->draw(source, _matrix.get(), nullptr, Brush->blend, nullptr, Brush->antialiasing);
  }
  // The sprite's own pixels were copied from the bitmap before the stamp, so they are painted
  // again.
  if (PxG::renderBlit) {
    dirty = true;
    calcFrame();
  }
}

rt::Ref<rt::Array> PxSprite::replaceColor(int32_t Color, int32_t NewColor, bool FetchPositions) {
  rt::Ref<prism::BitmapData> bmp = get_pixels();
  if (!bmp) return nullptr;
  // Works on the whole bitmap, so other frames and other sprites on the same graphic change as
  // well.
  rt::Ref<rt::Array> result = PxBitmapDataUtil::replaceColor(bmp.get(), Color, NewColor, FetchPositions);
  if (result) dirty = true;
  return result;
}

void PxSprite::toFramePixels(PxBasePoint* r) {
  // Takes a point relative to the sprite's position and changes it in place into frame pixels.
  // With no offset or angle, origin 50 and scale 2, a point at 150 becomes (150 - 50) / 2 + 50 =
  // 100, the right edge of a 100 wide frame.
  r->add(offset->x, offset->y);
  r->subtract(origin->x, origin->y);
  r->scale(1 / scale->x, 1 / scale->y);
  // An unturned sprite skips the turn, which would only add rounding noise
  // (enough to move a point on the frame's edge out of it).
  if (angle != 0) r->set_degrees(r->get_degrees() - angle);
  r->add(origin->x, origin->y);
}

PxPoint PxSprite::transformScreenToPixels(PxBasePoint* screenPoint, PxCamera* camera, PxBasePoint* result) {
  pxNeed(screenPoint);
  // Position minus point, then negated, is the point relative to the sprite: a sprite at 10 and a
  // point at 25 give -15, then 15. `result` must not be screenPoint, as it is overwritten before
  // screenPoint is read.
  PxPoint r = getScreenPosition(result, camera);
  r->subtract(screenPoint->x, screenPoint->y);
  r->negate();
  toFramePixels(r);
  // Comes after the last read, because a weak point may be used for something else once it is
  // given back.
  screenPoint->putWeak();
  return r;
}

PxPoint PxSprite::transformWorldToPixels(PxBasePoint* worldPoint, PxCamera* camera, PxBasePoint* result) {
  pxNeed(worldPoint);
  camera = cameraOrDefault(camera);
  const double sx = camera ? camera->scroll->x : 0, sy = camera ? camera->scroll->y : 0;
  // Takes off the full scroll, not scaled by the sprite's scroll factor; that factor enters
  // through getScreenPosition. The weak point made here is given back by transformScreenToPixels.
  PxPoint screen = PxPoint::weak(worldPoint->x - sx, worldPoint->y - sy);
  worldPoint->putWeak();
  return transformScreenToPixels(screen, camera, result);
}

PxPoint PxSprite::transformWorldToPixelsSimple(PxBasePoint* worldPoint, PxBasePoint* result) {
  pxNeed(worldPoint);
  // Works in world positions throughout, so neither a camera nor the scroll factor has a say.
  PxPoint r = getPosition(result);
  r->subtract(worldPoint->x, worldPoint->y);
  r->negate();
  toFramePixels(r);
  worldPoint->putWeak();
  return r;
}

std::optional<int32_t> PxSprite::readFramePixel(PxBasePoint* p) {
  if (p->x >= 0 && p->x <= frameWidth && p->y >= 0 && p->y <= frameHeight) {
    // Paints the pixels if they are out of date, which makes reading possible under tile rendering
    // too.
    rt::Ref<prism::BitmapData> bmp = updateFramePixels();
    if (!bmp) return std::nullopt;
    // Fractions are cut off, so 3.9 reads column 3. A transparent pixel still gives a value; a
    // point outside the frame gives none.
    return int32_t(bmp->getPixel32(int32_t(p->x), int32_t(p->y)));
  }
  return std::nullopt;
}

std::optional<int32_t> PxSprite::getPixelAt(PxBasePoint* worldPoint, PxCamera* camera) {
  transformWorldToPixels(worldPoint, camera, _point);
  return readFramePixel(_point);
}

std::optional<int32_t> PxSprite::getPixelAtScreen(PxBasePoint* screenPoint, PxCamera* camera) {
  transformScreenToPixels(screenPoint, camera, _point);
  return readFramePixel(_point);
}

bool PxSprite::pixelsOverlapPoint(PxBasePoint* worldPoint, int32_t Mask, PxCamera* camera) {
  // Mask is the least alpha that counts, from 0 to 255: with 128 a pixel of alpha 128 is a hit and
  // one of 127 is not. A point off the frame never hits.
  std::optional<int32_t> c = getPixelAt(worldPoint, camera);
  if (!c) return false;
  // Frame pixels painted through the colour transform already carry the
  // sprite's opacity; counting it again would halve a half-transparent sprite twice.
  return double((uint32_t(*c) >> 24) & 0xFF) * (useColorTransform ? 1.0 : alpha) >= Mask;
}

// ---- pre-rotated sheets ----

namespace {

std::string boolText(bool b) { return b ? "true" : "false"; }

}  // namespace

PxSprite* PxSprite::loadRotatedGraphic(const rt::Value& Graphic, int32_t Rotations, int32_t Frame, bool AntiAliasing,
                                       bool AutoBuffer, std::optional<std::string> Key) {
  rt::Ref<PxGraphic> brushGraphic = PxGraphicCache::add(Graphic, false, Key);
  if (!brushGraphic || !brushGraphic->bitmap) return this;
  rt::Ref<prism::BitmapData> brush = brushGraphic->bitmap;
  std::string key = brushGraphic->key.value_or("");
  // A Frame of 0 or more cuts one square out of a horizontal strip whose height is the side; a
  // negative one uses the whole image.
  if (Frame >= 0) {
    const int32_t brushSize = brush->get_height();
    const int32_t framesNum = brushSize > 0 ? brush->get_width() / brushSize : 0;
    // Too high a number wraps around: a 64x16 strip has 4 frames, so 5 becomes 1. This precedes
    // the key, so that both numbers share one cached sheet.
    if (framesNum != 0 && Frame >= framesNum) Frame %= framesNum;
    key += ":" + std::to_string(Frame);
    auto square = rt::make<prism::BitmapData>(brushSize, brushSize, true, 0);
    _flashRect->x = Frame * brushSize;
    _flashRect->y = 0;
    _flashRect->width = brushSize;
    _flashRect->height = brushSize;
    square->copyPixels(brush.get(), _flashRect.get(), _flashPointZero.get());
    brush = square;
  }
  // The key tells apart sheets made from the same picture: frame 1 of "ship" with 16 rotations and
  // no buffer is cached as "ship:1:16:false".
  key += ":" + std::to_string(Rotations) + ":" + boolText(AutoBuffer);
  rt::Ref<PxGraphic> tempGraph = PxGraphicCache::get(key);
  if (!tempGraph)
    tempGraph = PxGraphic::fromBitmapData(PxBitmapDataUtil::generateRotations(brush.get(), Rotations, AntiAliasing, AutoBuffer),
                                          false, key);
  // Cells are square with the longer side as their size. The buffer makes them half as large
  // again, which leaves room for a turned square, whose diagonal is about 1.41 times its side. The
  // size has to match the cells that generateRotations drew.
  int32_t max = std::max(brush->get_height(), brush->get_width());
  if (AutoBuffer) max = int32_t(max * 1.5);
  set_frames(PxTileFrames::fromGraphic(tempGraph, PxPoint::get(max, max)));
  if (AutoBuffer) {
    // Brings the hitbox back to the picture inside the enlarged cell: a 40 wide picture in a 60
    // wide cell gets width 40 and offset 10.
    set_width(brush->get_width());
    set_height(brush->get_height());
    centerOffsets();
  }
  // Set after set_frames, which clears it. 16 rotations give steps of 22.5 degrees, and a value
  // above 0 stops quadMatrix from turning the quad.
  bakedRotationAngle = 360.0 / Rotations;
  if (animation) animation->createPrerotated();
  return this;
}

PxSprite* PxSprite::loadRotatedFrame(PxFrame* Frame, int32_t Rotations, bool AntiAliasing, bool AutoBuffer) {
  pxNeed(Frame);
  // Builds a key from the parent's key and the frame's name, or its rectangle when it has none, so
  // that frames of one sheet are cached apart.
  std::string key = Frame->parent && Frame->parent->key ? *Frame->parent->key : "";
  if (Frame->name) key += ":" + *Frame->name;
  else if (Frame->frame) key += ":" + Frame->frame->toString();
  rt::Ref<PxGraphic> g = PxGraphicCache::get(key);
  if (!g) g = PxGraphic::fromBitmapData(Frame->paint(), false, key);
  if (!g) return this;
  // The frame has been painted into an image of its own, so -1 keeps it whole and no square is cut
  // from it.
  return loadRotatedGraphic(rt::Value(g), Rotations, -1, AntiAliasing, AutoBuffer);
}

std::string PxSprite::toString() const {
  // Shows the stored width and height, not what an overridden get_width or get_height would give.
  return detail::debugString({{"x", rt::Value(x)},
                              {"y", rt::Value(y)},
                              {"w", rt::Value(width)},
                              {"h", rt::Value(height)},
                              {"visible", rt::Value(visible)},
                              {"velocity", rt::Value(velocity.ref())}});
}

}  // namespace pixie

using pixie::PxSprite;

// Makes the sprite reachable by name for scripts. A property given a null getter reads its member
// directly but writes through the setter, which keeps `dirty`, use counts and flips in step; a
// plain field is written with no such follow-up.
RT_REFLECT(PxSprite, "pixie.PxSprite") {
  // Default arguments for the lists below, which stand for the last parameters of a method: {f, z,
  // z, f, n} on loadGraphic means not animated, sizes 0 and 0, not unique and no key.
  const rt::Value n, f(false), t(true), z(0), z0(0.0), one(1.0);
  c.field("animation", &PxSprite::animation)
      .field("framePixels", &PxSprite::framePixels)
      .property("useFramePixels", &PxSprite::useFramePixels, nullptr, &PxSprite::set_useFramePixels)
      .property("antialiasing", &PxSprite::antialiasing, nullptr, &PxSprite::set_antialiasing)
      .field("dirty", &PxSprite::dirty)
      .property("pixels", &PxSprite::get_pixels, &PxSprite::set_pixels)
      .property("frame", &PxSprite::frame, nullptr, &PxSprite::set_frame)
      .field("frameWidth", &PxSprite::frameWidth)
      .field("frameHeight", &PxSprite::frameHeight)
      .readonly("numFrames", &PxSprite::get_numFrames)
      .property("frames", &PxSprite::frames, nullptr, &PxSprite::set_frames)
      .property("graphic", &PxSprite::graphic, nullptr, &PxSprite::set_graphic)
      .field("bakedRotationAngle", &PxSprite::bakedRotationAngle)
      .property("alpha", &PxSprite::alpha, nullptr, &PxSprite::set_alpha)
      .property("facing", &PxSprite::facing, nullptr, &PxSprite::set_facing)
      .property("flipX", &PxSprite::flipX, nullptr, &PxSprite::set_flipX)
      .property("flipY", &PxSprite::flipY, nullptr, &PxSprite::set_flipY)
      .field("origin", &PxSprite::origin)
      .field("offset", &PxSprite::offset)
      .field("scale", &PxSprite::scale)
      .property("blend", &PxSprite::blend, nullptr, &PxSprite::set_blend)
      .property("color", &PxSprite::color, nullptr, &PxSprite::set_color)
      .field("colorTransform", &PxSprite::colorTransform)
      .field("useColorTransform", &PxSprite::useColorTransform)
      .property("clipRect", &PxSprite::clipRect, nullptr, &PxSprite::set_clipRect)
      .field("shader", &PxSprite::shader)
      .field("_frame", &PxSprite::_frame)
      .field("_frameGraphic", &PxSprite::_frameGraphic)
      .field("_facingHorizontalMult", &PxSprite::_facingHorizontalMult)
      .field("_facingVerticalMult", &PxSprite::_facingVerticalMult)
      // A copy: each facing's flips as a record of x and y (`setFacingFlip` changes them).
      .readonly("_facingFlip",
                [](PxSprite& s) {
                  auto flips = rt::make<rt::IntMap>();
                  for (const auto& [facing, flip] : s._facingFlip) {
                    auto pair = rt::make<rt::Record>();
                    pair->set("x", rt::Value(flip.x));
                    pair->set("y", rt::Value(flip.y));
                    flips->set(rt::Value(facing), rt::Value(pair));
                  }
                  return flips;
                })
      .field("_flashPoint", &PxSprite::_flashPoint)
      .field("_flashRect", &PxSprite::_flashRect)
      .field("_flashRect2", &PxSprite::_flashRect2)
      .field("_flashPointZero", &PxSprite::_flashPointZero)
      .field("_matrix", &PxSprite::_matrix)
      .field("_halfSize", &PxSprite::_halfSize)
      .field("_scaledOrigin", &PxSprite::_scaledOrigin)
      .field("_sinAngle", &PxSprite::_sinAngle)
      .field("_cosAngle", &PxSprite::_cosAngle)
      .field("_angleChanged", &PxSprite::_angleChanged)
      .method("clone", &PxSprite::clone)
      .method("loadGraphicFromSprite", &PxSprite::loadGraphicFromSprite)
      .method("loadGraphic", &PxSprite::loadGraphic, {f, z, z, f, n})
      .method("loadRotatedGraphic", &PxSprite::loadRotatedGraphic, {rt::Value(16), rt::Value(-1), f, f, n})
      .method("loadRotatedFrame", &PxSprite::loadRotatedFrame, {rt::Value(16), f, f})
      // By name, a script's size is held to the scripts' cap first.
      .method("makeGraphic",
              [](PxSprite& s, int32_t w, int32_t h, int32_t color, bool unique, std::optional<std::string> key) {
                rt::ScriptAccount::capBitmap(w, h, "makeGraphic");
                return s.makeGraphic(w, h, color, unique, std::move(key));
              },
              {rt::Value(int32_t(0xFFFFFFFF)), f, n})
      .method("setFrames", &PxSprite::setFrames, {t})
      .method("graphicLoaded", &PxSprite::graphicLoaded)
      .method("updateAnimation", &PxSprite::updateAnimation)
      .method("resetHelpers", &PxSprite::resetHelpers)
      .method("resetFrameSize", &PxSprite::resetFrameSize)
      .method("resetSize", &PxSprite::resetSize)
      .method("resetSizeFromFrame", &PxSprite::resetSizeFromFrame)
      .method("resetFrame", &PxSprite::resetFrame)
      .method("updateHitbox", &PxSprite::updateHitbox)
      .method("centerOffsets", &PxSprite::centerOffsets, {f})
      .method("centerOrigin", &PxSprite::centerOrigin)
      .method("setGraphicSize", &PxSprite::setGraphicSize, {z0, z0})
      .method("getGraphicMidpoint", &PxSprite::getGraphicMidpoint, {n})
      .method("updateTrig", &PxSprite::updateTrig)
      .method("updateColorTransform", &PxSprite::updateColorTransform)
      .method("setColorTransform", &PxSprite::setColorTransform, {one, one, one, one, z0, z0, z0, z0})
      .method("setFacingFlip", &PxSprite::setFacingFlip)
      .method("checkFlipX", &PxSprite::checkFlipX)
      .method("checkFlipY", &PxSprite::checkFlipY)
      .method("drawComplex", &PxSprite::drawComplex)
      .method("drawSimple", &PxSprite::drawSimple)
      .method("isSimpleRender", &PxSprite::isSimpleRender, {n})
      .method("isSimpleRenderBlit", &PxSprite::isSimpleRenderBlit, {n})
      .method("checkEmptyFrame", &PxSprite::checkEmptyFrame)
      .method("getScreenBounds", &PxSprite::getScreenBounds, {n, n})
      .method("updateFramePixels", &PxSprite::updateFramePixels)
      .method("calcFrame", &PxSprite::calcFrame, {f})
      .method("drawFrame", &PxSprite::drawFrame, {f})
      .method("stamp", &PxSprite::stamp, {z, z})
      .method("replaceColor", &PxSprite::replaceColor, {f})
      .method("getPixelAt", &PxSprite::getPixelAt, {n})
      .method("getPixelAtScreen", &PxSprite::getPixelAtScreen, {n})
      .method("pixelsOverlapPoint", &PxSprite::pixelsOverlapPoint, {rt::Value(0xFF), n})
      .method("transformScreenToPixels", &PxSprite::transformScreenToPixels, {n, n})
      .method("transformWorldToPixels", &PxSprite::transformWorldToPixels, {n, n})
      .method("transformWorldToPixelsSimple", &PxSprite::transformWorldToPixelsSimple, {n})
      .staticField("defaultAntialiasing", &PxSprite::defaultAntialiasing)
      .constructor<double, double, rt::Value>({z0, z0, n});
  // Drawing and bounds read these points without a check, so a script may replace them but not set
  // them to null.
  rt::refuseNullWrites<PxPoint>(c.info(), {"origin", "offset", "scale"});
  // The scratch values of the drawing and the hit box, used without a check.
  rt::refuseNullWrites<PxPoint>(c.info(), {"_scaledOrigin", "_halfSize"});
  rt::refuseNullWrites<rt::Ref<PxMatrix>>(c.info(), {"_matrix"});
  rt::refuseNullWrites<rt::Ref<prism::Point>>(c.info(), {"_flashPoint", "_flashPointZero"});
  rt::refuseNullWrites<rt::Ref<prism::Rectangle>>(c.info(), {"_flashRect", "_flashRect2"});
  // Loading frames and playing animations (a note's skin, a character's pose) read it without a check.
  rt::refuseNullWrites<rt::Ref<PxAnimationController>>(c.info(), {"animation"});
}

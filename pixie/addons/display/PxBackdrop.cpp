/*
 * Repeats one image over a camera's view along one or both axes, with an optional gap between
 * copies. For each camera it finds the first copy that touches the view and how many are needed,
 * then adds quads (drawComplex) or copies pixels (drawSimple). With drawBlit set, regenGraphic
 * first draws several copies into one block, already scaled and turned, and the cameras repeat
 * that block instead. The block is kept until the values in _prevDrawParams change, so draw
 * refreshes it before the cameras read it.
 */
#include "pixie/addons/display/PxBackdrop.h"

#include <cmath>

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/addons/display/BackdropBlitMode.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/PxGraphicCache.h"
#include "pixie/graphics/frames/PxFrame.h"
#include "pixie/graphics/frames/PxFrameKind.h"
#include "pixie/graphics/frames/PxImageFrame.h"
#include "pixie/graphics/tile/PxDrawQuadsItem.h"
#include "pixie/util/PxAxes.h"
#include "pixie/util/PxColorTransformUtil.h"
#include "prism/display/BitmapData.h"
#include "runtime/ClassBuilder.h"
#include "runtime/NonNullFields.h"
#include "runtime/sys/ScriptAccount.h"

namespace pixie {

namespace {

int32_t param(const rt::EnumValue* mode, size_t i) {
  return mode && i < mode->params.size() ? int32_t(mode->params[i].toInt()) : 1;
}

}  // namespace

PxBackdrop::PxBackdrop(const rt::Value& graphic, int32_t axes, double spacingX, double spacingY)
    : PxSprite(0, 0, graphic) {
  spacing = PxPoint::get(0, 0);
  drawBlit = PxG::renderBlit;
  blitMode = BackdropBlitMode::AUTO();
  _blitOffset = PxPoint::get(0, 0);
  repeatAxes = axes;
  spacing->set(spacingX, spacingY);
  scriptMade_ = rt::ScriptAccount::running() != nullptr;
}

// Both points came from the pool in the constructor and go back to it here; nulling them keeps a
// second call from returning them twice.
void PxBackdrop::destroy() {
  if (spacing) spacing->put();
  if (_blitOffset) _blitOffset->put();
  if (_blitGraphic) _blitGraphic->destroy();
  spacing = nullptr;
  _blitOffset = nullptr;
  _blitGraphic = nullptr;
  PxSprite::destroy();
}

// For a positive step, shifts value by whole steps into the range from min up to, but not
// including, min + step. With step 50 and min 0, 130 becomes 30, and so does -20, as floor(-0.4)
// is -1.
double PxBackdrop::modMin(double value, double step, double min) {
  return value - double(int64_t(std::floor((value - min) / step))) * step;
}

// The mirror of modMin: for a positive step the result lies above max - step and goes no higher
// than max. With step 50 and max 200, 30 gives ceil(-3.4) = -3 and becomes 180.
double PxBackdrop::modMax(double value, double step, double max) {
  return value - double(int64_t(std::ceil((value - max) / step))) * step;
}

// ---- drawing ----

void PxBackdrop::draw() {
  if (repeatAxes == PxAxes::NONE) {
    PxSprite::draw();
    return;
  }
  checkEmptyFrame();
  if (alpha == 0 || !_frame || _frame->type == PxFrameKind::EMPTY || scale->x <= 0 || scale->y <= 0) return;
  if (dirty) calcFrame(useFramePixels);
  if (drawBlit) drawToLargestCamera();
  rt::Ref<rt::Array> cams = get_cameras();
  if (!cams) return;
  for (const rt::Value& v : cams->items) {
    PxCamera* camera = v.objectAs<PxCamera>();
    if (!camera || !camera->visible || !camera->exists || !isOnScreen(camera)) continue;
    if (isSimpleRender(camera)) drawSimple(camera);
    else drawComplex(camera);
  }
}

bool PxBackdrop::isOnScreen(PxCamera* camera) {
  if (repeatAxes == PxAxes::XY) return true;
  if (repeatAxes == PxAxes::NONE) return PxSprite::isOnScreen(camera);
  if (!camera) camera = PxG::camera.get();
  if (!camera) return false;
  rt::Ref<PxRect> bounds = getScreenBounds(nullptr, camera);
  // A repeated axis fills the view, so the bounds are moved to the view's edge there and the other
  // axis decides whether the backdrop is seen.
  if (PxAxes::get_x(repeatAxes)) bounds->x = camera->viewMarginX;
  if (PxAxes::get_y(repeatAxes)) bounds->y = camera->viewMarginY;
  const bool seen = bounds->x + bounds->width > camera->get_viewMarginLeft() &&
                    bounds->x < camera->get_viewMarginRight() &&
                    bounds->y + bounds->height > camera->get_viewMarginTop() &&
                    bounds->y < camera->get_viewMarginBottom();
  bounds->put();
  return seen;
}

// left is where the first copy that reaches the view starts, right where the last one's step ends.
// For bounds from 10, 40 wide, a step of 50 and a view from 0 to 200, they are -40 and 210, so 250
// / 50 gives 5 copies. period is the step of one image, tile the step of what is drawn, which may
// be a block of several.
int32_t PxBackdrop::coverAxis(double boundsStart, double boundsSize, double period, double tile, double viewStart,
                              double viewEnd, double& first) {
  const double left = modMin(boundsStart + boundsSize, period, viewStart) - boundsSize;
  const double right = modMax(boundsStart, period, viewEnd) + period;
  first = left + first - boundsStart;
  return tilesIn(right - left, tile);
}

int32_t PxBackdrop::tilesIn(double span, double tile) {
  if (!(tile > 0)) return 0;  // a step of nothing (a gap that cancels the frame) or backwards: no copies
  // When tile is the image's own step, span is a whole number of steps, and rounding only removes
  // floating-point error. The negated tests also turn NaN into 0, and the cap is checked before
  // the cast, as an int32_t may not hold the count.
  const double n = std::floor(span / tile + 0.5);
  if (!(n > 0)) return 0;
  return n < double(kMaxTiles) ? int32_t(n) : int32_t(kMaxTiles);
}

void PxBackdrop::holdTiles(int32_t tilesX, int32_t& tilesY) {
  // A count equal to kMaxTiles may already have been cut by tilesIn, so it is reported too. The
  // product is taken in 64 bits to keep it from overflowing.
  const bool cut = tilesX == kMaxTiles || tilesY == kMaxTiles || int64_t(tilesX) * tilesY > kMaxTiles;
  if (!cut) return;
  // Columns are kept and rows give way: were the limit 1000, 30 x 50 would become 30 x 33. tilesX
  // cannot be 0 here, since the product is above the limit.
  if (int64_t(tilesX) * tilesY > kMaxTiles) tilesY = int32_t(kMaxTiles / tilesX);
  if (toldTiles_) return;
  toldTiles_ = true;
  rt::ScriptAccount::tell("PxBackdrop: its step (scale and spacing) asks more copies than the " +
                          std::to_string(kMaxTiles) + " drawn at most: " + std::to_string(tilesX) + " x " +
                          std::to_string(tilesY) + " are drawn");
}

void PxBackdrop::drawComplex(PxCamera* camera) {
  if (repeatAxes == PxAxes::NONE) {
    PxSprite::drawComplex(camera);
    return;
  }
  PxGraphic* drawGraphic = graphic.get();
  PxFrame* drawFrame = _frame.get();
  if (drawBlit) {
    if (!_blitGraphic || !_blitGraphic->get_imageFrame()) return;
    drawGraphic = _blitGraphic.get();
    drawFrame = _blitGraphic->get_imageFrame()->get_frame().get();
  }
  if (!drawFrame || !drawFrame->frame) return;
  PxMatrix* m = _matrix.get();
  drawFrame->prepareMatrix(m, 0, checkFlipX(), checkFlipY());
  // Puts the origin at zero so that scaling and turning pivot on it; firstX and firstY get it back
  // below.
  m->translate(-origin->x, -origin->y);
  double tileW, tileH;
  // The block already holds the gaps, the scale and the angle, so its step is its plain size and
  // none of them is applied again.
  if (drawBlit) {
    tileW = drawFrame->frame->width;
    tileH = drawFrame->frame->height;
  } else {
    tileW = (drawFrame->frame->width + spacing->x) * scale->x;
    tileH = (drawFrame->frame->height + spacing->y) * scale->y;
    m->scale(scale->x, scale->y);
    if (bakedRotationAngle <= 0 && angle != 0) {
      updateTrig();
      m->rotateWithTrig(_cosAngle, _sinAngle);
    }
  }
  PxDrawQuadsItem* batch =
      camera->startQuadBatch(drawGraphic, alpha != 1 || color != 0xFFFFFF,
                             colorTransform && PxColorTransformUtil::hasRGBAOffsets(colorTransform.get()), blend,
                             antialiasing,
                             shader.get());
  getScreenPosition(_point, camera);
  double firstX = _point->x - offset->x, firstY = _point->y - offset->y;
  int32_t tilesX = 1, tilesY = 1;
  if (repeatAxes != PxAxes::NONE) {
    rt::Ref<PxRect> view = camera->getViewMarginRect();
    rt::Ref<PxRect> bounds = getScreenBounds(nullptr, camera);
    if (PxAxes::get_x(repeatAxes))
      tilesX = coverAxis(bounds->x, bounds->width, (frameWidth + spacing->x) * scale->x, tileW, view->x,
                         view->x + view->width, firstX);
    if (PxAxes::get_y(repeatAxes))
      tilesY = coverAxis(bounds->y, bounds->height, (frameHeight + spacing->y) * scale->y, tileH, view->y,
                         view->y + view->height, firstY);
    holdTiles(tilesX, tilesY);
    view->put();
    bounds->put();
  }
  firstX += origin->x;
  firstY += origin->y;
  if (drawBlit) {
    firstX += _blitOffset->x;
    firstY += _blitOffset->y;
  }
  const bool pixelPerfect = isPixelPerfectRender(camera);
  PxMatrix tileMatrix;
  for (int32_t i = 0; i < tilesX; ++i)
    for (int32_t j = 0; j < tilesY; ++j) {
      tileMatrix.copyFrom(m);
      // Each position is computed from the first copy and rounded on its own, so rounding does not
      // add up: from 0 with a step of 10.5 the copies start at 0, 10 and 21, not at 0, 10 and 20.
      tileMatrix.translate(firstX + i * tileW, firstY + j * tileH);
      if (pixelPerfect) {
        tileMatrix.tx = std::floor(tileMatrix.tx);
        tileMatrix.ty = std::floor(tileMatrix.ty);
      }
      if (batch) batch->addQuad(drawFrame, &tileMatrix, colorTransform.get());
    }
}

void PxBackdrop::drawSimple(PxCamera* camera) {
  if (repeatAxes == PxAxes::NONE) {
    PxSprite::drawSimple(camera);
    return;
  }
  PxFrame* drawFrame = drawBlit && _blitGraphic && _blitGraphic->get_imageFrame()
                           ? _blitGraphic->get_imageFrame()->get_frame().get()
                           : _frame.get();
  if (!drawFrame || !drawFrame->frame) return;
  if (PxG::renderBlit) calcFrame(true);
  const double tileW = drawFrame->frame->width + (drawBlit ? 0 : spacing->x);
  const double tileH = drawFrame->frame->height + (drawBlit ? 0 : spacing->y);
  getScreenPosition(_point, camera);
  double firstX = _point->x - offset->x, firstY = _point->y - offset->y;
  int32_t tilesX = 1, tilesY = 1;
  rt::Ref<PxRect> view = camera->getViewMarginRect();
  // The count uses tile, the step of what is drawn, while first is aligned to w + gap, the step of
  // one image, so a block can start at any copy. For an image 40 wide at 10, a gap of 10, a block
  // of 250 and a view from 0 to 200, left is 10 and right 260: one block, from -40 to 210.
  // position is taken by value because callers pass the same variable as first.
  auto axis = [](double position, double w, double tile, double gap, double viewStart, double viewEnd, double& first) {
    const double left = modMin(position + w, tile, viewStart) - w;
    const double right = modMax(position, tile, viewEnd) + tile;
    first = modMin(position + w, w + gap, viewStart) - w;
    return tilesIn(right - left, tile);
  };
  if (PxAxes::get_x(repeatAxes))
    tilesX = axis(firstX, frameWidth, tileW, spacing->x, view->x, view->x + view->width, firstX);
  if (PxAxes::get_y(repeatAxes))
    tilesY = axis(firstY, frameHeight, tileH, spacing->y, view->y, view->y + view->height, firstY);
  holdTiles(tilesX, tilesY);
  view->put();
  if (drawBlit) {
    firstX += _blitOffset->x;
    firstY += _blitOffset->y;
  }
  prism::BitmapData* pixels = drawBlit && _blitGraphic ? _blitGraphic->bitmap.get() : framePixels.get();
  const bool pixelPerfect = isPixelPerfectRender(camera);
  if (camera->buffer) camera->buffer->lock();
  for (int32_t i = 0; i < tilesX; ++i)
    for (int32_t j = 0; j < tilesY; ++j) {
      double px = firstX + i * tileW, py = firstY + j * tileH;
      if (pixelPerfect) {
        px = std::floor(px);
        py = std::floor(py);
      }
      _flashPoint->x = px;
      _flashPoint->y = py;
      camera->copyPixels(drawFrame, pixels, _flashRect.get(), _flashPoint.get(), colorTransform.get(), blend,
                         antialiasing);
    }
  if (camera->buffer) camera->buffer->unlock();
}

bool PxBackdrop::isSimpleRenderBlit(PxCamera* camera) {
  if (repeatAxes == PxAxes::NONE) return PxSprite::isSimpleRenderBlit(camera);
  // A block can be copied as pixels even for a scaled or turned backdrop, since both are drawn
  // into it, but pixel-perfect rendering is still required. Without a camera, an unset
  // pixelPerfectRender counts as false.
  const bool simple = PxSprite::isSimpleRenderBlit(camera) || drawBlit;
  return simple && (camera ? isPixelPerfectRender(camera) : pixelPerfectRender.value_or(false));
}

// ---- pre-rendered block ----

void PxBackdrop::drawToLargestCamera() {
  rt::Ref<rt::Array> cams = get_cameras();
  if (!cams) return;
  PxCamera* largest = nullptr;
  // Starts below zero so that even a view of no area can be picked; on a tie the earlier camera
  // stays.
  double largestArea = -1;
  for (const rt::Value& v : cams->items) {
    PxCamera* camera = v.objectAs<PxCamera>();
    if (!camera || !camera->visible || !camera->exists || !isOnScreen(camera)) continue;
    const double area = camera->get_viewWidth() * camera->get_viewHeight();
    if (area > largestArea) {
      largest = camera;
      largestArea = area;
    }
  }
  if (largest) regenGraphic(largest);
}

rt::Ref<PxRect> PxBackdrop::getFrameScreenBounds(PxCamera* camera) {
  if (drawBlit && _blitGraphic && _blitGraphic->get_imageFrame()) {
    rt::Ref<PxFrame> f = _blitGraphic->get_imageFrame()->get_frame();
    return PxRect::get(x, y, f->frame->width, f->frame->height);
  }
  if (!camera) camera = PxG::camera.get();
  rt::Ref<PxRect> r = PxRect::get(pixelPerfectPosition ? std::floor(x) : x, pixelPerfectPosition ? std::floor(y) : y);
  if (camera) {
    r->x -= std::trunc(camera->scroll->x * scrollFactor->x);
    r->y -= std::trunc(camera->scroll->y * scrollFactor->y);
  }
  // Scaling around the origin moves the left edge: with an origin of 50 and a scale of 2 it goes
  // 50 to the left, while a frame 100 wide becomes 200 wide.
  r->x += -offset->x + origin->x - origin->x * scale->x;
  r->y += -offset->y + origin->y - origin->y * scale->y;
  if (camera && isPixelPerfectRender(camera)) {
    r->x = std::floor(r->x);
    r->y = std::floor(r->y);
  }
  r->width = frameWidth * std::abs(scale->x);
  r->height = frameHeight * std::abs(scale->y);
  PxPoint pivot = PxPoint::get(origin->x * scale->x, origin->y * scale->y);
  r->getRotatedBounds(angle, pivot, r.get());
  pivot->put();
  return r;
}

// Tells whether the block can be kept. A new setting that changes the block's look has to be added
// here and in setDrawParams, or the old block stays in use.
bool PxBackdrop::matchPrevDrawParams(int32_t tilesX, int32_t tilesY) {
  const DrawParams& p = _prevDrawParams;
  std::optional<std::string> key = graphic ? graphic->key : std::nullopt;
  return p.graphicKey == key && p.tilesX == tilesX && p.tilesY == tilesY && p.scaleX == scale->x &&
         p.scaleY == scale->y && p.spacingX == spacing->x && p.spacingY == spacing->y && p.repeatAxes == repeatAxes &&
         p.angle == angle;
}

void PxBackdrop::setDrawParams(int32_t tilesX, int32_t tilesY) {
  _prevDrawParams = {graphic ? graphic->key : std::nullopt, tilesX, tilesY, scale->x, scale->y, spacing->x,
                     spacing->y, repeatAxes, angle};
}

// Builds a new record on each read, so writing to it leaves the kept parameters alone.
rt::Ref<rt::Record> PxBackdrop::prevDrawParamsRecord() const {
  const DrawParams& p = _prevDrawParams;
  auto r = rt::make<rt::Record>();
  r->set("graphicKey", p.graphicKey ? rt::Value(*p.graphicKey) : rt::Value());
  r->set("tilesX", rt::Value(p.tilesX));
  r->set("tilesY", rt::Value(p.tilesY));
  r->set("scaleX", rt::Value(p.scaleX));
  r->set("scaleY", rt::Value(p.scaleY));
  r->set("spacingX", rt::Value(p.spacingX));
  r->set("spacingY", rt::Value(p.spacingY));
  r->set("repeatAxes", rt::Value(p.repeatAxes));
  r->set("angle", rt::Value(p.angle));
  return r;
}

void PxBackdrop::regenGraphic(PxCamera* camera) {
  if (!camera || !_frame) return;
  const double tileW = (frameWidth + spacing->x) * scale->x;
  const double tileH = (frameHeight + spacing->y) * scale->y;
  int32_t tilesX = 1, tilesY = 1;
  // A count of copies held to what one draw makes: a step a script shrank
  // asked billions of copies of the block, or more than an integer holds.
  auto held = [](double n) { return !(n > 0) ? 0 : n < double(kMaxTiles) ? int32_t(n) : int32_t(kMaxTiles); };
  // One copy more than fills the view, so the block can start partly outside it: a view of 640
  // with a step of 100 gives ceil(6.4) + 1 = 8, which a limit of 4 cuts to 4.
  auto count = [&](double view, double tile, int32_t limit) { return std::min(limit, held(std::ceil(view / tile) + 1)); };
  const rt::EnumValue* mode = blitMode.get();
  // No mode, or a value of another enum, falls back to AUTO; otherwise a foreign index would be
  // taken for one of these modes.
  const int32_t kind = mode && mode->enumInfo == &BackdropBlitMode::info() ? mode->index : BackdropBlitMode::AUTO_INDEX;
  for (int axis = 0; axis < 2; ++axis) {
    if (!(axis == 0 ? PxAxes::get_x(repeatAxes) : PxAxes::get_y(repeatAxes))) continue;
    const double e = axis == 0 ? camera->get_viewWidth() : camera->get_viewHeight();
    const double t = axis == 0 ? tileW : tileH;
    int32_t n = 1;
    switch (kind) {
      case BackdropBlitMode::MAX_TILES_XY_INDEX:
        n = count(e, t, param(mode, size_t(axis)));
        break;
      case BackdropBlitMode::MAX_TILES_INDEX:
        n = count(e, t, param(mode, 0));
        break;
      case BackdropBlitMode::SPLIT_INDEX: {
        const int32_t parts = param(mode, 0);
        // One part counts like AUTO. For a view of 640, a step of 100 and 2 parts, ceil(3.2 + 1)
        // gives 5 copies.
        n = held(parts == 1 ? std::ceil(e / t) + 1 : std::ceil(e / t / parts + 1));
        break;
      }
      default:  // AUTO
        n = held(std::ceil(e / t) + 1);
    }
    (axis == 0 ? tilesX : tilesY) = n;
  }
  holdTiles(tilesX, tilesY);
  if (matchPrevDrawParams(tilesX, tilesY)) return;
  setDrawParams(tilesX, tilesY);

  _blitOffset->set(0, 0);
  int32_t blockW = prism::BitmapData::sideFor(tileW * tilesX), blockH = prism::BitmapData::sideFor(tileH * tilesY);
  if (repeatAxes != PxAxes::XY) {
    rt::Ref<PxRect> bounds = getScreenBounds();
    PxPoint pos = getScreenPosition();
    // On an axis that does not repeat, the block is sized from the image's screen bounds, and
    // _blitOffset keeps how far these start from the screen position: bounds at 90 and a position
    // of 100 give -10. The fill below subtracts it and the draw methods add it back.
    if (!PxAxes::get_x(repeatAxes)) {
      blockW = prism::BitmapData::sideFor(bounds->width);
      _blitOffset->x = bounds->x - pos->x;
    }
    if (!PxAxes::get_y(repeatAxes)) {
      blockH = prism::BitmapData::sideFor(bounds->height);
      _blitOffset->y = bounds->y - pos->y;
    }
    bounds->put();
    pos->put();
  }
  // scriptMade_ was settled in the constructor, so the cap depends on who made the backdrop, not
  // on who draws it.
  if (scriptMade_) rt::ScriptAccount::holdToCap(blockW, blockH);
  if (!_blitGraphic || !_blitGraphic->bitmap || _blitGraphic->width != blockW || _blitGraphic->height != blockH) {
    if (_blitGraphic) _blitGraphic->destroy();
    _blitGraphic = PxGraphicCache::create(blockW, blockH, 0, true);
  }
  if (!_blitGraphic || !_blitGraphic->bitmap) return;
  prism::BitmapData& block = *_blitGraphic->bitmap;
  block.lock();
  // A bitmap of the right size is reused, so the old copies have to be wiped first.
  block.fillRect(block.get_rect().get(), 0);
  if (animation) animation->set_frameIndex(0);
  dirty = true;
  calcFrame(true);

  PxMatrix tileMatrix;
  tileMatrix.translate(-origin->x, -origin->y);
  tileMatrix.scale(scale->x, scale->y);
  if (bakedRotationAngle <= 0 && angle != 0) {
    updateTrig();
    tileMatrix.rotateWithTrig(_cosAngle, _sinAngle);
  }
  tileMatrix.translate(origin->x, origin->y);
  tileMatrix.translate(-_blitOffset->x, -_blitOffset->y);
  const double startX = tileMatrix.tx, startY = tileMatrix.ty;
  // A turned image reaches into its neighbours' cells: one more copy at each end.
  const int32_t extra = angle != 0 ? 1 : 0;
  // With 5 tiles and an angle, i runs from -1 to 5 on a repeated axis: 7 copies, of which the
  // outer two add only what reaches into the block. An axis that does not repeat gets no extra
  // copy.
  const int32_t fromX = PxAxes::get_x(repeatAxes) ? -extra : 0, toX = tilesX + (PxAxes::get_x(repeatAxes) ? extra : 0);
  const int32_t fromY = PxAxes::get_y(repeatAxes) ? -extra : 0, toY = tilesY + (PxAxes::get_y(repeatAxes) ? extra : 0);
  if (framePixels)
    for (int32_t i = fromX; i < toX; ++i)
      for (int32_t j = fromY; j < toY; ++j) {
        tileMatrix.tx = startX + i * tileW;
        tileMatrix.ty = startY + j * tileH;
        block.draw(framePixels, &tileMatrix);
      }
  block.unlock();
}

}  // namespace pixie

using pixie::PxBackdrop;

RT_REFLECT(PxBackdrop, "pixie.addons.display.PxBackdrop") {
  c.field("repeatAxes", &PxBackdrop::repeatAxes)
      .field("spacing", &PxBackdrop::spacing)
      .field("drawBlit", &PxBackdrop::drawBlit)
      .field("blitMode", &PxBackdrop::blitMode)
      .field("_blitOffset", &PxBackdrop::_blitOffset)
      .field("_blitGraphic", &PxBackdrop::_blitGraphic)
      .readonly("_prevDrawParams", &PxBackdrop::prevDrawParamsRecord)
      .method("drawToLargestCamera", &PxBackdrop::drawToLargestCamera)
      .method("getFrameScreenBounds", &PxBackdrop::getFrameScreenBounds)
      .method("matchPrevDrawParams", &PxBackdrop::matchPrevDrawParams)
      .method("setDrawParams", &PxBackdrop::setDrawParams)
      .staticMethod("modMin", &PxBackdrop::modMin)
      .staticMethod("modMax", &PxBackdrop::modMax)
      .method("regenGraphic", &PxBackdrop::regenGraphic)
      .constructor<rt::Value, int32_t, double, double>({rt::Value(), rt::Value(0x11), rt::Value(0.0), rt::Value(0.0)});
  // The drawing code reads spacing without a null check, so a null must not be written to it.
  rt::refuseNullWrites<PxPoint>(c.info(), {"spacing"});
}

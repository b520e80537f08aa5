#include "pixie/util/PxCollision.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "pixie/PxCamera.h"
#include "pixie/PxSprite.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/math/PxRect.h"
#include "pixie/math/PxRectRay.h"
#include "pixie/tile/PxTileblock.h"
#include "pixie/util/PxBitmapDataPool.h"
#include "pixie/util/PxEngineState.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"

namespace pixie {

PxPoint PxCollision::pointA, PxCollision::pointB, PxCollision::centerA, PxCollision::centerB;
rt::Ref<PxMatrix> PxCollision::matrixA, PxCollision::matrixB, PxCollision::testMatrix;
rt::Ref<PxRect> PxCollision::boundsA, PxCollision::boundsB, PxCollision::intersect;
rt::Ref<prism::Rectangle> PxCollision::flashRect;

void PxCollision::init() {
  if (flashRect) return;
  pointA = PxPoint(rt::make<PxBasePoint>());
  pointB = PxPoint(rt::make<PxBasePoint>());
  centerA = PxPoint(rt::make<PxBasePoint>());
  centerB = PxPoint(rt::make<PxBasePoint>());
  matrixA = rt::make<PxMatrix>();
  matrixB = rt::make<PxMatrix>();
  testMatrix = rt::make<PxMatrix>();
  boundsA = rt::make<PxRect>();
  boundsB = rt::make<PxRect>();
  intersect = rt::make<PxRect>();
  flashRect = rt::make<prism::Rectangle>();
}

namespace {
// A size or place of the check truncated towards zero into an int. Sprites
// scaled far enough have bounds past what an int holds: no bitmap has such
// a side, and their scratch bitmaps are made empty (0 here, as for NaN).
int32_t intSize(double v) { return v >= double(INT32_MIN) && v <= double(INT32_MAX) ? int32_t(v) : 0; }

// Draws a rotated or scaled frame into a pooled scratch bitmap the size of its
// screen bounds, with the frame's origin in the middle.
rt::Ref<prism::BitmapData> transformedFrame(PxSprite* s, PxRect* bounds, PxMatrix& m,
                                            const rt::Ref<prism::BitmapData>& pixels) {
  m.identity();
  m.translate(-s->origin->x, -s->origin->y);
  m.rotate(s->angle * (M_PI / 180));
  m.scale(s->scale->x, s->scale->y);
  m.translate(bounds->width * 0.5, bounds->height * 0.5);
  auto scratch = PxBitmapDataPool::get(intSize(std::floor(bounds->width)), intSize(std::floor(bounds->height)), true,
                                       int32_t(0), false);
  scratch->draw(pixels, &m, nullptr, std::nullopt, nullptr, false);
  return scratch;
}
}  // namespace

bool PxCollision::pixelPerfectCheck(PxSprite* contact, PxSprite* target, int32_t alphaTolerance, PxCamera* camera) {
  if (!contact || !target) throw rt::NullReference();
  init();
  const bool transformed = !(contact->angle == 0 && target->angle == 0 && contact->scale->x == 1 &&
                             contact->scale->y == 1 && target->scale->x == 1 && target->scale->y == 1);
  if (!camera) camera = engineState::camera();
  contact->getScreenBounds(boundsA.get(), camera);
  target->getScreenBounds(boundsB.get(), camera);
  intersect->set(0, 0, 0, 0);
  boundsA->intersection(boundsB.get(), intersect.get());
  // Less than one whole pixel either way, or an overlap no number tells (a sprite at NaN).
  if (!(intersect->width >= 1) || !(intersect->height >= 1)) return false;

  matrixA->identity();
  matrixA->translate(-(intersect->x - boundsA->x), -(intersect->y - boundsA->y));
  matrixB->identity();
  matrixB->translate(-(intersect->x - boundsB->x), -(intersect->y - boundsB->y));

  contact->drawFrame(true);
  target->drawFrame(true);
  rt::Ref<prism::BitmapData> pixelsA = contact->framePixels, pixelsB = target->framePixels;
  // Held to an int: the overlap of sprites scaled far enough is wider than any bitmap.
  const int32_t overlapW = int32_t(std::min(intersect->width, double(INT32_MAX)));
  const int32_t overlapH = int32_t(std::min(intersect->height, double(INT32_MAX)));

  rt::Ref<prism::BitmapData> scratchA, scratchB;
  if (transformed) {
    scratchA = pixelsA = transformedFrame(contact, boundsA.get(), *testMatrix, pixelsA);
    scratchB = pixelsB = transformedFrame(target, boundsB.get(), *testMatrix, pixelsB);
  }

  boundsA->set(intSize(-matrixA->tx), intSize(-matrixA->ty), overlapW, overlapH);
  boundsB->set(intSize(-matrixB->tx), intSize(-matrixB->ty), overlapW, overlapH);
  flashRect->setTo(boundsA->x, boundsA->y, boundsA->width, boundsA->height);
  auto bytesA = pixelsA->getPixels(flashRect.get());
  flashRect->setTo(boundsB->x, boundsB->y, boundsB->width, boundsB->height);
  auto bytesB = pixelsB->getPixels(flashRect.get());

  // Alpha is the first byte of each 4-byte pixel; even pixels are read before
  // odd ones so a solid overlap is found after few reads.
  const auto& a = bytesA->data;
  const auto& b = bytesB->data;
  // A pixel past either list reads as alpha 0 there, which only a tolerance
  // of 0 or less meets, and that hits at the first pixel: the scan ends with
  // the shorter list, not with the overlap, which for sprites scaled far
  // past their scratch bitmaps counts trillions of pixels.
  size_t n = size_t(overlapW) * size_t(overlapH);
  if (alphaTolerance > 0) n = std::min(n, std::min(a.size(), b.size()) / 4);
  auto hitAt = [&](size_t pos) {
    const int32_t av = pos < a.size() ? a[pos] : 0, bv = pos < b.size() ? b[pos] : 0;
    return av >= alphaTolerance && bv >= alphaTolerance;
  };
  bool hit = false;
  for (size_t j = 0; !hit && j < (n + 1) / 2; ++j) hit = hitAt(8 * j);
  for (size_t i = 0; !hit && i < n / 2; ++i) hit = hitAt(8 * i + 4);

  if (transformed) {
    PxBitmapDataPool::put(scratchA);
    PxBitmapDataPool::put(scratchB);
  }
  return hit;
}

bool PxCollision::pixelPerfectPointCheck(int32_t pointX, int32_t pointY, PxSprite* target, int32_t alphaTolerance) {
  if (!target) throw rt::NullReference();
  if (engineState::renderTile()) target->drawFrame(true);
  return target->pixelsOverlapPoint(PxPoint::weak(pointX, pointY), alphaTolerance, nullptr);
}

PxPoint PxCollision::calcRectEntry(PxRect* rect, PxBasePoint* start, PxBasePoint* end, PxBasePoint* result) {
  return rectRayEntry(rect, start, end, result);
}

PxPoint PxCollision::calcRectExit(PxRect* rect, PxBasePoint* start, PxBasePoint* end, PxBasePoint* result) {
  return calcRectEntry(rect, end, start, result);
}

rt::Ref<PxTypedGroup> PxCollision::createCameraWall(PxCamera* camera, bool placeOutside, int32_t thickness,
                                                   bool adjustWorldBounds) {
  if (!camera) throw rt::NullReference();
  const double X = camera->x, Y = camera->y, t = thickness;
  const int32_t W = camera->width, H = camera->height;
  auto fl = [](double v) { return int32_t(std::floor(v)); };
  rt::Ref<PxTileblock> left, right, top, bottom;
  if (placeOutside) {
    left = rt::make<PxTileblock>(fl(X - t), fl(Y), thickness, H);
    right = rt::make<PxTileblock>(fl(X + W), fl(Y), thickness, H);
    top = rt::make<PxTileblock>(fl(X - t), fl(Y - t), W + 2 * thickness, thickness);
    bottom = rt::make<PxTileblock>(fl(X - t), fl(Y + H), W + 2 * thickness, thickness);
    if (adjustWorldBounds) pxNeed(engineState::worldBounds())->set(X - t, Y - t, W + 2 * t, H + 2 * t);
  } else {
    left = rt::make<PxTileblock>(fl(X), fl(Y + t), thickness, H - 2 * thickness);
    right = rt::make<PxTileblock>(fl(X + W - t), fl(Y + t), thickness, H - 2 * thickness);
    top = rt::make<PxTileblock>(fl(X), fl(Y), W, thickness);
    bottom = rt::make<PxTileblock>(fl(X), fl(Y + H - t), W, thickness);
    if (adjustWorldBounds) pxNeed(engineState::worldBounds())->set(X, Y, W, H);
  }
  auto walls = rt::make<PxTypedGroup>();
  for (auto* wall : {&left, &right, &top, &bottom}) walls->add(*wall);
  return walls;
}

RT_STATIC_REFLECT(PxCollision, "pixie.util.PxCollision") {
  using rt::Value;
  const Value one(1), none;
  PxCollision::init();
  c.staticField("pointA", &PxCollision::pointA)
      .staticField("pointB", &PxCollision::pointB)
      .staticField("centerA", &PxCollision::centerA)
      .staticField("centerB", &PxCollision::centerB)
      .staticField("matrixA", &PxCollision::matrixA)
      .staticField("matrixB", &PxCollision::matrixB)
      .staticField("testMatrix", &PxCollision::testMatrix)
      .staticField("boundsA", &PxCollision::boundsA)
      .staticField("boundsB", &PxCollision::boundsB)
      .staticField("intersect", &PxCollision::intersect)
      .staticField("flashRect", &PxCollision::flashRect)
      .staticMethod("pixelPerfectCheck", &PxCollision::pixelPerfectCheck, {one, none})
      .staticMethod("pixelPerfectPointCheck", &PxCollision::pixelPerfectPointCheck, {one})
      .staticMethod("calcRectEntry", &PxCollision::calcRectEntry, {none})
      .staticMethod("calcRectExit", &PxCollision::calcRectExit, {none})
      .staticMethod("createCameraWall", &PxCollision::createCameraWall, {Value(true), Value(0), Value(false)});
}

}  // namespace pixie

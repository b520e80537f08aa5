/*
 * Holds one rectangle of a graphic with its turn, flips and trimming offset, and paints, clips,
 * cuts and copies it. set_frame derives the texture coordinates from the rectangle, and
 * cacheFrameMatrix derives the draw matrices from rectangle, angle and offset, so changing those
 * fields calls for caching again. Tile drawing and turned painting start from the cached matrices
 * and add rotation and flips. Clipping, cutting and bordering take a result frame from
 * prepareResult and finish it in fillVisible. One scratch point, rectangle and matrix serve all
 * frames, so their contents last only until the next method that uses them.
 */
#include "pixie/graphics/frames/PxFrame.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>

#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/atlas/AtlasParsers.h"
#include "pixie/util/LabelValuePair.h"
#include "pixie/util/PxEngineState.h"
#include "pixie/util/PxStringUtil.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Number.h"

namespace pixie {

namespace {

int32_t whole(double v) { return rt::number::truncate(v); }

// The array holds numbers whether or not a matrix was cached, so the flag decides; without it the
// result is the identity and not stale values.
void copySix(const std::array<double, 6>& m, bool present, prism::Matrix* mat) {
  if (!present) {
    mat->identity();
    return;
  }
  mat->setTo(m[0], m[1], m[2], m[3], m[4], m[5]);
}

// The order a, b, c, d, tx, ty is the one copySix hands to setTo; both must keep it.
void storeSix(const prism::Matrix& mat, std::array<double, 6>& m) { m = {mat.a, mat.b, mat.c, mat.d, mat.tx, mat.ty}; }

// Sanitizer builds give every frame its own heap block, so that a frame used
// after it was freed is still reported.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kFrameBlocks = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kFrameBlocks = false;
#else
constexpr bool kFrameBlocks = true;
#endif
#else
constexpr bool kFrameBlocks = true;
#endif

// The link is written into the unused frame's own memory, so the free list needs no storage of its
// own, but a block must be at least as large as a pointer.
struct FreeBlock {
  FreeBlock* next;
};

// Runs are added and not removed: freed frames go back to the list, and memory stays at the
// highest number of frames alive at once. The list has no lock, so frames are to be made and freed
// by one thread at a time.
struct FrameBlocks {
  FreeBlock* free = nullptr;
  std::vector<std::unique_ptr<char[]>> runs;  // keeps every run reachable
};

FrameBlocks& frameBlocks() {
  static FrameBlocks* blocks = new FrameBlocks();  // outlives every frame, even static ones
  return *blocks;
}

}  // namespace

// Takes a block from the free list, refilling it with a run of 256 when it is empty. A derived
// class with a different size goes to the global heap; operator delete repeats the same test so
// that a block returns to where it came from.
void* PxFrame::operator new(size_t size) {
  if (!kFrameBlocks || size != sizeof(PxFrame)) return ::operator new(size);
  // Blocks lie back to back in a char array. The size must be a multiple of the alignment for the
  // second and later blocks to be aligned, and the array itself is aligned for max_align_t at
  // most.
  static_assert(sizeof(PxFrame) % alignof(PxFrame) == 0 && alignof(PxFrame) <= alignof(std::max_align_t));
  FrameBlocks& b = frameBlocks();
  if (!b.free) {
    constexpr size_t kRun = 256;
    b.runs.push_back(std::unique_ptr<char[]>(new char[sizeof(PxFrame) * kRun]));
    char* run = b.runs.back().get();
    // Linking from block 255 down to block 0 leaves block 0 at the head, so a fresh run is handed
    // out in rising address order.
    for (size_t i = kRun; i-- > 0;) {
      auto* block = reinterpret_cast<FreeBlock*>(run + i * sizeof(PxFrame));
      block->next = b.free;
      b.free = block;
    }
  }
  FreeBlock* block = b.free;
  b.free = block->next;
  return block;
}

void PxFrame::operator delete(void* block, size_t size) noexcept {
  if (!block) return;
  if (!kFrameBlocks || size != sizeof(PxFrame)) return ::operator delete(block);
  FrameBlocks& b = frameBlocks();
  auto* f = static_cast<FreeBlock*>(block);
  // The block goes to the head of the list, so the next frame created reuses it.
  f->next = b.free;
  b.free = f;
}

// A new frame has its points but no rectangle yet; set_frame and then cacheFrameMatrix complete
// it. hasTileMatrix only records the render mode here.
PxFrame::PxFrame(rt::Ref<PxGraphic> parent, int32_t angle, bool flipX, bool flipY, double duration)
    : parent(std::move(parent)),
      angle(angle),
      flipX(flipX),
      flipY(flipY),
      sourceSize(PxPoint::get()),
      offset(PxPoint::get()),
      duration(duration),
      hasTileMatrix(engineState::renderTile()) {}

// Gets the points from the pool with their values already in place, sparing the caller a second
// step after construction.
PxFrame::PxFrame(rt::Ref<PxGraphic> parent, int32_t angle, bool flipX, bool flipY, double duration,
                 double sourceWidth, double sourceHeight, double offsetX, double offsetY)
    : parent(std::move(parent)),
      angle(angle),
      flipX(flipX),
      flipY(flipY),
      sourceSize(PxPoint::get(sourceWidth, sourceHeight)),
      offset(PxPoint::get(offsetX, offsetY)),
      duration(duration),
      hasTileMatrix(engineState::renderTile()) {}

// The three scratch objects are made on first use and live to the end of the program. A method
// holding one must not call another that refills it: drawTransformed, for example, may use _rect
// because its callers keep their matrix in _matrix.
prism::Point& PxFrame::_point() {
  static rt::Ref<prism::Point> p = rt::make<prism::Point>();
  return *p;
}
prism::Rectangle& PxFrame::_rect() {
  static rt::Ref<prism::Rectangle> r = rt::make<prism::Rectangle>();
  return *r;
}
PxMatrix& PxFrame::_matrix() {
  static rt::Ref<PxMatrix> m = rt::make<PxMatrix>();
  return *m;
}

// `uv` holds edges, not a size: on a graphic 256 wide, x 64 and width 32 give left 0.25 and right
// 0.375. An existing `uv` object is refilled in place, so whoever shares it sees the new values.
[[gnu::always_inline]] inline void PxFrame::fillUv(const PxRect& value) {
  double w = parent ? double(parent->width) : 0.0;
  double h = parent ? double(parent->height) : 0.0;
  const double l = value.x / w, t = value.y / h, r = (value.x + value.width) / w, b = (value.y + value.height) / h;
  if (uv) uv->set(l, t, r, b);
  else uv = PxRect::get(l, t, r, b);
}

// The parent must be set first, since its size divides the coordinates. The rectangle is kept, not
// copied, so changing its fields later leaves `uv` behind. A null value clears the frame but
// leaves `uv` as it was.
rt::Ref<PxRect> PxFrame::set_frame(rt::Ref<PxRect> value) {
  if (value) fillUv(*value);
  frame = value;
  return value;
}

// ---- Draw matrices ---------------------------------------------------------

PxMatrix* PxFrame::prepareBlitMatrix(PxMatrix* mat, bool blit) {
  // With `blit` the matrix starts from sheet coordinates and first moves the frame's corner to the
  // origin; without it the pixels are taken to start there already. The turn is about the origin
  // and so must follow that move.
  mat->identity();
  if (!frame) return mat;
  if (blit) mat->translate(-frame->x, -frame->y);
  if (angle == 90) {
    // The turn sends y to negative x, and the shift brings it back: a stored 10 by 20 area spans x
    // from -20 to 0 after turning and 0 to 20 after the shift, showing 20 by 10.
    mat->rotateByPositive90();
    mat->translate(frame->height, 0);
  } else if (angle == -90) {
    mat->rotateByNegative90();
    mat->translate(0, frame->width);
  }
  // The offset comes last because it is measured in the turned, visible picture and not in the
  // sheet.
  if (offset) mat->translate(offset->x, offset->y);
  return mat;
}

void PxFrame::cacheFrameMatrix() { cacheMatrices(engineState::renderTile()); }

[[gnu::always_inline]] inline void PxFrame::cacheMatrices(bool tile) {
  // An unturned frame (what every new frame of an animated sprite is) has
  // two translations for matrices: the sums prepareBlitMatrix makes, in its
  // order, written straight.
  if (frame && offset && angle != 90 && angle != -90) {
    const double ox = offset->x, oy = offset->y;
    // A frame at (64, 32) with offset (3, 5) gets the translation (-61, -27) here and (3, 5) in
    // the tile matrix. The leading 0.0 has an effect: a coordinate of 0 negates to -0.0, and the
    // sum makes it 0.0, as translating an identity does.
    blitMatrix = {1, 0, 0, 1, (0.0 + -frame->x) + ox, (0.0 + -frame->y) + oy};
    hasBlitMatrix = true;
    if (tile) {
      hasTileMatrix = true;
      tileMatrix = {1, 0, 0, 1, 0.0 + ox, 0.0 + oy};
    }
    return;
  }
  // The scratch matrix is filled twice, so the blit version has to be stored before the tile
  // version overwrites it.
  PxMatrix& m = _matrix();
  prepareBlitMatrix(&m, true);
  storeSix(m, blitMatrix);
  hasBlitMatrix = true;
  if (tile) {
    hasTileMatrix = true;
    prepareBlitMatrix(&m, false);
    storeSix(m, tileMatrix);
  }
}

// Appends a quarter turn, then the flips, to `mat`. `rotation` is 0, 90 or -90.
PxMatrix* PxFrame::rotateAndFlip(PxMatrix* mat, int32_t rotation, bool doFlipX, bool doFlipY) {
  int32_t w = whole(sourceSize->x), h = whole(sourceSize->y);
  if (rotation != 0) {
    // The flips come after the turn and mirror within the turned box, so width and height trade
    // places: a 30 by 50 source turned by 90 is mirrored in a box 50 wide.
    std::swap(w, h);
    if (rotation == 90) {
      mat->rotateByPositive90();
      mat->translate(sourceSize->y, 0);
    } else if (rotation == -90) {
      mat->rotateByNegative90();
      mat->translate(0, sourceSize->x);
    }
  }
  if (doFlipX) {
    // Scaling by -1 mirrors about the origin and leaves the picture between -w and 0; the
    // translation moves it back to 0 to w.
    mat->scale(-1, 1);
    mat->translate(w, 0);
  }
  if (doFlipY) {
    mat->scale(1, -1);
    mat->translate(0, h);
  }
  return mat;
}

PxMatrix* PxFrame::prepareMatrix(PxMatrix* mat, int32_t rotation, bool wantFlipX, bool wantFlipY) {
  // Without a tile matrix to start from, or when rendering by blitting, the caller gets the
  // identity and the requested rotation and flips have no effect.
  if (engineState::renderBlit() || !hasTileMatrix) {
    mat->identity();
    return mat;
  }
  copySix(tileMatrix, true, mat);
  // The flips asked for are compared with those the frame already has, so asking for flipX on a
  // frame whose flipX is set adds no mirroring.
  bool doFlipX = wantFlipX != flipX;
  bool doFlipY = wantFlipY != flipY;
  if (rotation == 0 && !doFlipX && !doFlipY) return mat;
  return rotateAndFlip(mat, rotation, doFlipX, doFlipY);
}

// Takes the flips as already resolved against the frame's own, unlike prepareMatrix;
// paintRotatedAndFlipped makes that comparison before calling.
PxMatrix* PxFrame::prepareTransformedBlitMatrix(PxMatrix* mat, int32_t rotation, bool doFlipX, bool doFlipY) {
  copySix(blitMatrix, hasBlitMatrix, mat);
  return rotateAndFlip(mat, rotation, doFlipX, doFlipY);
}

PxMatrix* PxFrame::fillBlitMatrix(PxMatrix* mat) {
  copySix(blitMatrix, hasBlitMatrix, mat);
  return mat;
}

// ---- Painting --------------------------------------------------------------

rt::Ref<prism::BitmapData> PxFrame::checkInputBitmap(rt::Ref<prism::BitmapData> bmd, prism::Point* point,
                                                     int32_t rotation, bool mergeAlpha, bool disposeIfNotEqual) {
  // The bitmap has the untrimmed source size, not the size of the stored pixels, with the sides
  // swapped for a quarter turn.
  int32_t w = whole(sourceSize->x), h = whole(sourceSize->y);
  if (rotation != 0) std::swap(w, h);
  // A bitmap of another size is replaced only when the caller asks for it; otherwise it is painted
  // on at its own size. As the input may be disposed here, callers must go on with the returned
  // bitmap.
  if (bmd && disposeIfNotEqual && (bmd->get_width() != w || bmd->get_height() != h)) {
    bmd->dispose();
    bmd = nullptr;
  }
  // Merging keeps what the bitmap holds. Otherwise just the box this frame will cover at `point`
  // is cleared, so other pictures on the same bitmap survive.
  if (bmd && !mergeAlpha) {
    prism::Rectangle& r = _rect();
    r.setTo(point ? point->x : 0, point ? point->y : 0, w, h);
    bmd->fillRect(&r, 0);
  } else if (!bmd) {
    bmd = rt::make<prism::BitmapData>(w, h, true, 0);
  }
  return bmd;
}

// Two opposite corners are enough because quarter turns and flips keep the rectangle upright. A
// turn may swap them, hence min and fabs: a 10 by 20 frame at (0, 0), turned by 90 and shifted by
// 20, maps its corners to (20, 0) and (0, 10), giving (0, 0, 20, 10). Without a frame the result
// is empty.
rt::Ref<prism::Rectangle> PxFrame::getDrawFrameRect(const prism::Matrix* mat, prism::Rectangle* rect) {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  if (frame) {
    x1 = mat->mapX(frame->x, frame->y);
    y1 = mat->mapY(frame->x, frame->y);
    x2 = mat->mapX(frame->x + frame->width, frame->y + frame->height);
    y2 = mat->mapY(frame->x + frame->width, frame->y + frame->height);
  }
  rt::Ref<prism::Rectangle> out = rect ? rt::Ref<prism::Rectangle>(rect) : rt::make<prism::Rectangle>();
  out->setTo(std::min(x1, x2), std::min(y1, y2), std::fabs(x2 - x1), std::fabs(y2 - y1));
  return out;
}

void PxFrame::drawTransformed(prism::BitmapData* target, PxMatrix& mat) {
  // The whole sheet is drawn through the matrix, so the frame's mapped rectangle serves as the
  // clip that keeps its neighbours out of the target.
  getDrawFrameRect(&mat, &_rect());
  target->draw(parent->bitmap, &mat, nullptr, std::nullopt, &_rect(), false);
}

rt::Ref<prism::BitmapData> PxFrame::paint(rt::Ref<prism::BitmapData> bmd, prism::Point* point, bool mergeAlpha,
                                          bool disposeIfNotEqual) {
  bmd = checkInputBitmap(std::move(bmd), point, 0, mergeAlpha, disposeIfNotEqual);
  // An empty frame has already had its box cleared or a blank bitmap made, which is what painting
  // it should leave.
  if (type == PxFrameKind::EMPTY || !frame || !parent || !parent->bitmap) return bmd;
  // An unturned frame is a plain pixel copy that needs no cached matrix; a turned one depends on
  // cacheFrameMatrix having run, since without it the matrix below is the identity.
  if (angle == 0) {
    prism::Rectangle& r = _rect();
    r.setTo(frame->x, frame->y, frame->width, frame->height);
    prism::Point& p = _point();
    p.setTo(offset->x, offset->y);
    if (point) p.offset(point->x, point->y);
    bmd->copyPixels(parent->bitmap.get(), &r, &p, nullptr, nullptr, mergeAlpha);
  } else {
    PxMatrix& m = _matrix();
    copySix(blitMatrix, hasBlitMatrix, &m);
    // Added after the frame's own matrix, so `point` counts in target pixels and is not turned
    // with the picture.
    if (point) m.translate(point->x, point->y);
    drawTransformed(bmd.get(), m);
  }
  return bmd;
}

rt::Ref<prism::BitmapData> PxFrame::paintRotatedAndFlipped(rt::Ref<prism::BitmapData> bmd, prism::Point* point,
                                                           int32_t rotation, bool wantFlipX, bool wantFlipY,
                                                           bool mergeAlpha, bool disposeIfNotEqual) {
  // Without a turn the box keeps its sides, so paint gives the right blank result; a turned empty
  // frame goes on, to have its bitmap made with swapped sides.
  if (type == PxFrameKind::EMPTY && rotation == 0) return paint(std::move(bmd), point, mergeAlpha, disposeIfNotEqual);
  bmd = checkInputBitmap(std::move(bmd), point, rotation, mergeAlpha, disposeIfNotEqual);
  if (type == PxFrameKind::EMPTY || !frame || !parent || !parent->bitmap) return bmd;
  PxMatrix& m = _matrix();
  prepareTransformedBlitMatrix(&m, rotation, wantFlipX != flipX, wantFlipY != flipY);
  if (point) m.translate(point->x, point->y);
  drawTransformed(bmd.get(), m);
  return bmd;
}

// ---- Clipping, cutting and copying -----------------------------------------

rt::Ref<PxFrame> PxFrame::prepareResult(rt::Ref<PxFrame> result) {
  // Makes a result frame, or resets the one passed in: its old rectangle goes back to the pool, so
  // nobody may still be using it. The result must be a different frame from the one being read,
  // because its rectangle is gone before the callers copy anything.
  if (!result) return rt::make<PxFrame>(parent, angle);
  result->parent = parent;
  result->angle = angle;
  if (result->frame) result->frame->put();
  result->set_frame(nullptr);
  // A destroyed frame has lost its points; making them again lets it serve as a result.
  if (!result->sourceSize) result->sourceSize = PxPoint::get();
  if (!result->offset) result->offset = PxPoint::get();
  if (!result->hasBlitMatrix) {
    result->blitMatrix = {};
    result->hasBlitMatrix = true;
  }
  if (engineState::renderTile() && !result->hasTileMatrix) {
    result->tileMatrix = {};
    result->hasTileMatrix = true;
  }
  return result;
}

// The stored pixels' area measured from their top-left corner, unturned.
static rt::Ref<PxRect> storedArea(const PxFrame& f) {
  // A frame stored as 10 by 20 and turned shows as 20 by 10, so the sides are swapped. The
  // rectangle comes from the pool and the caller puts it back.
  if (f.angle != 0) return PxRect::get(0, 0, f.frame->height, f.frame->width);
  return PxRect::get(0, 0, f.frame->width, f.frame->height);
}

// Undoes the turn made by prepareBlitMatrix, which is why the rotations are reversed here. With
// angle 90 and 10 by 20 pixels stored at (100, 50), the visible part (0, 0, 5, 10) turns back to
// (0, 15, 10, 5) and ends as (100, 65, 10, 5) on the sheet.
void PxFrame::mapVisibleToStored(PxRect* visible) {
  if (angle != 0) {
    PxMatrix& m = _matrix();
    m.identity();
    if (angle == -90) {
      m.rotateByPositive90();
      m.translate(frame->width, 0);
    } else if (angle == 90) {
      m.rotateByNegative90();
      m.translate(0, frame->height);
    }
    double x1 = m.mapX(visible->x, visible->y), y1 = m.mapY(visible->x, visible->y);
    double x2 = m.mapX(visible->x + visible->width, visible->y + visible->height);
    double y2 = m.mapY(visible->x + visible->width, visible->y + visible->height);
    visible->set(std::min(x1, x2), std::min(y1, y2), std::fabs(x2 - x1), std::fabs(y2 - y1));
  }
  visible->offset(frame->x, frame->y);
}

// The result of clipping or cutting: the visible part (in unturned coordinates
// from the stored pixels' corner) becomes the result's stored rectangle, or
// the result is EMPTY when nothing is visible.
void PxFrame::fillVisible(PxFrame& result, rt::Ref<PxRect> visible, double offsetX, double offsetY) {
  // `visible` is handed over to the result as its rectangle in both branches, so callers must not
  // put it back to the pool.
  if (visible->width == 0 || visible->height == 0) {
    result.type = PxFrameKind::EMPTY;
    visible->set(0, 0, 0, 0);
    result.set_frame(visible);
    result.offset->set(0, 0);
    return;
  }
  result.type = PxFrameKind::REGULAR;
  // The order counts: the rectangle must be in sheet coordinates before set_frame computes `uv`
  // from it, and both offset and rectangle must be in place before the matrices are cached.
  result.offset->set(offsetX, offsetY);
  mapVisibleToStored(visible.get());
  result.set_frame(visible);
  result.cacheFrameMatrix();
}

// Hides what lies outside `rect` while keeping the source size, so the remainder stays where it
// was in the picture.
rt::Ref<PxFrame> PxFrame::clipTo(PxRect* rect, rt::Ref<PxFrame> clippedFrame) {
  rt::Ref<PxFrame> result = prepareResult(std::move(clippedFrame));
  result->sourceSize->set(sourceSize->x, sourceSize->y);
  result->name = name;
  if (type == PxFrameKind::EMPTY || !frame || !rect) {
    result->type = PxFrameKind::EMPTY;
    result->offset->set(0, 0);
    return result;
  }
  rt::Ref<PxRect> region = storedArea(*this);
  const double ox = offset->x, oy = offset->y;
  // The caller's rectangle is shifted into the stored pixels' coordinates and shifted back after
  // the intersection. With a 20 by 10 area at offset (5, 5), the rectangle (10, 0, 20, 20) becomes
  // (5, -5, 20, 20), leaves (5, 0, 15, 10) visible and gives the result the offset (10, 5).
  rect->offset(-ox, -oy);
  rt::Ref<PxRect> visible = region->intersection(rect);
  region->put();
  rect->offset(ox, oy);
  fillVisible(*result, visible, visible->x + ox, visible->y + oy);
  return result;
}

// Cuts `rect` out as a picture of its own: unlike clipTo, the result takes the rectangle's size as
// its source size and measures its offset from the rectangle's corner.
rt::Ref<PxFrame> PxFrame::subFrameTo(PxRect* rect, rt::Ref<PxFrame> subFrame) {
  rt::Ref<PxFrame> result = prepareResult(std::move(subFrame));
  if (!rect) {
    result->type = PxFrameKind::EMPTY;
    result->offset->set(0, 0);
    return result;
  }
  result->sourceSize->set(rect->width, rect->height);
  if (type == PxFrameKind::EMPTY || !frame) {
    result->type = PxFrameKind::EMPTY;
    result->offset->set(0, 0);
    return result;
  }
  rt::Ref<PxRect> region = storedArea(*this);
  const double offX = offset->x > 0 ? offset->x : 0, offY = offset->y > 0 ? offset->y : 0;
  rect->offset(-offX, -offY);
  rt::Ref<PxRect> visible = region->intersection(rect);
  region->put();
  // The shift must be undone before the next line, which measures from the rectangle's original
  // corner. For x with offset 5, a 20 wide area and a rectangle from 2 to 12, the shifted one runs
  // from -3 to 7, 0 to 7 is visible, and the new offset is 0 - 2 + 5 = 3.
  rect->offset(offX, offY);
  fillVisible(*result, visible, visible->x - rect->x + offset->x, visible->y - rect->y + offset->y);
  return result;
}

rt::Ref<PxFrame> PxFrame::setBorderTo(PxBasePoint* border, rt::Ref<PxFrame> resultFrame) {
  double bx = border ? border->x : 0, by = border ? border->y : 0;
  // The border is taken off on both sides, hence twice from the size: a 32 by 32 source with
  // border (2, 2) is cut to (2, 2, 28, 28). A null border keeps the full size.
  rt::Ref<PxRect> rect = PxRect::get(bx, by, sourceSize->x - 2 * bx, sourceSize->y - 2 * by);
  resultFrame = subFrameTo(rect.get(), std::move(resultFrame));
  // subFrameTo does not set a name, so the bordered frame gets it here; a collection can then hold
  // it under the same name.
  resultFrame->name = name;
  rect->put();
  return resultFrame;
}

// Returns false before touching the clone when its rectangle cannot be refilled in place, and
// copyTo then takes the general path. On success the clone's rectangle object stays the same, so
// references to it see the new values.
bool PxFrame::copyOnto(PxFrame& clone) const {
  // The copy's rectangle would go back to the pool and come straight out of
  // it again (the pool hands out the last one returned): it is filled where
  // it is instead, which is what an animated sprite does on every new frame.
  if (!frame || &clone == this || !clone.frame || clone.frame->_inPool || clone.frame->isEmbedded()) return false;
  if (clone.parent.get() != parent.get()) clone.parent = parent;
  clone.angle = angle;
  if (!clone.sourceSize) clone.sourceSize = PxPoint::get();
  if (!clone.offset) clone.offset = PxPoint::get();
  clone.offset->set(offset->x, offset->y);
  clone.flipX = flipX;
  clone.flipY = flipY;
  clone.sourceSize->set(sourceSize->x, sourceSize->y);
  PxRect& rect = *clone.frame;
  // The clone goes on owning this rectangle, so it must not stay marked as one that putWeak may
  // recycle.
  rect._weak = false;
  rect.x = frame->x, rect.y = frame->y, rect.width = frame->width, rect.height = frame->height;
  // Has to follow the new parent and the new rectangle, both of which it reads.
  clone.fillUv(rect);
  clone.type = type;
  if (clone.name || name) clone.name = name;  // frames of a plain sheet have none
  clone.cacheMatrices(engineState::renderTile());
  return true;
}

rt::Ref<PxFrame> PxFrame::copyTo(rt::Ref<PxFrame> clone) {
  if (clone && copyOnto(*clone)) return clone;
  rt::Ref<PxFrame> result = prepareResult(std::move(clone));
  result->offset->set(offset->x, offset->y);
  result->flipX = flipX;
  result->flipY = flipY;
  result->sourceSize->set(sourceSize->x, sourceSize->y);
  // A rectangle of its own keeps the copy independent; with a shared one, recycling either frame's
  // would pull it away from the other.
  if (frame) result->set_frame(PxRect::get(frame->x, frame->y, frame->width, frame->height));
  result->type = type;
  result->name = name;
  result->cacheFrameMatrix();
  return result;
}

// ---- Order by name ---------------------------------------------------------

int32_t PxFrame::sortByName(const PxFrame* frame1, const PxFrame* frame2, int32_t prefixLength,
                            int32_t postfixLength) {
  // Reads the number between prefix and postfix: "walk12.png" with lengths 4 and 4 gives 12. A
  // missing frame, a missing name or a part that is no number counts as 0.
  auto number = [&](const PxFrame* f) -> int32_t {
    if (!f || !f->name) return 0;
    const std::string& n = *f->name;
    return rt::number::parseInt(AtlasParsers::substring(n, prefixLength, int64_t(n.size()) - postfixLength))
        .value_or(0);
  };
  return number(frame1) - number(frame2);
}

void PxFrame::sort(std::vector<rt::Ref<PxFrame>>& frames, int32_t prefixLength, int32_t postfixLength) {
  // A stable sort keeps frames with equal numbers, including those that count as 0, in their
  // previous order.
  std::stable_sort(frames.begin(), frames.end(), [&](const rt::Ref<PxFrame>& a, const rt::Ref<PxFrame>& b) {
    return sortByName(a.get(), b.get(), prefixLength, postfixLength) < 0;
  });
}

std::string PxFrame::toString() const {
  return PxStringUtil::getDebugString({LabelValuePair::weak("name", name ? rt::Value(*name) : rt::Value())});
}

// Gives the points and rectangles back to their pools and drops the references, so a second call
// finds nulls and returns nothing twice. A destroyed frame must not be painted, as painting reads
// `sourceSize`, but prepareResult can set it up again.
void PxFrame::destroy() {
  name.reset();
  parent = nullptr;
  if (sourceSize) sourceSize->put();
  sourceSize = nullptr;
  if (offset) offset->put();
  offset = nullptr;
  if (frame) frame->put();
  set_frame(nullptr);
  // Clearing the frame leaves `uv` in place, so it is returned separately.
  if (uv) uv->put();
  uv = nullptr;
  hasBlitMatrix = false;
  hasTileMatrix = false;
}

}  // namespace pixie

using pixie::PxFrame;

RT_REFLECT(PxFrame, "pixie.graphics.frames.PxFrame") {
  using rt::Value;
  const Value none, z(0), f(false);
  // Builds a new array on each read, so a script that writes to it does not alter the frame's
  // matrix; a matrix that was not cached reads as null.
  auto matrixValue = [](const std::array<double, 6>& m, bool present) -> Value {
    if (!present) return Value();
    auto a = rt::make<rt::Array>();
    for (double v : m) a->items.emplace_back(v);
    return Value(a);
  };
  c.field("name", &PxFrame::name)
      .property("frame", &PxFrame::frame, &PxFrame::get_frame, &PxFrame::set_frame)
      .field("uv", &PxFrame::uv)
      .field("parent", &PxFrame::parent)
      .field("angle", &PxFrame::angle)
      .field("flipX", &PxFrame::flipX)
      .field("flipY", &PxFrame::flipY)
      .field("sourceSize", &PxFrame::sourceSize)
      .field("offset", &PxFrame::offset)
      .field("duration", &PxFrame::duration)
      .field("type", &PxFrame::type)
      .readonly("tileMatrix", [matrixValue](PxFrame& fr) { return matrixValue(fr.tileMatrix, fr.hasTileMatrix); })
      .readonly("blitMatrix", [matrixValue](PxFrame& fr) { return matrixValue(fr.blitMatrix, fr.hasBlitMatrix); })
      .staticProperty("_point", [] { return rt::Ref<prism::Point>(&PxFrame::_point()); }, nullptr)
      .staticProperty("_rect", [] { return rt::Ref<prism::Rectangle>(&PxFrame::_rect()); }, nullptr)
      .staticProperty("_matrix", [] { return rt::Ref<pixie::PxMatrix>(&PxFrame::_matrix()); }, nullptr)
      .method("cacheFrameMatrix", &PxFrame::cacheFrameMatrix)
      .method("prepareBlitMatrix", &PxFrame::prepareBlitMatrix, {Value(true)})
      .method("prepareMatrix", &PxFrame::prepareMatrix, {z, f, f})
      .method("rotateAndFlip", &PxFrame::rotateAndFlip, {z, f, f})
      .method("prepareTransformedBlitMatrix", &PxFrame::prepareTransformedBlitMatrix, {z, f, f})
      .method("fillBlitMatrix", &PxFrame::fillBlitMatrix)
      .method("checkInputBitmap", &PxFrame::checkInputBitmap, {none, none, z, f, f})
      .method("paint", &PxFrame::paint, {none, none, f, f})
      .method("paintRotatedAndFlipped", &PxFrame::paintRotatedAndFlipped, {none, none, z, f, f, f, f})
      .method("getDrawFrameRect", &PxFrame::getDrawFrameRect, {none})
      .method("clipTo", &PxFrame::clipTo, {none})
      .method("subFrameTo", &PxFrame::subFrameTo, {none})
      .method("setBorderTo", &PxFrame::setBorderTo, {none})
      .method("copyTo", &PxFrame::copyTo, {none})
      .method("toString", &PxFrame::toString)
      .method("destroy", &PxFrame::destroy)
      .staticMethod("sortByName",
                    [](PxFrame* a, PxFrame* b, int32_t pre, int32_t post) { return PxFrame::sortByName(a, b, pre, post); })
      .staticMethod("sort",
                    [](rt::Array* frames, int32_t pre, int32_t post) {
                      if (!frames) return;
                      // The frames are sorted in a typed copy and written back into the same array
                      // object, so whoever holds that array sees the new order.
                      std::vector<rt::Ref<PxFrame>> v;
                      for (const Value& item : frames->items) v.push_back(item.objectAs<PxFrame>());
                      PxFrame::sort(v, pre, post);
                      for (size_t i = 0; i < v.size(); ++i) frames->items[i] = Value(v[i]);
                    })
      .constructor<rt::Ref<pixie::PxGraphic>, int32_t, bool, bool, double>({z, f, f, Value(0.0)});
}

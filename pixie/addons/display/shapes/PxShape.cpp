#include "pixie/addons/display/shapes/PxShape.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "pixie/addons/display/shapes/PxShapeType.h"
#include "prism/display/BitmapData.h"
#include "runtime/ClassBuilder.h"
#include "runtime/sys/ScriptAccount.h"

namespace pixie {

namespace {

// A canvas side in whole pixels: what is no number or less than one pixel
// makes one, and a side beyond what an integer holds is held to it.
int32_t wholeSide(double side) {
  if (!(side >= 1)) return 1;
  return side >= double(INT32_MAX) ? INT32_MAX : int32_t(side);
}

}  // namespace

PxShape::PxShape(double X, double Y, Deferred) : PxSprite(X, Y) {
  // A script's figure sizes (its radius, its line's thickness) are the
  // script's to set at any time, and the canvas is made again at a draw,
  // when no script's code runs: such a shape is held to a script's bitmap at
  // every canvas it makes.
  _scriptMade = rt::ScriptAccount::running() != nullptr;
  shapeDirty = false;
  shape_id = PxShapeType::byIndex(PxShapeType::UNKNOWN);
}

PxShape::PxShape(double X, double Y, double canvasWidth, double canvasHeight, rt::Ref<rt::Record> style,
                 int32_t fill, double trueWidth, double trueHeight)
    : PxShape(X, Y, Deferred{}) {
  construct(canvasWidth, canvasHeight, std::move(style), fill, trueWidth, trueHeight);
}

void PxShape::construct(double W, double H, rt::Ref<rt::Record> style, int32_t fill, double TW, double TH) {
  lineStyle = std::move(style);
  fillColor = fill;
  shapeDirty = true;
  if (W == 0 && TW != 0) W = get_strokeBuffer() + TW;
  if (H == 0 && TH != 0) H = get_strokeBuffer() + TH;
  W = std::max(1.0, W);
  H = std::max(1.0, H);
  shapeWidth = TW;
  shapeHeight = TH;
  set_width(W);
  set_height(H);
  makeCanvas(W, H);
  _drawStyle = rt::make<rt::Record>();
  _drawStyle->set("smoothing", rt::Value(true));
  _drawStyle->set("colorTransform", rt::Value());
  _drawStyle->set("matrix", rt::Value());
  _drawStyle->set("blendMode", rt::Value("normal"));
  _drawStyle->set("clipRect", rt::Value());
  if (shapeWidth != 0 && shapeHeight != 0 && W > shapeWidth && H > shapeHeight) fixBoundaries(shapeWidth, shapeHeight);
  shapeDirty = true;
}

rt::Ref<rt::Record> PxShape::set_lineStyle(rt::Ref<rt::Record> value) {
  lineStyle = value;
  shapeDirty = true;
  return value;
}

int32_t PxShape::set_fillColor(int32_t value) {
  fillColor = value;
  shapeDirty = true;
  return value;
}

double PxShape::set_shapeWidth(double value) {
  shapeWidth = value;
  shapeDirty = true;
  return value;
}

double PxShape::set_shapeHeight(double value) {
  shapeHeight = value;
  shapeDirty = true;
  return value;
}

double PxShape::thickness() const { return lineStyle ? lineStyle->get("thickness").toFloat() : 0.0; }

double PxShape::get_strokeBuffer() { return thickness() * 2; }
double PxShape::getStrokeOffsetX() { return get_strokeBuffer() * 0.25; }
double PxShape::getStrokeOffsetY() { return get_strokeBuffer() * 0.25; }
void PxShape::drawSpecificShape(PxMatrix*) {}

PxMatrix* PxShape::getStrokeOffsetMatrix(PxMatrix* matrix) {
  const double half = get_strokeBuffer() * 0.5;
  matrix->identity();
  matrix->translate(half, half);
  return matrix;
}

void PxShape::fixBoundaries(double trueWidth, double trueHeight) {
  set_width(trueWidth);
  set_height(trueHeight);
  offset->set(getStrokeOffsetX(), getStrokeOffsetY());
  shapeDirty = true;
}

void PxShape::redrawShape() {
  rt::Ref<prism::BitmapData> canvas = get_pixels();
  const bool rebuild = !canvas || int32_t(shapeWidth) != canvas->get_width() ||
                       int32_t(shapeHeight) != canvas->get_height();
  if (rebuild) {
    const double sw = shapeWidth, sh = shapeHeight;
    makeCanvas(get_width() + get_strokeBuffer(), get_height() + get_strokeBuffer());
    fixBoundaries(sw, sh);
  } else {
    canvas->fillRect(canvas->get_rect().get(), 0);
  }
  // A stroke of exactly 1 is drawn without the offset.
  if (lineStyle && lineStyle->has("thickness") && thickness() > 1) drawSpecificShape(getStrokeOffsetMatrix(_matrix.get()));
  else drawSpecificShape(nullptr);
}

void PxShape::makeCanvas(double width, double height) {
  int32_t w = wholeSide(width), h = wholeSide(height);
  // Held as a script's own bitmap is (the same bounds, the same shape kept),
  // also at a draw, when no script's code runs to ask the cap of.
  const int32_t askedW = w, askedH = h;
  if (_scriptMade && rt::ScriptAccount::holdToCap(w, h))
    rt::ScriptAccount::tell("PxShape: a canvas of " + std::to_string(askedW) + " x " + std::to_string(askedH) +
                            " pixels is larger than a script may make");
  makeGraphic(w, h, 0, true);
}

void PxShape::draw() {
  if (shapeDirty) {
    redrawShape();
    shapeDirty = false;
  }
  PxSprite::draw();
}

void PxShape::destroy() {
  set_lineStyle(nullptr);
  PxSprite::destroy();
}

}  // namespace pixie

using pixie::PxShape;

RT_REFLECT(PxShape, "pixie.addons.display.shapes.PxShape") {
  c.property("lineStyle", &PxShape::lineStyle, nullptr, &PxShape::set_lineStyle)
      .property("fillColor", &PxShape::fillColor, nullptr, &PxShape::set_fillColor)
      .property("shapeWidth", &PxShape::shapeWidth, nullptr, &PxShape::set_shapeWidth)
      .property("shapeHeight", &PxShape::shapeHeight, nullptr, &PxShape::set_shapeHeight)
      .readonly("strokeBuffer", &PxShape::get_strokeBuffer)
      .field("shape_id", &PxShape::shape_id)
      .field("shapeDirty", &PxShape::shapeDirty)
      .field("_drawStyle", &PxShape::_drawStyle)
      .method("drawSpecificShape", &PxShape::drawSpecificShape, {rt::Value()})
      .method("getStrokeOffsetX", &PxShape::getStrokeOffsetX)
      .method("getStrokeOffsetY", &PxShape::getStrokeOffsetY)
      .method("redrawShape", &PxShape::redrawShape)
      .method("fixBoundaries", &PxShape::fixBoundaries)
      .method("getStrokeOffsetMatrix", &PxShape::getStrokeOffsetMatrix)
      .constructor<double, double, double, double, rt::Ref<rt::Record>, int32_t, double, double>(
          {rt::Value(0.0), rt::Value(0.0)});
}

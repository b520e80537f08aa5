// PxShape: a sprite whose image is a vector figure drawn into its own pixel
// canvas with a fill colour and a line style, drawn again at the next draw
// after any of its properties changed (`shapeDirty`).
//
// The canvas is larger than the figure by `strokeBuffer`, so that a thick
// outline is not cut off; the hit box keeps the figure's size and the draw
// offset moves the canvas so that the figure lines up with it. The base
// draws no figure; PxShapeCircle draws a circle.
//
// C++ note: the figure's stroke rules are virtual and the construction uses
// them, so the work of construction is `construct`, which a subclass calls
// from its own constructor once its rules are in place.
#pragma once

#include <cstdint>

#include "pixie/PxSprite.h"
#include "runtime/Enum.h"
#include "runtime/Record.h"

namespace pixie {

class PX_PIXIE_API PxShape : public PxSprite {
  RT_CLASS(PxShape, PxSprite)

 public:
  PxShape(double x, double y, double canvasWidth, double canvasHeight, rt::Ref<rt::Record> lineStyle,
          int32_t fillColor, double trueWidth = 0, double trueHeight = 0);

  rt::Ref<rt::Record> lineStyle;
  int32_t fillColor = 0;
  double shapeWidth = 0;
  double shapeHeight = 0;
  rt::Ref<rt::EnumValue> shape_id;
  bool shapeDirty = false;
  rt::Ref<rt::Record> _drawStyle;

  rt::Ref<rt::Record> set_lineStyle(rt::Ref<rt::Record> value);
  int32_t set_fillColor(int32_t value);
  double set_shapeWidth(double value);
  double set_shapeHeight(double value);
  // The line style's thickness; a missing thickness (or style) counts as 0.
  double thickness() const;

  void destroy() override;
  void draw() override;
  virtual void drawSpecificShape(PxMatrix* matrix = nullptr);
  virtual double getStrokeOffsetX();
  virtual double getStrokeOffsetY();
  virtual double get_strokeBuffer();

  void redrawShape();
  void fixBoundaries(double trueWidth, double trueHeight);
  PxMatrix* getStrokeOffsetMatrix(PxMatrix* matrix);

 protected:
  struct Deferred {};
  // Builds only the sprite; the subclass runs `construct`.
  PxShape(double x, double y, Deferred);
  void construct(double canvasWidth, double canvasHeight, rt::Ref<rt::Record> lineStyle, int32_t fillColor,
                 double trueWidth, double trueHeight);

 private:
  // Made while a script's code ran: every canvas is held to a script's bitmap.
  bool _scriptMade = false;
  void makeCanvas(double width, double height);
};

}  // namespace pixie

// PxBar: a progress bar. A sprite that shows a value between `min` and
// `max` as the filled part of a rectangle that snaps to `numDivisions`
// equal steps and grows in one of eight directions (PxBarFillDirection).
//
// The empty and the filled look are each a solid colour (optionally inside a
// one-pixel border), a gradient or an image. Under the GL tile renderer the
// empty look is the sprite's own frame and the filled look a second frame,
// clipped to the filled part and drawn over it with the sprite's transform;
// under the blit renderer the bar copies its two bitmaps into its own pixels.
//
// A bar can read its value every frame from a named field of a `parent`
// object and follow the parent's position. `emptyCallback` and
// `filledCallback` run when a set value reaches `min` or `max`; with
// `killOnEmpty` the bar kills itself at `min`.
#pragma once

#include <cstdint>
#include <string>

#include "pixie/PxSprite.h"
#include "pixie/graphics/frames/PxImageFrame.h"
#include "pixie/math/PxRect.h"
#include "prism/display/BitmapData.h"
#include "prism/geom/Point.h"
#include "prism/geom/Rectangle.h"
#include "runtime/Array.h"
#include "runtime/Enum.h"
#include "runtime/Function.h"

namespace pixie {

class PX_PIXIE_API PxBar : public PxSprite {
  RT_CLASS(PxBar, PxSprite)

 public:
  explicit PxBar(double x = 0, double y = 0, rt::Ref<rt::EnumValue> direction = nullptr, int32_t width = 100,
                 int32_t height = 10, rt::Value parentRef = {}, std::string variable = "", double min = 0,
                 double max = 100, bool showBorder = false);

  bool fixedPosition = true;
  double pxPerPercent = 1;
  PxPoint positionOffset;
  bool killOnEmpty = false;
  double _value = 0;
  double min = 0;
  double max = 100;
  double range = 100;
  double pct = 1;
  int32_t numDivisions = 100;
  rt::Value parent;
  std::string parentVariable;
  int32_t barWidth = 100;
  int32_t barHeight = 10;
  rt::Ref<PxImageFrame> _frontFrames;
  rt::Ref<rt::EnumValue> fillDirection;
  bool _fillHorizontal = true;
  rt::Ref<PxFrame> _frontFrame;
  rt::Ref<PxRect> _filledPxRect;
  rt::Ref<prism::BitmapData> _emptyBar;
  rt::Ref<prism::Rectangle> _emptyBarRect;
  rt::Ref<prism::BitmapData> _filledBar;
  rt::Ref<prism::Point> _zeroOffset;
  rt::Ref<prism::Rectangle> _filledBarRect;
  rt::Ref<prism::Point> _filledBarPoint;
  int32_t _maxPercent = 100;
  rt::Ref<rt::Function> emptyCallback;
  rt::Ref<rt::Function> filledCallback;

  // Range, value and callbacks.
  void setRange(double min, double max);
  double get_value() const { return _value; }
  double set_value(double newValue);
  int32_t get_percent() const;
  double set_percent(double newPct);
  int32_t set_numDivisions(int32_t newDivisions);
  rt::Ref<rt::EnumValue> set_fillDirection(rt::Ref<rt::EnumValue> direction);
  void setCallbacks(rt::Ref<rt::Function> onEmpty, rt::Ref<rt::Function> onFilled, bool killOnEmpty = false);

  // Following a parent.
  void setParent(rt::Value parentRef, const std::string& variable, bool track = false, int32_t offsetX = 0,
                 int32_t offsetY = 0);
  void trackParent(int32_t offsetX, int32_t offsetY);
  void stopTrackingParent(int32_t posX, int32_t posY);
  void updateValueFromParent();

  // The looks; each returns the bar.
  PxBar* createFilledBar(int32_t empty, int32_t fill, bool showBorder = false, int32_t border = int32_t(0xFFFFFFFF));
  PxBar* createColoredEmptyBar(int32_t empty, bool showBorder = false, int32_t border = int32_t(0xFFFFFFFF));
  PxBar* createColoredFilledBar(int32_t fill, bool showBorder = false, int32_t border = int32_t(0xFFFFFFFF));
  PxBar* createGradientBar(rt::Ref<rt::Array> empty, rt::Ref<rt::Array> fill, int32_t chunkSize = 1,
                           int32_t rotation = 180, bool showBorder = false, int32_t border = int32_t(0xFFFFFFFF));
  PxBar* createGradientEmptyBar(rt::Ref<rt::Array> empty, int32_t chunkSize = 1, int32_t rotation = 180,
                                bool showBorder = false, int32_t border = int32_t(0xFFFFFFFF));
  PxBar* createGradientFilledBar(rt::Ref<rt::Array> fill, int32_t chunkSize = 1, int32_t rotation = 180,
                                 bool showBorder = false, int32_t border = int32_t(0xFFFFFFFF));
  PxBar* createImageBar(const rt::Value& empty = {}, const rt::Value& fill = {},
                        int32_t emptyBackground = int32_t(0xFF000000), int32_t fillBackground = int32_t(0xFF00FF00));
  PxBar* createImageEmptyBar(const rt::Value& empty = {}, int32_t emptyBackground = int32_t(0xFF000000));
  PxBar* createImageFilledBar(const rt::Value& fill = {}, int32_t fillBackground = int32_t(0xFF00FF00));

  rt::Ref<PxImageFrame> get_frontFrames() const;
  rt::Ref<PxImageFrame> set_frontFrames(rt::Ref<PxImageFrame> value);
  rt::Ref<PxImageFrame> get_backFrames() const;
  rt::Ref<PxImageFrame> set_backFrames(rt::Ref<PxImageFrame> value);

  void updateBar();
  void updateEmptyBar();
  void updateFilledBar();

  std::string toString() const override;
  void destroy() override;
  void update(double elapsed) override;
  void draw() override;
  rt::Ref<prism::BitmapData> set_pixels(rt::Ref<prism::BitmapData> pixels) override;

 private:
  // The parent's field of the bar's variable, resolved once per parent class.
  double readParentVariable();
  // Puts a bitmap made for one look into the graphic cache under `key` (when
  // not there yet) and hands the empty or the filled look its frames.
  void useCachedLook(const std::string& key, bool filled, const std::function<rt::Ref<prism::BitmapData>()>& paint);
  void useBlitLook(rt::Ref<prism::BitmapData> bitmap, bool filled);
  // Blit mode: gives the sprite a fresh pixel canvas when it has none of that size.
  void ensureBlitCanvas(int32_t width, int32_t height);
  const rt::ClassInfo* _parentClass = nullptr;
  const rt::PropertyInfo* _parentField = nullptr;
  std::string _parentFieldName;
};

}  // namespace pixie

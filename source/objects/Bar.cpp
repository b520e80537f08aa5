/*
 * Draws a two-part bar by showing complementary slices of two full-size fills under a frame image.
 * In update the polled value becomes a percent, set_percent calls updateBar when that number
 * changes, and updateBar sets the clip rectangles and barCenter. Size changes go through
 * regenerateClips, which refits the fills and ends in the same updateBar. Both skip sprites that
 * are null, so the setters can run before the fills exist.
 */
#include "source/objects/Bar.h"

#include <algorithm>

#include "pixie/math/PxMath.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/math/PxRect.h"
#include "runtime/Constructing.h"
#include "runtime/ClassBuilder.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Paths.h"

namespace game {

namespace {

// A fill of the frame image's size; a missing image still gives one pixel.
rt::Ref<pixie::PxSprite> fill(const pixie::PxSprite& frame, int32_t color) {
  // The pixels are white so that a tint shows as exactly its own colour; setColors relies on this
  // for both fills, the black one included.
  auto s = rt::make<pixie::PxSprite>();
  s->makeGraphic(std::max(1, int32_t(frame.width)), std::max(1, int32_t(frame.height)), int32_t(0xFFFFFFFF));
  if (color != int32_t(0xFFFFFFFF)) s->set_color(color);
  s->set_antialiasing(ClientPrefs::data->antialiasing);
  return s;
}

// Assigns a clip rectangle again, so that the sprite shows its new values.
void applyClip(pixie::PxSprite& s, double x, double y, double w, double h) {
  // The sprite's present rectangle is reused, so a moving bar makes no new object per change; a
  // cleared clipRect gets a new one.
  rt::Ref<pixie::PxRect> r = s.clipRect ? s.clipRect : rt::make<pixie::PxRect>();
  r->set(x, y, w, h);
  s.set_clipRect(r);
}

// Scripts can replace or edit the bounds record, so a missing record, a missing key or a value
// that is no number gives the fallback.
double boundOf(const rt::Record* bounds, const char* key, double fallback) {
  const rt::Value* v = bounds ? bounds->getPtr(key) : nullptr;
  return v && v->isNumber() ? v->toFloat() : fallback;
}

}  // namespace

Bar::Bar(double x, double y, const std::string& image, rt::Ref<rt::Function> valueFunction, double boundMin,
         double boundMax)
    : PxTypedSpriteGroup(x, y), bounds(rt::make<rt::Record>()), barOffset(rt::make<pixie::PxBasePoint>(3, 3)) {
  rt::Constructing keep(*this);
  this->valueFunction = valueFunction;
  setBounds(boundMin, boundMax);

  bg = rt::make<pixie::PxSprite>();
  if (rt::Ref<pixie::PxGraphic> g = Paths::image(image)) bg->loadGraphic(rt::Value(g));
  bg->set_antialiasing(ClientPrefs::data->antialiasing);
  // The 6 is the default barOffset of 3 on both sides: a frame 600 wide gives a barWidth of 594.
  // The fills are still null here, so the setter's call to regenerateClips changes no clip yet.
  set_barWidth(int32_t(bg->frameWidth - 6));
  set_barHeight(int32_t(bg->frameHeight - 6));

  set_antialiasing(ClientPrefs::data->antialiasing);
  leftBar = fill(*bg, int32_t(0xFFFFFFFF));
  leftBar->set_antialiasing(antialiasing);
  rightBar = fill(*bg, int32_t(0xFF000000));

  // The frame goes in last so that it is drawn over both fills.
  add(leftBar);
  add(rightBar);
  add(bg);
  regenerateClips();
}

void Bar::setBounds(double min, double max) {
  if (!bounds) bounds = rt::make<rt::Record>();
  bounds->set("min", rt::Value(min));
  bounds->set("max", rt::Value(max));
}

void Bar::setColors(std::optional<int32_t> left, std::optional<int32_t> right) {
  if (left && leftBar) leftBar->set_color(*left);
  if (right && rightBar) rightBar->set_color(*right);
}

void Bar::updateBar() {
  if (!leftBar || !rightBar || !bg) return;
  leftBar->setPosition(bg->x, bg->y);
  rightBar->setPosition(bg->x, bg->y);
  // With barWidth 594 and percent 25 the left fill gets 148.5 and the right 445.5. With
  // leftToRight off the sizes swap, so the bar grows from the right edge.
  const double leftSize = leftToRight ? barWidth * percent / 100 : barWidth * (1 - percent / 100);
  const double ox = barOffset ? barOffset->x : 0, oy = barOffset ? barOffset->y : 0;
  applyClip(*leftBar, ox, oy, leftSize, barHeight);
  applyClip(*rightBar, ox + leftSize, oy, barWidth - leftSize, barHeight);
  // The meeting point is in the same coordinates as leftBar's x: a bar at 100 with a left size of
  // 148.5 and an offset of 3 gives 251.5.
  barCenter = leftBar->x + leftSize + ox;
}

void Bar::regenerateClips() {
  for (pixie::PxSprite* s : {leftBar.get(), rightBar.get()}) {
    if (!s || !bg) continue;
    s->setGraphicSize(int32_t(bg->width), int32_t(bg->height));
    s->updateHitbox();
    // Each fill gets a rectangle of its own, since updateBar writes different values into the two.
    s->set_clipRect(rt::make<pixie::PxRect>(0, 0, s->frameWidth, s->frameHeight));
  }
  updateBar();
}

double Bar::set_percent(double value) {
  // A NaN differs from everything, itself included.
  const bool changed = !(value == percent);
  percent = value;
  // An unchanged percent skips the redraw, so a new barOffset shows only once something else calls
  // updateBar.
  if (changed) updateBar();
  return value;
}

bool Bar::set_leftToRight(bool value) {
  leftToRight = value;
  updateBar();
  return value;
}

int32_t Bar::set_barWidth(int32_t value) {
  barWidth = value;
  regenerateClips();
  return value;
}

int32_t Bar::set_barHeight(int32_t value) {
  barHeight = value;
  regenerateClips();
  return value;
}

void Bar::update(double elapsed) {
  if (enabled) {
    if (valueFunction) {
      double v = valueFunction->call({}).toFloat();
      const double min = boundOf(bounds.get(), "min", 0), max = boundOf(bounds.get(), "max", 1);
      // A limit applies only if its key is present, while the mapping below uses 0 or 1 for an
      // absent one. With bounds 0 to 2, a value of 0.5 gives 25 percent and 2.5 is cut to 2,
      // giving 100.
      if (bounds && bounds->has("min") && min > v) v = min;
      if (bounds && bounds->has("max") && v > max) v = max;
      // Equal bounds leave no range to map: the bar shows empty.
      set_percent(max == min ? 0 : pixie::PxMath::remapToRange(v, min, max, 0, 100));
    } else {
      set_percent(0);
    }
  }
  // The group's sprites keep updating even when enabled is off.
  PxTypedSpriteGroup::update(elapsed);
}

}  // namespace game

using game::Bar;

// Writes to the properties go through their setters and redraw the bar; the plain fields, such as
// barOffset, are stored without a redraw.
RT_REFLECT(Bar, "objects.Bar") {
  using V = rt::Value;
  c.field("leftBar", &Bar::leftBar)
      .field("rightBar", &Bar::rightBar)
      .field("bg", &Bar::bg)
      .field("valueFunction", &Bar::valueFunction)
      .property("percent", &Bar::percent, nullptr, &Bar::set_percent)
      .field("bounds", &Bar::bounds)
      .property("leftToRight", &Bar::leftToRight, nullptr, &Bar::set_leftToRight)
      .field("barCenter", &Bar::barCenter)
      .property("barWidth", &Bar::barWidth, nullptr, &Bar::set_barWidth)
      .property("barHeight", &Bar::barHeight, nullptr, &Bar::set_barHeight)
      .field("barOffset", &Bar::barOffset)
      .field("enabled", &Bar::enabled)
      .method("setBounds", &Bar::setBounds)
      .method("setColors", &Bar::setColors, {V(), V()})
      .method("updateBar", &Bar::updateBar)
      .method("regenerateClips", &Bar::regenerateClips)
      .constructor<double, double, std::string, rt::Ref<rt::Function>, double, double>(
          {V(0.0), V(0.0), V("healthBar"), V(), V(0.0), V(1.0)});
}

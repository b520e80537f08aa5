/*
 * Keeps a handle, a value label and a bound object field in step, with the field as the single
 * source of truth. Each frame, update turns a held mouse press into a place between 0 and 1 and
 * gives it to dragTo, which writes the field, calls back and sends the event. Drawing goes the
 * other way: readField fetches the number through reflection and showValue moves the handle, so a
 * change by code and a drag end in the same drawing path. An unreadable field travels as NaN and
 * leaves the drawing as it was.
 */
#include "pixie/ui/PxUISlider.h"

#include <algorithm>
#include <cmath>

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/input/mouse/PxMouse.h"
#include "pixie/math/PxMath.h"
#include "pixie/ui/PxUIInput.h"
#include "pixie/ui/PxUIState.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Reflect.h"

namespace pixie {

PxUISlider::PxUISlider(rt::Ref<rt::Object> object_, const std::string& varString_, double X, double Y,
                       double minValue_, double maxValue_, int32_t width, int32_t height, int32_t thickness,
                       int32_t color, int32_t handleColor)
    : PxSpriteGroup(X, Y), object(std::move(object_)), varString(varString_), minValue(minValue_),
      maxValue(maxValue_), width_(std::max(width, 4)), height_(std::max(height, 4)) {
  // Resolved once: the field is read every frame.
  if (object) prop_ = object->classInfo().findProperty(varString);
  // With the thickness held between 1 and the height, the track's centring offset cannot go
  // negative: height 15 and thickness 3 put it 6 down.
  thickness = std::clamp(thickness, 1, height_);
  body = rt::make<PxSprite>(0, (height_ - thickness) / 2);
  body->makeGraphic(width_, thickness, color);
  add(body);
  handle = rt::make<PxSprite>(0, 0);
  handle->makeGraphic(std::max(thickness, 3), height_, handleColor);
  add(handle);
  // The end labels are 40 wide and start 20 before their end of the track, so their centred text
  // sits on it: at width 100 the right one spans 80 to 120.
  minLabel = PxUIInput::makeLabel(-20, height_ + 2, 40, rt::floatToString(minValue));
  minLabel->set_alignment("center");
  add(minLabel);
  maxLabel = PxUIInput::makeLabel(width_ - 20, height_ + 2, 40, rt::floatToString(maxValue));
  maxLabel->set_alignment("center");
  add(maxLabel);
  nameLabel = PxUIInput::makeLabel(0, height_ + 2, width_, varString);
  nameLabel->set_alignment("center");
  add(nameLabel);
  valueLabel = PxUIInput::makeLabel(0, -12, 60, "");
  valueLabel->set_alignment("center");
  add(valueLabel);
  // Must come after the handle and value label exist. shownDecimals_ starts at -1, so with
  // decimals at 0 this first call draws even when the field holds -1, the starting shown_.
  readField();
}

// With object gone, get_value gives NaN, so a later readField draws nothing and writeField returns
// at once.
void PxUISlider::destroy() {
  callback = nullptr;
  object = nullptr;
  prop_ = nullptr;
  PxSpriteGroup::destroy();
}

// Uses the property found at construction, or a lookup by name when the class record had none. NaN
// stands for no object and for a value that is not a number.
double PxUISlider::get_value() const {
  if (!object) return std::nan("");
  rt::Value v = prop_ ? prop_->get(object.get()) : rt::reflect::getProperty(rt::Value(object), varString);
  return v.isNumber() ? v.toFloat() : std::nan("");
}

// An empty range gives 0 instead of dividing by zero, and a field outside the range is pinned to
// the nearer end. With a range of 0 to 10, 2.5 gives 0.25 and 14 gives 1.
double PxUISlider::get_relativePos() const {
  const double v = get_value();
  if (std::isnan(v) || maxValue == minValue) return 0;
  return std::clamp((v - minValue) / (maxValue - minValue), 0.0, 1.0);
}

// Runs every frame, so it returns early unless the value or the decimals changed. The handle's
// left edge travels the width less the handle's own: 100 wide with a 3 wide handle, 0.25 lands at
// x + 24.25.
void PxUISlider::showValue(double v) {
  if ((v == shown_ && decimals == shownDecimals_) || !handle) return;
  shown_ = v;
  shownDecimals_ = decimals;
  const double rel = maxValue == minValue ? 0 : std::clamp((v - minValue) / (maxValue - minValue), 0.0, 1.0);
  const double hx = x + rel * (width_ - handle->get_width());
  handle->set_x(hx);
  valueLabel->set_text(rt::floatToString(PxMath::roundDecimal(v, std::max(decimals, 0))));
  valueLabel->set_x(hx + handle->get_width() / 2 - valueLabel->get_width() / 2);
}

void PxUISlider::readField() {
  const double v = get_value();
  if (!std::isnan(v)) showValue(v);
}

void PxUISlider::writeField(double v) {
  if (!object) return;
  try {
    if (prop_ && prop_->writable()) prop_->set(object.get(), rt::Value(v));
    else rt::reflect::setProperty(rt::Value(object), varString, rt::Value(v));
  } catch (const rt::Exception&) {
    // A field that cannot take a number keeps its value; the handle shows it.
  }
}

// Rounding comes before the comparison, so pointer moves within one rounded step write and send
// nothing: in 0 to 10 with 0 decimals, 0.26 and 0.31 both mean 3. A NaN field equals nothing, so
// the write is still tried. The local references keep the slider and the function alive if the
// callback drops them.
void PxUISlider::dragTo(double relative) {
  rt::Ref<PxUISlider> keep(this);
  relative = std::clamp(relative, 0.0, 1.0);
  const double v = PxMath::roundDecimal(minValue + relative * (maxValue - minValue), std::max(decimals, 0));
  const double before = get_value();
  if (v == before) return;
  writeField(v);
  readField();
  if (rt::Ref<rt::Function> held = callback) (*held)(rt::Value(v));
  PxUIState::sendEvent(CHANGE_EVENT, rt::Ref<rt::Object>(this), rt::Value(v), params);
}

void PxUISlider::update(double elapsed) {
  PxSpriteGroup::update(elapsed);
  if (!visible || !exists) return;
  PxUIInput::track(this, body.get(), TRACK);
  PxUIInput::track(this, handle.get(), HANDLE);
  // The press is remembered, so the drag goes on when the pointer leaves the slider and ends when
  // the button is let go.
  if (PxUIInput::mousePressBegan() && PxUIInput::partUnderMouse(this) >= 0) dragging_ = true;
  if (dragging_ && !PxUIInput::mousePressed()) dragging_ = false;
  if (dragging_ && PxG::mouse) {
    rt::Ref<rt::Array> cams = body->get_cameras();
    PxCamera* cam = cams && !cams->items.empty() ? cams->items.front().objectAs<PxCamera>() : nullptr;
    if (cam) {
      // The pointer in the camera's view against the track's screen place.
      PxPoint world = PxG::mouse->getWorldPosition(cam, body->_point);
      // Worked out before the next call, which reuses body->_point for the track's place.
      const double px = world->x - cam->scroll->x;
      body->getScreenPosition(body->_point, cam);
      const double span = width_ - handle->get_width();
      // Taking off half the handle's width puts its centre under the pointer: 50 along a 100 wide
      // track with a 3 wide handle gives 48.5 / 97 = 0.5.
      if (span > 0) dragTo((px - body->_point->x - handle->get_width() / 2) / span);
    }
  }
  readField();
}

}  // namespace pixie

using pixie::PxUISlider;

RT_REFLECT(PxUISlider, "pixie.ui.PxUISlider") {
  static const std::string change = PxUISlider::CHANGE_EVENT;
  const rt::Value n;
  c.staticField("CHANGE_EVENT", &change)
      .field("object", &PxUISlider::object)
      .field("varString", &PxUISlider::varString)
      .field("minValue", &PxUISlider::minValue)
      .field("maxValue", &PxUISlider::maxValue)
      .field("decimals", &PxUISlider::decimals)
      .field("callback", &PxUISlider::callback)
      .field("params", &PxUISlider::params)
      .field("name", &PxUISlider::name)
      .readonlyField("body", &PxUISlider::body)
      .readonlyField("handle", &PxUISlider::handle)
      .readonlyField("nameLabel", &PxUISlider::nameLabel)
      .readonlyField("minLabel", &PxUISlider::minLabel)
      .readonlyField("maxLabel", &PxUISlider::maxLabel)
      .readonlyField("valueLabel", &PxUISlider::valueLabel)
      .readonly("value", &PxUISlider::get_value)
      .readonly("relativePos", &PxUISlider::get_relativePos)
      .readonly("dragging", &PxUISlider::get_dragging)
      .method("dragTo", &PxUISlider::dragTo)
      .constructor<rt::Ref<rt::Object>, std::string, double, double, double, double, int32_t, int32_t, int32_t,
                   int32_t, int32_t>({n, rt::Value(""), rt::Value(0.0), rt::Value(0.0), rt::Value(0.0),
                                      rt::Value(10.0), rt::Value(100), rt::Value(15), rt::Value(3),
                                      rt::Value(int32_t(0xFF000000)), rt::Value(int32_t(0xFF828282))});
}

/*
 * Joins a text field and two buttons around one number, value_, of which the field shows a rounded
 * copy. Typed text is parsed in applyText and goes on to userSet, which notifies only if the
 * number changed; set_value below it clamps, stores and rewrites the field without telling anyone.
 * update finds clicks on the buttons and hands them to clickPlus or clickMinus.
 */
#include "pixie/ui/PxUINumericStepper.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "pixie/math/PxMath.h"
#include "pixie/ui/PxUIInput.h"
#include "pixie/ui/PxUIState.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

// Bounds given in the wrong order are swapped: min 10 and max 0 give the range 0 to 10. The field
// is made first because the buttons take its height, and the value is set last because that needs
// both the range and the field.
PxUINumericStepper::PxUINumericStepper(double X, double Y, double step, double defaultValue, double min, double max,
                                       int32_t decimals_)
    : PxSpriteGroup(X, Y), stepSize(step), decimals(decimals_), min_(std::min(min, max)), max_(std::max(min, max)) {
  text_field = rt::make<PxInputText>(0, 0, FIELD_WIDTH, "");
  add(text_field);
  const double h = text_field->get_height();
  button_plus = rt::make<PxSprite>(FIELD_WIDTH, 0);
  PxUIInput::drawBox(button_plus.get(), BUTTON_SIZE, int32_t(h), int32_t(0xFFD8D8D8), int32_t(0xFF000000));
  add(button_plus);
  button_minus = rt::make<PxSprite>(FIELD_WIDTH + BUTTON_SIZE, 0);
  PxUIInput::drawBox(button_minus.get(), BUTTON_SIZE, int32_t(h), int32_t(0xFFD8D8D8), int32_t(0xFF000000));
  add(button_minus);
  plusLabel_ = PxUIInput::makeLabel(FIELD_WIDTH, 2, BUTTON_SIZE, "+");
  plusLabel_->set_alignment("center");
  add(plusLabel_);
  minusLabel_ = PxUIInput::makeLabel(FIELD_WIDTH + BUTTON_SIZE, 2, BUTTON_SIZE, "-");
  minusLabel_->set_alignment("center");
  add(minusLabel_);
  PxUINumericStepper* self = this;
  text_field->onAction = [self](const char*) { self->applyText(); };
  set_value(defaultValue);
}

// The field may outlive the stepper (a script holding it): its hook must not reach a stepper that is gone.
PxUINumericStepper::~PxUINumericStepper() {
  if (text_field) text_field->onAction = nullptr;
}

void PxUINumericStepper::destroy() {
  // Unhooked here as well as in the destructor, since a destroyed stepper may stay referenced for
  // a while.
  if (text_field) text_field->onAction = nullptr;
  callback = nullptr;
  PxSpriteGroup::destroy();
}

double PxUINumericStepper::clamp(double v) const {
  // NaN fails every comparison and would pass through both min and max, so the current value is
  // kept instead. Infinities end at a bound.
  if (std::isnan(v)) return value_;
  return std::min(std::max(v, min_), max_);
}

// Rounds only what is shown: with decimals 1 a value of 1.26 reads 1.3 while value_ stays 1.26.
// Negative decimals count as 0.
std::string PxUINumericStepper::shownText() const {
  return rt::floatToString(PxMath::roundDecimal(value_, std::max(decimals, 0)));
}

double PxUINumericStepper::set_value(double v) {
  value_ = clamp(v);
  if (text_field) text_field->set_text(shownText());
  return value_;
}

// The bound cannot cross the other one: with max 10, a min of 20 becomes 10. The value is then
// clamped again, without a callback or event.
double PxUINumericStepper::set_min(double v) {
  min_ = std::min(v, max_);
  set_value(value_);
  return min_;
}

double PxUINumericStepper::set_max(double v) {
  max_ = std::max(v, min_);
  set_value(value_);
  return max_;
}

void PxUINumericStepper::userSet(double v) {
  rt::Ref<PxUINumericStepper> keep(this);
  const double before = value_;
  set_value(v);
  // Compared after clamping, so a step up from 999 with max 999 sends nothing.
  if (value_ == before) return;
  if (rt::Ref<rt::Function> held = callback) (*held)(rt::Value(value_));
  // value_ is read again here, so a callback that sets the value decides what the event carries.
  PxUIState::sendEvent(CHANGE_EVENT, rt::Ref<rt::Object>(this), rt::Value(value_), params);
}

void PxUINumericStepper::applyText() {
  if (!text_field) return;
  const std::string& t = text_field->get_text();
  const char* begin = t.c_str();
  char* end = nullptr;
  errno = 0;
  const double parsed = std::strtod(begin, &end);
  // Needs at least one character parsed and a finite result, which refuses "inf", "nan" and an
  // overflowing "1e999". Only spaces may follow: "12 " gives 12, "12a" is refused and the old
  // value is shown again.
  bool ok = end != begin && std::isfinite(parsed);
  for (const char* p = end; ok && p && *p; ++p)
    if (*p != ' ') ok = false;
  if (!ok) {
    text_field->set_text(shownText());
    return;
  }
  userSet(parsed);
  text_field->set_text(shownText());
}

void PxUINumericStepper::update(double elapsed) {
  PxSpriteGroup::update(elapsed);
  if (!visible || !exists) return;
  PxUIInput::track(this, button_plus.get(), PLUS);
  PxUIInput::track(this, button_minus.get(), MINUS);
  // Reports a part on release only, so holding a button down does not repeat the step.
  const int32_t part = PxUIInput::clickedPart(this, pressed_);
  if (part == PLUS) clickPlus();
  else if (part == MINUS) clickMinus();
}

}  // namespace pixie

using pixie::PxUINumericStepper;

// value, min and max go through their setters and stay clamped. decimals is a plain field: a
// change to it shows only when the text is next rewritten.
RT_REFLECT(PxUINumericStepper, "pixie.ui.PxUINumericStepper") {
  static const std::string change = PxUINumericStepper::CHANGE_EVENT;
  c.staticField("CHANGE_EVENT", &change)
      .field("stepSize", &PxUINumericStepper::stepSize)
      .field("decimals", &PxUINumericStepper::decimals)
      .field("name", &PxUINumericStepper::name)
      .field("callback", &PxUINumericStepper::callback)
      .field("params", &PxUINumericStepper::params)
      .readonlyField("text_field", &PxUINumericStepper::text_field)
      .readonlyField("button_plus", &PxUINumericStepper::button_plus)
      .readonlyField("button_minus", &PxUINumericStepper::button_minus)
      .property("value", &PxUINumericStepper::get_value, &PxUINumericStepper::set_value)
      .property("min", &PxUINumericStepper::get_min, &PxUINumericStepper::set_min)
      .property("max", &PxUINumericStepper::get_max, &PxUINumericStepper::set_max)
      .method("shownText", &PxUINumericStepper::shownText)
      .constructor<double, double, double, double, double, double, int32_t>(
          {rt::Value(0.0), rt::Value(0.0), rt::Value(1.0), rt::Value(0.0), rt::Value(-999.0), rt::Value(999.0),
           rt::Value(0)});
}

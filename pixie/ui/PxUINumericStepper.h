// PxUINumericStepper: a number with a text field and plus and minus buttons.
// `value` is kept unrounded and clamped to [min, max] whenever it is set; the
// field shows it rounded to `decimals`. A click on plus or minus moves it by
// `stepSize`; typed text applies on Enter (the field keeps the focus) or when
// the field loses the focus, and text that is no number brings back the
// shown value. A user change that moves the value runs `callback(value)`,
// then sends "change_numeric_stepper" (data: the value); no change, no event.
// Setting `value` by code sends nothing.
#pragma once

#include <cstdint>
#include <string>

#include "pixie/group/PxSpriteGroup.h"
#include "pixie/text/PxText.h"
#include "pixie/ui/PxInputText.h"
#include "runtime/Array.h"
#include "runtime/Function.h"

namespace pixie {

class PX_PIXIE_API PxUINumericStepper : public PxSpriteGroup {
  RT_CLASS(PxUINumericStepper, PxSpriteGroup)

 public:
  static constexpr const char* CHANGE_EVENT = "change_numeric_stepper";
  static constexpr int32_t FIELD_WIDTH = 40, BUTTON_SIZE = 14;
  // Parts a click can land on.
  static constexpr int32_t MINUS = 1, PLUS = 2;

  explicit PxUINumericStepper(double x = 0, double y = 0, double stepSize = 1, double defaultValue = 0,
                              double min = -999, double max = 999, int32_t decimals = 0);
  ~PxUINumericStepper() override;

  double stepSize = 1;
  int32_t decimals = 0;
  std::string name;
  rt::Ref<rt::Function> callback;
  rt::Ref<rt::Array> params;
  rt::Ref<PxInputText> text_field;
  rt::Ref<PxSprite> button_plus;
  rt::Ref<PxSprite> button_minus;

  double get_value() const { return value_; }
  double set_value(double v);
  double get_min() const { return min_; }
  double set_min(double v);
  double get_max() const { return max_; }
  double set_max(double v);
  // The text the field shows for the value.
  std::string shownText() const;

  void update(double elapsed) override;
  void destroy() override;

  // User actions (clicks and the field's Enter or focus loss land here).
  void clickPlus() { userSet(value_ + stepSize); }
  void clickMinus() { userSet(value_ - stepSize); }
  void applyText();

 private:
  double value_ = 0, min_ = -999, max_ = 999;
  int32_t pressed_ = -1;
  rt::Ref<PxText> plusLabel_, minusLabel_;
  double clamp(double v) const;
  void userSet(double v);
};

}  // namespace pixie

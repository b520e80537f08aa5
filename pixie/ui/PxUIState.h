// PxUIState: the state of the UI widget kit. A transitionable state to which
// the kit's widgets report what happens to them (a click, a change of value)
// as named events; a screen overrides `getEvent` to act on them.
//
// Widgets send through `sendEvent`, which finds the state to tell: the
// current state when it is a UI state.
//
// The kit's events, each sent after the widget's own callback on a user
// change (changes made by code send none), with the widget as sender:
//   "change_input_text"       PxUIInputText, each change of its text (data: the text)
//   "change_numeric_stepper"  PxUINumericStepper, a new value (data: the value)
//   "click_check_box"         PxUICheckBox, a toggle (data: checked)
//   "change_slider"           PxUISlider, a new value while dragged (data: the value)
//   "click_dropdown"          PxUIDropDownMenu, an entry chosen (data: its id)
//   "click_tab"               PxUITabMenu, a tab clicked (data: its name)
//   "click_button"            PxTypedButton (PxButton), a click (no data)
#pragma once

#include <string>

#include "pixie/addons/transition/PxTransitionableState.h"
#include "runtime/Array.h"

namespace pixie {

class PX_PIXIE_API PxUIState : public PxTransitionableState {
  RT_CLASS(PxUIState, PxTransitionableState)

 public:
  explicit PxUIState(rt::Ref<TransitionData> transIn = nullptr, rt::Ref<TransitionData> transOut = nullptr);

  // One widget event: its name, the widget it came from, the event's data
  // and the widget's own parameters. The base does nothing.
  virtual void getEvent(const std::string& id, rt::Ref<rt::Object> sender, const rt::Value& data,
                        rt::Ref<rt::Array> params = nullptr);

  // Hands a widget's event to the current state, when it is a UI state;
  // false when no state took it.
  static bool sendEvent(const std::string& id, rt::Ref<rt::Object> sender, const rt::Value& data = {},
                        rt::Ref<rt::Array> params = nullptr);
};

}  // namespace pixie

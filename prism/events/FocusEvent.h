// FocusEvent: keyboard focus entering or leaving an object.
#pragma once

#include "prism/events/Event.h"

namespace prism {

// Focus events bubble and are not cancelable unless the caller says otherwise. shiftKey and
// keyCode are not constructor arguments, so the sender fills them in before dispatching.
class PX_PRISM_API FocusEvent : public Event {
  RT_CLASS(FocusEvent, Event)

 public:
  static constexpr const char* FOCUS_IN = "focusIn";
  static constexpr const char* FOCUS_OUT = "focusOut";

  explicit FocusEvent(std::string type = {}, bool bubbles = true, bool cancelable = false,
                      rt::Ref<rt::Object> relatedObject = nullptr)
      : Event(std::move(type), bubbles, cancelable), relatedObject(std::move(relatedObject)) {}

  // An owning handle: the related object stays alive as long as the event does.
  rt::Ref<rt::Object> relatedObject;
  bool shiftKey = false;
  int32_t keyCode = 0;
};

}  // namespace prism

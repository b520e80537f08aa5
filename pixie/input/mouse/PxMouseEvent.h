// PxMouseEvent: one registration with the mouse event manager (an object and
// its pointer callbacks), and the class-level facade over the global manager.
#pragma once

#include <optional>
#include <vector>

#include "pixie/util/IPxDestroyable.h"
#include "runtime/Array.h"
#include "runtime/Function.h"
#include "runtime/Object.h"

namespace pixie {

class PxObject;
class PxSprite;
class PxMouseEventManager;

class PX_PIXIE_API PxMouseEvent : public rt::Object, public IPxDestroyable {
  RT_CLASS(PxMouseEvent, rt::Object)

 public:
  using Callback = rt::Ref<rt::Function>;

  rt::Ref<PxObject> object;
  Callback onMouseDown, onMouseUp, onMouseClick, onMouseDoubleClick, onMouseOver, onMouseOut, onMouseMove, onMouseWheel;
  bool mouseChildren = false;
  bool mouseEnabled = true;
  bool pixelPerfect = true;
  rt::Ref<PxSprite> sprite;
  // The button ids whose presses and releases call back: the list given,
  // itself (a script that changes it in place changes the buttons).
  rt::Ref<rt::Array> mouseButtons;
  int32_t currentMouseButton = 0;

  static rt::Ref<PxMouseEventManager> globalManager;

  void destroy() override;
};

}  // namespace pixie

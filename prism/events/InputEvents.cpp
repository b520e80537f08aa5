// Reflection of the input event classes.
#include "prism/events/FocusEvent.h"
#include "prism/events/MouseEvent.h"
#include "prism/events/TouchEvent.h"
#include "runtime/ClassBuilder.h"

namespace prism {

// These defaults repeat those of the C++ constructor, so a change in one place needs the same
// change in the other. The type has no default here: seven parameters, six defaults.
RT_REFLECT(MouseEvent, "prism.events.MouseEvent") {
  // stageX, stageY, the modifier keys, clickCount and relatedObject are not constructor arguments,
  // so a script sets them as fields afterwards.
  c.field("localX", &MouseEvent::localX)
      .field("localY", &MouseEvent::localY)
      .field("stageX", &MouseEvent::stageX)
      .field("stageY", &MouseEvent::stageY)
      .field("delta", &MouseEvent::delta)
      .field("buttonDown", &MouseEvent::buttonDown)
      .field("ctrlKey", &MouseEvent::ctrlKey)
      .field("altKey", &MouseEvent::altKey)
      .field("shiftKey", &MouseEvent::shiftKey)
      .field("commandKey", &MouseEvent::commandKey)
      .field("clickCount", &MouseEvent::clickCount)
      .field("relatedObject", &MouseEvent::relatedObject)
      .constructor<std::string, bool, bool, double, double, int32_t, bool>(
          {rt::Value(true), rt::Value(false), rt::Value(0.0), rt::Value(0.0), rt::Value(0), rt::Value(false)});
}

// Ten parameters and nine defaults, so a script must pass the type. The order follows the C++
// constructor: id, primary flag, local position, size, pressure.
RT_REFLECT(TouchEvent, "prism.events.TouchEvent") {
  c.field("touchPointID", &TouchEvent::touchPointID)
      .field("isPrimaryTouchPoint", &TouchEvent::isPrimaryTouchPoint)
      .field("localX", &TouchEvent::localX)
      .field("localY", &TouchEvent::localY)
      .field("stageX", &TouchEvent::stageX)
      .field("stageY", &TouchEvent::stageY)
      .field("sizeX", &TouchEvent::sizeX)
      .field("sizeY", &TouchEvent::sizeY)
      .field("pressure", &TouchEvent::pressure)
      .field("ctrlKey", &TouchEvent::ctrlKey)
      .field("altKey", &TouchEvent::altKey)
      .field("shiftKey", &TouchEvent::shiftKey)
      .constructor<std::string, bool, bool, int32_t, bool, double, double, double, double, double>(
          {rt::Value(true), rt::Value(false), rt::Value(0), rt::Value(false), rt::Value(0.0), rt::Value(0.0),
           rt::Value(0.0), rt::Value(0.0), rt::Value(0.0)});
}

// The script constructor takes just type, bubbles and cancelable, while the C++ one also accepts
// relatedObject. Scripts assign that through the field.
RT_REFLECT(FocusEvent, "prism.events.FocusEvent") {
  c.field("relatedObject", &FocusEvent::relatedObject)
      .field("shiftKey", &FocusEvent::shiftKey)
      .field("keyCode", &FocusEvent::keyCode)
      .constructor<std::string, bool, bool>({rt::Value(true), rt::Value(false)});
}

// Prints the stage position, not the local one, so the text stays comparable between targets.
std::string MouseEvent::toString() const {
  return "[MouseEvent type=\"" + type + "\" stageX=" + rt::floatToString(stageX) + " stageY=" + rt::floatToString(stageY) + "]";
}
std::string TouchEvent::toString() const {
  return "[TouchEvent type=\"" + type + "\" touchPointID=" + std::to_string(touchPointID) + "]";
}

}  // namespace prism

// Event: what a dispatcher hands to its listeners.
#pragma once

#include <string>

#include "runtime/Object.h"

namespace prism {

class EventDispatcher;

// Carries the data of one dispatch together with its stop and cancel state. The methods only
// record what a listener asked for; the dispatcher has to read the flags and act on them.
class PX_PRISM_API Event : public rt::Object {
  RT_CLASS(Event, rt::Object)

 public:
  // The event types the display and media layers dispatch.
  static constexpr const char* ENTER_FRAME = "enterFrame";
  static constexpr const char* EXIT_FRAME = "exitFrame";
  static constexpr const char* RESIZE = "resize";
  static constexpr const char* ACTIVATE = "activate";
  static constexpr const char* DEACTIVATE = "deactivate";
  static constexpr const char* ADDED = "added";
  static constexpr const char* REMOVED = "removed";
  static constexpr const char* ADDED_TO_STAGE = "addedToStage";
  static constexpr const char* REMOVED_FROM_STAGE = "removedFromStage";
  static constexpr const char* COMPLETE = "complete";
  static constexpr const char* SOUND_COMPLETE = "soundComplete";
  static constexpr const char* ID3 = "id3";
  static constexpr const char* SELECT = "select";
  static constexpr const char* CANCEL = "cancel";
  static constexpr const char* CHANGE = "change";
  static constexpr const char* IO_ERROR = "ioError";
  static constexpr const char* MOUSE_LEAVE = "mouseLeave";

  explicit Event(std::string type = {}, bool bubbles = false, bool cancelable = false)
      : type(std::move(type)), bubbles(bubbles), cancelable(cancelable) {}

  std::string type;
  bool bubbles = false;
  bool cancelable = false;
  // Set by the dispatcher while the event is delivered.
  EventDispatcher* target = nullptr;
  // Both are plain pointers, so an event kept after its delivery does not keep these dispatchers
  // alive.
  EventDispatcher* currentTarget = nullptr;

  void stopPropagation() { stopped_ = true; }
  // Sets both flags, so propagationStopped() is true after an immediate stop as well.
  void stopImmediatePropagation() { stopped_ = stoppedNow_ = true; }
  // Has no effect on an event built without cancelable, which is the default: isDefaultPrevented()
  // then stays false.
  void preventDefault() { if (cancelable) prevented_ = true; }
  bool isDefaultPrevented() const { return prevented_; }
  bool propagationStopped() const { return stopped_; }
  bool immediateStopped() const { return stoppedNow_; }
  std::string toString() const override { return "[Event type=\"" + type + "\"]"; }

 private:
  // No method here resets these flags, so a stop or cancel lasts as long as the event object.
  bool stopped_ = false;
  bool stoppedNow_ = false;
  bool prevented_ = false;
};

}  // namespace prism

// EventDispatcher: typed listener lists with priorities.
//
// Listeners are function values (scripts) or C++ callables; both are held as
// rt::Function so that one list serves both, and a listener is removed by
// function-value equality. Listeners of higher priority run first; equal
// priorities run in the order they were added. A listener added or removed
// during a dispatch takes effect from the next dispatch.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "prism/events/Event.h"
#include "runtime/Function.h"

namespace prism {

class PX_PRISM_API EventDispatcher : public rt::Object {
  RT_CLASS(EventDispatcher, rt::Object)

 public:
  using Handler = std::function<void(Event&)>;

  void addEventListener(const std::string& type, rt::Ref<rt::Function> listener, bool useCapture = false,
                        int32_t priority = 0, bool useWeakReference = false);
  // C++ listeners; the returned function value removes it again.
  rt::Ref<rt::Function> on(const std::string& type, Handler h, int32_t priority = 0);
  // A C++ handler as a listener function value.
  static rt::Ref<rt::Function> listenerFor(Handler h);
  void removeEventListener(const std::string& type, const rt::Ref<rt::Function>& listener, bool useCapture = false);
  bool hasEventListener(std::string_view type) const;
  // Delivers to this object's own listeners; display objects extend it with
  // capture and bubbling. Returns false when a cancelable event was prevented.
  virtual bool dispatchEvent(Event& e);
  bool dispatch(const std::string& type) {
    Event e(type);
    return dispatchEvent(e);
  }

 protected:
  // Runs this object's listeners of one phase for an event already targeted.
  void deliver(Event& e, bool capturePhase);

 private:
  struct Listener {
    std::string type;
    rt::Ref<rt::Function> fn;
    int32_t priority;
    bool capture;
    uint64_t order;
  };
  std::vector<Listener> listeners_;
  uint64_t nextOrder_ = 0;
};

}  // namespace prism

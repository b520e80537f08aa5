/*
 * Keeps one priority-sorted listener list per dispatcher and runs the matching entries for an
 * event. Scripts reach it through the reflected methods and C++ through on(), which wraps a
 * handler as a function value and adds it to the same list. dispatchEvent sets the target, hands
 * the event to deliver, and reports whether the default was prevented. deliver works on a copy of
 * the matching functions, so listeners may edit the list while it runs.
 */
#include "prism/events/EventDispatcher.h"

#include <algorithm>

#include "runtime/ClassBuilder.h"

namespace prism {

RT_REFLECT(Event, "prism.events.Event") {
  c.field("type", &Event::type)
      .field("bubbles", &Event::bubbles)
      .field("cancelable", &Event::cancelable)
      .method("stopPropagation", &Event::stopPropagation)
      .method("stopImmediatePropagation", &Event::stopImmediatePropagation)
      .method("preventDefault", &Event::preventDefault)
      .method("isDefaultPrevented", &Event::isDefaultPrevented)
      .constructor<std::string, bool, bool>({rt::Value(false), rt::Value(false)});
}

RT_REFLECT(EventDispatcher, "prism.events.EventDispatcher") {
  // The lambdas adapt script arguments to the C++ signatures. A null event yields false instead of
  // being dereferenced.
  c.method("addEventListener", &EventDispatcher::addEventListener,
           {rt::Value(false), rt::Value(0), rt::Value(false)})
      .method("removeEventListener", &EventDispatcher::removeEventListener, {rt::Value(false)})
      .method("hasEventListener", [](EventDispatcher& d, std::string t) { return d.hasEventListener(t); })
      .method("dispatchEvent", [](EventDispatcher& d, rt::Ref<Event> e) { return e ? d.dispatchEvent(*e) : false; });
}

void EventDispatcher::addEventListener(const std::string& type, rt::Ref<rt::Function> listener, bool useCapture,
                                       int32_t priority, bool) {
  if (!listener) return;
  // Type, phase and function together identify a listener. Adding the same one again changes
  // nothing, so it keeps its first priority and place even if a new priority is passed.
  for (auto& l : listeners_)
    if (l.type == type && l.capture == useCapture && l.fn->equals(*listener)) return;
  Listener l{type, std::move(listener), priority, useCapture, nextOrder_++};
  // Keep the list sorted: higher priority first, then insertion order.
  auto it = std::upper_bound(listeners_.begin(), listeners_.end(), l, [](const Listener& a, const Listener& b) {
    // With this comparison upper_bound stops at the first entry of lower priority. Into priorities
    // 5, 0, 0 a new 5 goes second and a new 0 goes last.
    return a.priority > b.priority;
  });
  listeners_.insert(it, std::move(l));
}

rt::Ref<rt::Function> EventDispatcher::listenerFor(Handler h) {
  return rt::fn([h = std::move(h)](rt::Args a) -> rt::Value {
    if (!a.empty())
      if (Event* e = a[0].objectAs<Event>()) h(*e);
    return rt::Value();
  });
}

rt::Ref<rt::Function> EventDispatcher::on(const std::string& type, Handler h, int32_t priority) {
  auto f = listenerFor(std::move(h));
  addEventListener(type, f, false, priority);
  return f;
}

void EventDispatcher::removeEventListener(const std::string& type, const rt::Ref<rt::Function>& listener, bool useCapture) {
  if (!listener) return;
  std::erase_if(listeners_, [&](const Listener& l) {
    return l.type == type && l.capture == useCapture && l.fn->equals(*listener);
  });
}

bool EventDispatcher::hasEventListener(std::string_view type) const {
  for (auto& l : listeners_)
    if (l.type == type) return true;
  return false;
}

void EventDispatcher::deliver(Event& e, bool capturePhase) {
  // Snapshot: listeners changed by a listener take effect next time.
  std::vector<rt::Ref<rt::Function>> run;
  // Copying the handles also keeps a function alive if an earlier listener removes it from the
  // list.
  for (auto& l : listeners_)
    if (l.capture == capturePhase && l.type == e.type) run.push_back(l.fn);
  if (run.empty()) return;
  e.currentTarget = this;
  rt::Borrow keepEvent(e);     // events are often on the caller's stack
  rt::Borrow keepSelf(*this);  // a listener may drop the last handle to us
  rt::Value arg(static_cast<rt::Object*>(&e));
  for (auto& f : run) {
    f->call(rt::Args(&arg, 1));
    if (e.immediateStopped()) break;
  }
}

bool EventDispatcher::dispatchEvent(Event& e) {
  // A target already set is kept, so an event passed on by another dispatcher still names its
  // first one.
  if (!e.target) e.target = this;
  deliver(e, false);
  return !e.isDefaultPrevented();
}

}  // namespace prism

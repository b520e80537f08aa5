// Constructing: lends handles to an object while its own constructor runs.
//
// Taken first thing in a constructor body, it works as a Borrow does: the
// handles taken and dropped meanwhile (a child added, an event sent, a
// neighbour's link) never free the object under construction. It differs
// when the constructor throws (an allocation that fails half way, say): the
// hold is then kept, so that the handles the object's own members hold to it
// (a link to itself, a listener that captured it), let go as its members are
// destroyed during the unwinding, cannot free it either; its memory is freed
// once, by the `new` that made it. A handle the constructor gave to a holder
// outside the object (a list it joined, a timer it started, a neighbour's
// link) must be taken back before the throw leaves the constructor, or not
// given until nothing after it can throw.
#pragma once

#include <exception>

#include "runtime/Object.h"

namespace rt {

class PX_RUNTIME_API Constructing {
 public:
  explicit Constructing(const Object& o) noexcept : o_(&o), unwinding_(std::uncaught_exceptions()) { o.incRef(); }
  ~Constructing() {
    if (std::uncaught_exceptions() == unwinding_) o_->decRefKeep();
  }
  Constructing(const Constructing&) = delete;
  Constructing& operator=(const Constructing&) = delete;

 private:
  const Object* o_;
  int unwinding_;
};

}  // namespace rt

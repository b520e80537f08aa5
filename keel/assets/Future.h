// Future and Promise: a value that arrives later, on the main thread.
//
// A promise completes or fails once; its future then calls the handlers
// added to it (at once for handlers added afterwards). Handlers are function
// values, so scripts and C++ share them.
#pragma once

#include <string>
#include <vector>

#include "runtime/Function.h"
#include "runtime/Value.h"

namespace keel {

class PX_KEEL_API Future : public rt::Object {
  RT_CLASS(Future, rt::Object)

 public:
  bool isComplete = false;
  bool isError = false;
  rt::Value value;
  rt::Value error;

  // Each returns this future.
  rt::Ref<Future> onComplete(rt::Ref<rt::Function> handler);
  rt::Ref<Future> onError(rt::Ref<rt::Function> handler);
  static rt::Ref<Future> withValue(rt::Value v);
  static rt::Ref<Future> withError(rt::Value e);

 private:
  friend class Promise;
  void settle(bool ok, rt::Value v);
  std::vector<rt::Ref<rt::Function>> completeHandlers_, errorHandlers_;
};

class PX_KEEL_API Promise : public rt::Object {
  RT_CLASS(Promise, rt::Object)

 public:
  Promise() : future(rt::make<Future>()) {}
  rt::Ref<Future> future;
  bool get_isComplete() const { return future->isComplete; }
  bool get_isError() const { return future->isError; }
  // Settling twice is ignored.
  void complete(rt::Value v);
  void error(rt::Value e);
};

}  // namespace keel

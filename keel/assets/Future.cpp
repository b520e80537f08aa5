/*
 * Holds a result that arrives once, with handlers for success and failure. Promise settles its
 * Future through settle(); handlers added before that are queued, and those added afterwards run
 * at once inside onComplete() or onError().
 */
#include "keel/assets/Future.h"

#include "runtime/ClassBuilder.h"

namespace keel {

// On a future that has already failed the handler is dropped, since the outcome can no longer
// change.
rt::Ref<Future> Future::onComplete(rt::Ref<rt::Function> h) {
  if (!h) return rt::Ref<Future>(this);
  if (isComplete) {
    rt::Value v = value;
    h->call(rt::Args(&v, 1));
  } else if (!isError) {
    completeHandlers_.push_back(std::move(h));
  }
  return rt::Ref<Future>(this);
}

rt::Ref<Future> Future::onError(rt::Ref<rt::Function> h) {
  if (!h) return rt::Ref<Future>(this);
  if (isError) {
    rt::Value e = error;
    h->call(rt::Args(&e, 1));
  } else if (!isComplete) {
    errorHandlers_.push_back(std::move(h));
  }
  return rt::Ref<Future>(this);
}

void Future::settle(bool ok, rt::Value v) {
  // The first outcome wins; later calls are ignored.
  if (isComplete || isError) return;
  // A handler may release the last other reference to this future while the loop below runs.
  rt::Ref<Future> keep(this);
  (ok ? isComplete : isError) = true;
  (ok ? value : error) = v;
  // The matching list is taken out before both are cleared, so its handlers still run, while those
  // for the other outcome are released with whatever they captured.
  auto handlers = std::move(ok ? completeHandlers_ : errorHandlers_);
  completeHandlers_.clear();
  errorHandlers_.clear();
  for (auto& h : handlers) h->call(rt::Args(&v, 1));
}

rt::Ref<Future> Future::withValue(rt::Value v) {
  auto f = rt::make<Future>();
  f->settle(true, std::move(v));
  return f;
}

rt::Ref<Future> Future::withError(rt::Value e) {
  auto f = rt::make<Future>();
  f->settle(false, std::move(e));
  return f;
}

void Promise::complete(rt::Value v) { future->settle(true, std::move(v)); }
void Promise::error(rt::Value e) { future->settle(false, std::move(e)); }

}  // namespace keel

using keel::Future;
using keel::Promise;

RT_REFLECT(Future, "keel.app.Future") {
  c.readonlyField("isComplete", &Future::isComplete)
      .readonlyField("isError", &Future::isError)
      .readonlyField("value", &Future::value)
      .readonlyField("error", &Future::error)
      .method("onComplete", &Future::onComplete)
      .method("onError", &Future::onError)
      .staticMethod("withValue", &Future::withValue)
      .staticMethod("withError", &Future::withError)
      .constructor<>();
}

RT_REFLECT(Promise, "keel.app.Promise") {
  c.readonlyField("future", &Promise::future)
      .readonly("isComplete", &Promise::get_isComplete)
      .readonly("isError", &Promise::get_isError)
      .method("complete", &Promise::complete)
      .method("error", &Promise::error)
      .constructor<>();
}

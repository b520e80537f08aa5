#include "pixie/util/PxSignal.h"

#include <vector>

#include "pixie/util/PxDestroyUtil.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"
#include "runtime/ScriptView.h"
#include "runtime/fs/PathGate.h"
#include "runtime/sys/ScriptAccount.h"

namespace pixie {

PxBaseSignal::PxBaseSignal() : handlers(rt::make<rt::Array>()), pendingRemove(rt::make<rt::Array>()) {}

void PxBaseSignal::add(const rt::Ref<rt::Function>& listener) {
  if (listener) registerListener(listener, false);
}

void PxBaseSignal::addOnce(const rt::Ref<rt::Function>& listener) {
  if (listener) registerListener(listener, true);
}

void PxBaseSignal::remove(const rt::Ref<rt::Function>& listener) {
  if (!listener) return;
  if (rt::Ref<PxSignalHandler> h = getHandler(listener)) removeHandler(h);
}

bool PxBaseSignal::has(const rt::Ref<rt::Function>& listener) const {
  return listener && getHandler(listener) != nullptr;
}

void PxBaseSignal::removeAll() {
  if (!handlers) return;
  // A script's code takes off only what its own mod's code added: the
  // engine's signals carry the game's own hooks (the managers' clears at a
  // state switch, the resize), which would be gone for the rest of the run.
  if (rt::PathGate::scriptRunning() && !rt::ScriptView::reachesOwn(this)) {
    // A listener a script's code made carries that script; one of the
    // program's carries none.
    const auto scripts = [](const PxSignalHandler& h) {
      return !h.listener || (h.listener->origin() && rt::PathGate::mayReach(h.listener->origin()));
    };
    std::vector<rt::Ref<PxSignalHandler>> theirs;
    for (const rt::Value& v : handlers->items)
      if (auto* h = v.objectAs<PxSignalHandler>(); h && scripts(*h)) theirs.emplace_back(h);
    for (const rt::Ref<PxSignalHandler>& h : theirs) removeHandler(h);
    if (theirs.size() < handlers->items.size())
      rt::ScriptAccount::tell("PxSignal.removeAll: a script takes off only the listeners its own mod's scripts added");
    return;
  }
  PxDestroyUtil::destroyArrayValue(handlers.get());
}

void PxBaseSignal::destroy() {
  removeAll();
  handlers = nullptr;
  pendingRemove = nullptr;
}

rt::Ref<PxSignalHandler> PxBaseSignal::getHandler(const rt::Ref<rt::Function>& listener) const {
  if (!handlers || !listener) return nullptr;
  for (const rt::Value& v : handlers->items) {
    PxSignalHandler* h = v.objectAs<PxSignalHandler>();
    if (h && h->listener && h->listener->equals(*listener)) return rt::Ref<PxSignalHandler>(h);
  }
  return nullptr;
}

rt::Ref<PxSignalHandler> PxBaseSignal::registerListener(const rt::Ref<rt::Function>& listener, bool dispatchOnce) {
  if (rt::Ref<PxSignalHandler> h = getHandler(listener)) {
    if (h->dispatchOnce != dispatchOnce) throw rt::Exception(ADD_ONCE_CONFLICT);
    return h;
  }
  if (!handlers) return nullptr;  // destroyed: nothing to register with
  auto h = rt::make<PxSignalHandler>(listener, dispatchOnce);
  handlers->push(rt::Value(h));
  return h;
}

void PxBaseSignal::removeHandler(const rt::Ref<PxSignalHandler>& handler) {
  if (!handler) return;
  if (processingListeners) {
    if (pendingRemove) pendingRemove->push(rt::Value(handler));
    return;
  }
  if (handlers) {
    auto& items = handlers->items;
    for (size_t i = 0; i < items.size(); ++i) {
      if (items[i].asObject() == handler.get()) {
        items.erase(items.begin() + ptrdiff_t(i));
        break;
      }
    }
  }
  handler->destroy();
}

void PxBaseSignal::dispatchArgs(rt::Args args) {
  if (!handlers) return;
  // The signal may lose its last outside holder inside a listener; it stays
  // alive until this dispatch is done with it. A signal held by no Ref at all
  // (an owner's member by value) is not taken over.
  rt::Ref<PxBaseSignal> self(refCount() > 0 ? this : nullptr);
  // The list of this moment: removeAll empties it in place, destroy lets it go.
  rt::Ref<rt::Array> list = handlers;

  struct Restore {
    PxBaseSignal* s;
    bool done = false;
    ~Restore() {
      if (!done) s->processingListeners = false;  // a listener threw: later dispatches still apply removals
    }
  } restore{this};

  processingListeners = true;
  for (size_t i = 0; i < list->items.size(); ++i) {
    rt::Ref<PxSignalHandler> h(list->items[i].objectAs<PxSignalHandler>());
    if (!h) continue;
    if (h->listener) {
      rt::Ref<rt::Function> fn = h->listener;
      fn->call(args);
    }
    if (!handlers) {  // destroyed by a listener: the lists are gone, stop here
      restore.done = true;
      processingListeners = false;
      return;
    }
    if (h->dispatchOnce) removeHandler(h);
  }
  processingListeners = false;
  restore.done = true;

  if (pendingRemove && !pendingRemove->items.empty()) {
    rt::Ref<rt::Array> pending = pendingRemove;
    for (size_t i = 0; i < pending->items.size(); ++i)
      removeHandler(rt::Ref<PxSignalHandler>(pending->items[i].objectAs<PxSignalHandler>()));
    if (pendingRemove) pendingRemove = rt::make<rt::Array>();
  }
}

RT_REFLECT(PxSignalHandler, "pixie.util.PxSignalHandler") {
  c.field("listener", &PxSignalHandler::listener)
      .field("dispatchOnce", &PxSignalHandler::dispatchOnce)
      .method("destroy", &PxSignalHandler::destroy)
      .constructor<rt::Ref<rt::Function>, bool>({rt::Value(false)});
}

RT_REFLECT(PxBaseSignal, "pixie.util.PxBaseSignal") {
  c.readonlyField("handlers", &PxBaseSignal::handlers)
      .readonlyField("pendingRemove", &PxBaseSignal::pendingRemove)
      .readonlyField("processingListeners", &PxBaseSignal::processingListeners)
      .method("add", &PxBaseSignal::add)
      .method("addOnce", &PxBaseSignal::addOnce)
      .method("remove", &PxBaseSignal::remove)
      .method("has", &PxBaseSignal::has)
      .method("removeAll", &PxBaseSignal::removeAll)
      .method("destroy", &PxBaseSignal::destroy)
      .method("getHandler", &PxBaseSignal::getHandler)
      .method("registerListener", &PxBaseSignal::registerListener)
      .method("removeHandler", &PxBaseSignal::removeHandler)
      // Scripts call `dispatch` with the signal's own number of arguments.
      .methodArgs("dispatch", [](PxBaseSignal& s, rt::Args a) {
        s.dispatchArgs(a.size() > size_t(s.arity()) ? a.first(size_t(s.arity())) : a);
        return rt::Value();
      });
}

RT_STATIC_REFLECT(PxTypedSignals, "pixie.util.PxTypedSignal") {
  c.staticMethod("toSignal0", [](rt::Value) { return rt::make<PxSignal0>(); }, {rt::Value()})
      .staticMethod("toSignal1", [](rt::Value) { return rt::make<PxSignal1>(); }, {rt::Value()})
      .staticMethod("toSignal2", [](rt::Value) { return rt::make<PxSignal2>(); }, {rt::Value()})
      .staticMethod("toSignal3", [](rt::Value) { return rt::make<PxSignal3>(); }, {rt::Value()})
      .staticMethod("toSignal4", [](rt::Value) { return rt::make<PxSignal4>(); }, {rt::Value()});
}

RT_REFLECT(PxSignal0, "pixie.util.PxSignal0") {
  c.method("dispatch0", &PxSignal0::dispatch0).constructor<>();
}
RT_REFLECT(PxSignal1, "pixie.util.PxSignal1") {
  c.method("dispatch1", &PxSignal1::dispatch1, {rt::Value()}).constructor<>();
}
RT_REFLECT(PxSignal2, "pixie.util.PxSignal2") {
  c.method("dispatch2", &PxSignal2::dispatch2, {rt::Value(), rt::Value()}).constructor<>();
}
RT_REFLECT(PxSignal3, "pixie.util.PxSignal3") {
  c.method("dispatch3", &PxSignal3::dispatch3, {rt::Value(), rt::Value(), rt::Value()}).constructor<>();
}
RT_REFLECT(PxSignal4, "pixie.util.PxSignal4") {
  c.method("dispatch4", &PxSignal4::dispatch4, {rt::Value(), rt::Value(), rt::Value(), rt::Value()}).constructor<>();
}

}  // namespace pixie

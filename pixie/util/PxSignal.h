// Signals: ordered listener lists that one `dispatch` call runs in turn.
//
// Listeners are function values (rt::Function), so scripts and C++ share one
// list and a listener is found again by function-value equality: the same
// bound method of the same object is one listener, two separately made
// closures are two. C++ code keeps the Ref it added to remove it later.
//
// Rules every caller relies on: adding a listener twice keeps one handler;
// removals asked for during a dispatch take effect when it ends (a listener
// not yet reached is still called); listeners added during a dispatch are
// called in it, after the others.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "pixie/util/IPxDestroyable.h"
#include "runtime/Array.h"
#include "runtime/Function.h"
#include "runtime/Object.h"
#include "runtime/Traits.h"

namespace pixie {

class PX_PIXIE_API PxSignalHandler : public rt::Object, public IPxDestroyable {
  RT_CLASS(PxSignalHandler, rt::Object)

 public:
  PxSignalHandler() = default;
  PxSignalHandler(rt::Ref<rt::Function> listener, bool dispatchOnce)
      : listener(std::move(listener)), dispatchOnce(dispatchOnce) {}

  rt::Ref<rt::Function> listener;
  bool dispatchOnce = false;

  void destroy() override { listener = nullptr; }
};

class PX_PIXIE_API PxBaseSignal : public rt::Object, public IPxDestroyable {
  RT_CLASS(PxBaseSignal, rt::Object)

 public:
  PxBaseSignal();

  // The registered handlers in order of registration; null once destroyed.
  rt::Ref<rt::Array> handlers;
  // Handlers whose removal was asked for while a dispatch ran.
  rt::Ref<rt::Array> pendingRemove;
  bool processingListeners = false;

  void add(const rt::Ref<rt::Function>& listener);
  void addOnce(const rt::Ref<rt::Function>& listener);
  void remove(const rt::Ref<rt::Function>& listener);
  bool has(const rt::Ref<rt::Function>& listener) const;
  void removeAll();
  void destroy() override;

  rt::Ref<PxSignalHandler> getHandler(const rt::Ref<rt::Function>& listener) const;
  rt::Ref<PxSignalHandler> registerListener(const rt::Ref<rt::Function>& listener, bool dispatchOnce);
  void removeHandler(const rt::Ref<PxSignalHandler>& handler);

  // The number of listener arguments of the concrete class (0 to 4).
  virtual int32_t arity() const noexcept = 0;
  // Runs the listeners with these arguments; the concrete dispatchN calls it.
  void dispatchArgs(rt::Args args);

  static constexpr const char* ADD_ONCE_CONFLICT =
      "You cannot addOnce() then add() the same listener without removing the relationship first.";
};

// The interface typed code holds a signal through.
using IPxSignal = PxBaseSignal;

class PX_PIXIE_API PxSignal0 : public PxBaseSignal {
  RT_CLASS(PxSignal0, PxBaseSignal)
 public:
  int32_t arity() const noexcept override { return 0; }
  void dispatch0() { dispatchArgs({}); }
};

class PX_PIXIE_API PxSignal1 : public PxBaseSignal {
  RT_CLASS(PxSignal1, PxBaseSignal)
 public:
  int32_t arity() const noexcept override { return 1; }
  void dispatch1(const rt::Value& value1) { dispatchArgs(rt::Args(&value1, 1)); }
};

class PX_PIXIE_API PxSignal2 : public PxBaseSignal {
  RT_CLASS(PxSignal2, PxBaseSignal)
 public:
  int32_t arity() const noexcept override { return 2; }
  void dispatch2(const rt::Value& value1, const rt::Value& value2) {
    rt::Value a[] = {value1, value2};
    dispatchArgs(a);
  }
};

class PX_PIXIE_API PxSignal3 : public PxBaseSignal {
  RT_CLASS(PxSignal3, PxBaseSignal)
 public:
  int32_t arity() const noexcept override { return 3; }
  void dispatch3(const rt::Value& value1, const rt::Value& value2, const rt::Value& value3) {
    rt::Value a[] = {value1, value2, value3};
    dispatchArgs(a);
  }
};

class PX_PIXIE_API PxSignal4 : public PxBaseSignal {
  RT_CLASS(PxSignal4, PxBaseSignal)
 public:
  int32_t arity() const noexcept override { return 4; }
  void dispatch4(const rt::Value& value1, const rt::Value& value2, const rt::Value& value3, const rt::Value& value4) {
    rt::Value a[] = {value1, value2, value3, value4};
    dispatchArgs(a);
  }
};

namespace detail {
template <size_t N> struct SignalOfArity;
template <> struct PX_PIXIE_API SignalOfArity<0> { using type = PxSignal0; };
template <> struct PX_PIXIE_API SignalOfArity<1> { using type = PxSignal1; };
template <> struct PX_PIXIE_API SignalOfArity<2> { using type = PxSignal2; };
template <> struct PX_PIXIE_API SignalOfArity<3> { using type = PxSignal3; };
template <> struct PX_PIXIE_API SignalOfArity<4> { using type = PxSignal4; };
}  // namespace detail

template <class F> class PxTypedSignal;

// The typed face over one signal object: the listener type picks the class.
// PxTypedSignal<void(PxState*)> holds a PxSignal1, and so on up to four arguments.
template <class... A>
class PxTypedSignal<void(A...)> {
  static_assert(sizeof...(A) <= 4, "a signal takes listeners of at most four arguments");

 public:
  using Concrete = typename detail::SignalOfArity<sizeof...(A)>::type;

  PxTypedSignal() : signal_(rt::make<Concrete>()) {}
  explicit PxTypedSignal(rt::Ref<Concrete> s) : signal_(std::move(s)) {}

  // A listener value made from a C++ callable; keep it to remove the listener again.
  static rt::Ref<rt::Function> listener(std::function<void(A...)> f) {
    return rt::make<rt::NativeFunction>([f = std::move(f)](rt::Args args) -> rt::Value {
      callWith(f, args, std::index_sequence_for<A...>{});
      return rt::Value();
    });
  }

  void add(const rt::Ref<rt::Function>& l) const { signal_->add(l); }
  void addOnce(const rt::Ref<rt::Function>& l) const { signal_->addOnce(l); }
  void remove(const rt::Ref<rt::Function>& l) const { signal_->remove(l); }
  bool has(const rt::Ref<rt::Function>& l) const { return signal_->has(l); }
  void removeAll() const { signal_->removeAll(); }
  void destroy() const { signal_->destroy(); }

  void dispatch(const A&... a) const {
    if constexpr (sizeof...(A) == 0) {
      signal_->dispatchArgs({});
    } else {
      rt::Value args[] = {rt::toValue(a)...};
      signal_->dispatchArgs(args);
    }
  }

  const rt::Ref<Concrete>& object() const noexcept { return signal_; }

  static PxTypedSignal<void()> toSignal0(const PxTypedSignal&) { return PxTypedSignal<void()>(); }
  template <class B> static PxTypedSignal<void(B)> toSignal1(const PxTypedSignal&) { return {}; }
  template <class B, class C> static PxTypedSignal<void(B, C)> toSignal2(const PxTypedSignal&) { return {}; }
  template <class B, class C, class D> static PxTypedSignal<void(B, C, D)> toSignal3(const PxTypedSignal&) { return {}; }
  template <class B, class C, class D, class E>
  static PxTypedSignal<void(B, C, D, E)> toSignal4(const PxTypedSignal&) { return {}; }

 private:
  template <class Fn, size_t... I>
  static void callWith(const Fn& f, rt::Args args, std::index_sequence<I...>) {
    f(rt::fromValue<std::decay_t<A>>(I < args.size() ? args[I] : rt::Value())...);
  }

  rt::Ref<Concrete> signal_;
};

// The signal of most engine events: listeners with no arguments.
using PxSignal = PxTypedSignal<void()>;

// The typed face's conversions by name (the face itself is the signal object
// once it crosses into a value): each makes a new signal of its arity and
// takes nothing from the signal it is given.
struct PX_PIXIE_API PxTypedSignals {
  RT_STATIC_CLASS(PxTypedSignals)
};

}  // namespace pixie

// A typed signal is the signal object when it crosses into a value.
template <class F>
struct rt::ValueTraits<pixie::PxTypedSignal<F>> {
  using S = pixie::PxTypedSignal<F>;
  static S from(const rt::Value& v) { return S(rt::ValueTraits<rt::Ref<typename S::Concrete>>::from(v)); }
  static rt::Value to(const S& s) { return rt::Value(s.object()); }
  static const char* name() { return S::Concrete::staticClass().name.c_str(); }
};

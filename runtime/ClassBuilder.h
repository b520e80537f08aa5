// ClassBuilder<C>: the binding list a class writes beside its own code.
//
//   RT_REFLECT(PxThing, "pixie.PxThing") {
//     c.field("speed", &PxThing::speed)
//      .property("x", &PxThing::x, &PxThing::get_x, &PxThing::set_x)
//      .method("reset", &PxThing::reset, {Value(0)})      // trailing defaults
//      .constructor<double, double>({Value(0.0), Value(0.0)});
//   }
//
// Member pointers, never accessor names as text. Arguments convert through
// ValueTraits; parameters of type std::optional<T> receive nullopt when the
// caller left them out; trailing defaults fill other left-out parameters.
#pragma once

#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "runtime/ClassInfo.h"
#include "runtime/Traits.h"

namespace rt {

namespace detail {

template <class T> struct PX_RUNTIME_API IsOptional : std::false_type {};
template <class T> struct PX_RUNTIME_API IsOptional<std::optional<T>> : std::true_type {};

// The signature of whatever is bound: member functions, free functions, lambdas.
template <class F> struct PX_RUNTIME_API Sig : Sig<decltype(&F::operator())> {};
template <class R, class... A> struct Sig<R (*)(A...)> { using Ret = R; using Params = std::tuple<A...>; using Cls = void; };
template <class R, class C, class... A> struct Sig<R (C::*)(A...)> { using Ret = R; using Params = std::tuple<A...>; using Cls = C; };
template <class R, class C, class... A> struct Sig<R (C::*)(A...) const> { using Ret = R; using Params = std::tuple<A...>; using Cls = C; };
template <class R, class C, class... A> struct PX_RUNTIME_API Sig<R (C::*)(A...) noexcept> : Sig<R (C::*)(A...)> {};
template <class R, class C, class... A> struct PX_RUNTIME_API Sig<R (C::*)(A...) const noexcept> : Sig<R (C::*)(A...) const> {};
template <class R, class... A> struct PX_RUNTIME_API Sig<R (*)(A...) noexcept> : Sig<R (*)(A...)> {};

template <class T>
std::decay_t<T> argAt(Args args, size_t i, size_t nParams, const std::vector<Value>& defs) {
  using D = std::decay_t<T>;
  if (i < args.size()) return ValueTraits<D>::from(args[i]);
  size_t firstDefault = nParams - defs.size();
  if (i >= firstDefault) return ValueTraits<D>::from(defs[i - firstDefault]);
  if constexpr (IsOptional<D>::value) return std::nullopt;
  else throw Exception("Not enough arguments: expected " + std::to_string(firstDefault) + ", got " + std::to_string(args.size()));
}

template <class R, class Tuple, class F, size_t... I>
Value invokeWith(F& f, [[maybe_unused]] Args args, [[maybe_unused]] const std::vector<Value>& defs, std::index_sequence<I...>) {
  [[maybe_unused]] constexpr size_t n = sizeof...(I);
  std::tuple<std::decay_t<std::tuple_element_t<I, Tuple>>...> conv{argAt<std::tuple_element_t<I, Tuple>>(args, I, n, defs)...};
  if constexpr (std::is_void_v<R>) {
    f(std::move(std::get<I>(conv))...);
    return Value();
  } else {
    return ValueTraits<std::decay_t<R>>::to(f(std::move(std::get<I>(conv))...));
  }
}

template <class Tuple, size_t... I>
constexpr int32_t requiredArgs(std::index_sequence<I...>) {
  int32_t n = 0;
  ((IsOptional<std::decay_t<std::tuple_element_t<I, Tuple>>>::value ? 0 : (n = int32_t(I) + 1)), ...);
  return n;
}

template <class T> struct TupleTail;
template <class H, class... T> struct TupleTail<std::tuple<H, T...>> { using type = std::tuple<T...>; };
template <> struct PX_RUNTIME_API TupleTail<std::tuple<>> { using type = std::tuple<>; };

}  // namespace detail

template <class C>
class ClassBuilder {
 public:
  explicit ClassBuilder(ClassInfo& info) : info_(info) {}
  ClassInfo& info() { return info_; }

  // A raw field: read and written in place.
  template <class M>
  ClassBuilder& field(const char* name, M C::*ptr) {
    PropertyInfo& p = info_.addProperty(name, false);
    p.rawGet = [ptr](Object* o) { return ValueTraits<M>::to(static_cast<C*>(o)->*ptr); };
    if constexpr (!std::is_const_v<M>)
      p.rawSet = [ptr](Object* o, const Value& v) { static_cast<C*>(o)->*ptr = ValueTraits<M>::from(v); };
    return *this;
  }
  // A field that scripts may read but not write.
  template <class M>
  ClassBuilder& readonlyField(const char* name, M C::*ptr) {
    PropertyInfo& p = info_.addProperty(name, false);
    p.rawGet = [ptr](Object* o) { return ValueTraits<M>::to(static_cast<C*>(o)->*ptr); };
    return *this;
  }

  // A property with storage and get_/set_ accessors; the accessors are also
  // methods "get_<name>" and "set_<name>". Pass nullptr for a missing piece.
  template <class M, class G, class S>
  ClassBuilder& property(const char* name, M C::*raw, G getter, S setter) {
    field(name, raw);
    return accessors(name, getter, setter);
  }
  // A property with accessors only (no storage of its own).
  template <class G, class S>
  ClassBuilder& property(const char* name, G getter, S setter) {
    info_.addProperty(name, false);
    return accessors(name, getter, setter);
  }
  template <class G>
  ClassBuilder& readonly(const char* name, G getter) { return property(name, getter, nullptr); }

  // A method: a member function, or a callable whose first parameter is C&.
  template <class F>
  ClassBuilder& method(const char* name, F f, std::vector<Value> defaults = {}) {
    MethodInfo& m = info_.addMethod(name, false);
    bindInstance(m, f, std::move(defaults));
    return *this;
  }
  // A method that takes the raw argument list.
  ClassBuilder& methodArgs(const char* name, std::function<Value(C&, Args)> f) {
    MethodInfo& m = info_.addMethod(name, false);
    m.invoke = [f](Object* o, Args a) { return f(*static_cast<C*>(o), a); };
    return *this;
  }

  template <class M>
  ClassBuilder& staticField(const char* name, M* ptr) {
    PropertyInfo& p = info_.addProperty(name, true);
    p.rawGet = [ptr](Object*) { return ValueTraits<std::remove_const_t<M>>::to(*ptr); };
    if constexpr (!std::is_const_v<M>)
      p.rawSet = [ptr](Object*, const Value& v) { *ptr = ValueTraits<M>::from(v); };
    return *this;
  }
  template <class G, class S>
  ClassBuilder& staticProperty(const char* name, G getter, S setter) {
    PropertyInfo& p = info_.addProperty(name, true);
    if constexpr (!std::is_null_pointer_v<G>) {
      p.getter = [getter](Object*) { return toValue(getter()); };
      staticMethod((std::string("get_") + name).c_str(), getter);
    }
    if constexpr (!std::is_null_pointer_v<S>) {
      using V = std::decay_t<std::tuple_element_t<0, typename detail::Sig<S>::Params>>;
      p.setter = [setter](Object*, const Value& v) { setter(ValueTraits<V>::from(v)); };
      staticMethod((std::string("set_") + name).c_str(), setter);
    }
    return *this;
  }
  template <class F>
  ClassBuilder& staticMethod(const char* name, F f, std::vector<Value> defaults = {}) {
    MethodInfo& m = info_.addMethod(name, true);
    using S = detail::Sig<F>;
    using P = typename S::Params;
    constexpr size_t n = std::tuple_size_v<P>;
    m.minArgs = std::min<int32_t>(detail::requiredArgs<P>(std::make_index_sequence<n>{}), int32_t(n - defaults.size()));
    m.maxArgs = int32_t(n);
    m.invoke = [f, defaults = std::move(defaults)](Object*, Args a) mutable {
      return detail::invokeWith<typename S::Ret, P>(f, a, defaults, std::make_index_sequence<std::tuple_size_v<P>>{});
    };
    return *this;
  }
  ClassBuilder& staticMethodArgs(const char* name, std::function<Value(Args)> f) {
    MethodInfo& m = info_.addMethod(name, true);
    m.invoke = [f](Object*, Args a) { return f(a); };
    return *this;
  }

  // The constructor scripts and loaders call by class.
  template <class... A>
  ClassBuilder& constructor(std::vector<Value> defaults = {}) {
    info_.setCreate([defaults = std::move(defaults)](Args a) -> Ref<Object> {
      using P = std::tuple<A...>;
      auto make1 = [](A... x) { return Ref<Object>(new C(std::move(x)...)); };
      return Ref<Object>(detail::invokeWith<Ref<Object>, P>(make1, a, defaults, std::index_sequence_for<A...>{})
          .asObject());
    });
    return *this;
  }
  // The same through a maker of the arguments that gives the object (one
  // that checks what it is given before it makes it).
  template <class... A, class F>
  ClassBuilder& constructorWith(F maker, std::vector<Value> defaults = {}) {
    info_.setCreate([maker, defaults = std::move(defaults)](Args a) -> Ref<Object> {
      using P = std::tuple<A...>;
      auto make1 = [&maker](A... x) { return Ref<Object>(maker(std::move(x)...)); };
      return Ref<Object>(detail::invokeWith<Ref<Object>, P>(make1, a, defaults, std::index_sequence_for<A...>{})
          .asObject());
    });
    return *this;
  }

 private:
  template <class G, class S>
  ClassBuilder& accessors(const char* name, G getter, S setter) {
    PropertyInfo* p = const_cast<PropertyInfo*>(info_.findOwnProperty(name));
    if constexpr (!std::is_null_pointer_v<G>) {
      p->getter = [getter](Object* o) { return toValue(std::invoke(getter, *static_cast<C*>(o))); };
      method((std::string("get_") + name).c_str(), getter);
    }
    if constexpr (!std::is_null_pointer_v<S>) {
      using Params = typename detail::Sig<S>::Params;
      using V = std::decay_t<std::tuple_element_t<std::tuple_size_v<Params> - 1, Params>>;
      p->setter = [setter](Object* o, const Value& v) { std::invoke(setter, *static_cast<C*>(o), ValueTraits<V>::from(v)); };
      method((std::string("set_") + name).c_str(), setter);
    }
    return *this;
  }

  template <class F>
  void bindInstance(MethodInfo& m, F f, std::vector<Value> defaults) {
    using S = detail::Sig<F>;
    using Full = typename S::Params;
    // Member functions take the object implicitly; callables take C& first.
    using P = std::conditional_t<std::is_member_function_pointer_v<F>, Full, typename detail::TupleTail<Full>::type>;
    constexpr size_t n = std::tuple_size_v<P>;
    m.minArgs = std::min<int32_t>(detail::requiredArgs<P>(std::make_index_sequence<n>{}), int32_t(n - defaults.size()));
    m.maxArgs = int32_t(n);
    m.invoke = [f, defaults = std::move(defaults)](Object* o, Args a) {
      C& self = *static_cast<C*>(o);
      auto call = [&](auto&&... x) -> decltype(auto) { return std::invoke(f, self, std::forward<decltype(x)>(x)...); };
      return detail::invokeWith<typename S::Ret, P>(call, a, defaults, std::make_index_sequence<std::tuple_size_v<P>>{});
    };
  }

  ClassInfo& info_;
};

// Builds the record of C once: the superclass first, then C's own binding list.
template <class C>
ClassInfo& buildClass(ClassInfo*& slot, const char* fullName, ClassInfo* super) {
  if (slot) return *slot;
  slot = new ClassInfo(fullName, super);
  slot->pin();
  if constexpr (std::is_base_of_v<Object, C> && std::is_default_constructible_v<C> && !std::is_abstract_v<C>)
    slot->setCreateEmpty([] { return Ref<Object>(new C()); });
  ClassBuilder<C> b(*slot);
  C::bindMembers(b);
  slot->finish();
  registry::addClass(*slot);
  return *slot;
}

}  // namespace rt

// Defines the class record of Cls (declared with RT_CLASS) and opens its binding list.
#define RT_REFLECT(Cls, fullName)                                                         \
  ::rt::ClassInfo& Cls::staticClass() {                                                   \
    static ::rt::ClassInfo* slot = nullptr;                                               \
    return slot ? *slot : ::rt::buildClass<Cls>(slot, fullName, &Cls::Super::staticClass()); \
  }                                                                                       \
  void Cls::bindMembers([[maybe_unused]] ::rt::ClassBuilder<Cls>& c)

// Defines the class record of Cls (declared with RT_STATIC_CLASS) and opens its binding list.
#define RT_STATIC_REFLECT(Cls, fullName)                                          \
  ::rt::ClassInfo& Cls::staticClass() {                                           \
    static ::rt::ClassInfo* slot = nullptr;                                       \
    return slot ? *slot : ::rt::buildClass<Cls>(slot, fullName, nullptr);        \
  }                                                                               \
  void Cls::bindMembers([[maybe_unused]] ::rt::ClassBuilder<Cls>& c)

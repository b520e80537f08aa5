// ValueTraits<T>: the one place where a C++ type meets Value.
//
// `from` reads a T out of a Value (throwing rt::Exception on a value of the
// wrong kind), `to` makes a Value of a T, `name` names the type in messages.
// Scripts pass numbers loosely: an Int is accepted where a Float is wanted and
// a Float is truncated where an Int is wanted; null reads as 0, false or "".
#pragma once

#include <functional>
#include <tuple>
#include <utility>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "runtime/Array.h"
#include "runtime/ClassInfo.h"
#include "runtime/Exception.h"
#include "runtime/Function.h"
#include "runtime/Value.h"

namespace rt {

[[noreturn]] PX_RUNTIME_API void throwTypeError(const Value& got, const char* expected);

template <class T, class = void>
struct ValueTraits;

template <>
struct PX_RUNTIME_API ValueTraits<Value> {
  static Value from(const Value& v) { return v; }
  static Value to(Value v) { return v; }
  static const char* name() { return "Dynamic"; }
};

template <>
struct PX_RUNTIME_API ValueTraits<bool> {
  static bool from(const Value& v) {
    if (v.isBool()) return v.asBool();
    if (v.isNull()) return false;
    if (v.isNumber()) return v.toBool();
    throwTypeError(v, name());
  }
  static Value to(bool b) { return Value(b); }
  static const char* name() { return "Bool"; }
};

template <class T>
struct ValueTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static T from(const Value& v) {
    if (v.isInt()) return static_cast<T>(v.asInt());
    if (v.isFloat() || v.isNull() || v.isBool()) return static_cast<T>(v.toInt());
    throwTypeError(v, name());
  }
  static Value to(T i) { return Value(static_cast<int32_t>(i)); }
  static const char* name() { return "Int"; }
};

template <class T>
struct ValueTraits<T, std::enable_if_t<std::is_enum_v<T>>> {
  static T from(const Value& v) { return static_cast<T>(ValueTraits<int32_t>::from(v)); }
  static Value to(T e) { return Value(static_cast<int32_t>(e)); }
  static const char* name() { return "Int"; }
};

template <class T>
struct ValueTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static T from(const Value& v) {
    if (v.isFloat()) return static_cast<T>(v.asFloat());
    if (v.isInt()) return static_cast<T>(v.asInt());
    if (v.isNull()) return 0;
    if (v.isBool()) return v.asBool() ? 1 : 0;
    throwTypeError(v, name());
  }
  static Value to(T f) { return Value(static_cast<double>(f)); }
  static const char* name() { return "Float"; }
};

template <>
struct PX_RUNTIME_API ValueTraits<std::string> {
  static std::string from(const Value& v) {
    if (v.isString()) return v.asString();
    if (v.isNull()) return std::string();
    return v.toString();
  }
  static Value to(const std::string& s) { return Value(s); }
  static const char* name() { return "String"; }
};

// Handles to reflected objects (instances, lists, records, functions, ...).
template <class T>
struct ValueTraits<Ref<T>, std::enable_if_t<std::is_base_of_v<Object, T>>> {
  static Ref<T> from(const Value& v) {
    if (v.isNull()) return nullptr;
    Object* o = v.asObject();
    if (o) {
      if constexpr (std::is_same_v<T, Object>) return Ref<T>(o);
      else if (T* t = o->as<T>()) return Ref<T>(t);
    }
    throwTypeError(v, T::staticClass().name.c_str());
  }
  static Value to(const Ref<T>& r) { return Value(r); }
  static const char* name() { return T::staticClass().name.c_str(); }
};

// Borrowed pointers: the caller keeps the object alive for the call.
template <class T>
struct ValueTraits<T*, std::enable_if_t<std::is_base_of_v<Object, T>>> {
  static T* from(const Value& v) { return ValueTraits<Ref<T>>::from(v).get(); }
  static Value to(T* p) { return Value(static_cast<Object*>(p)); }
  static const char* name() { return ValueTraits<Ref<T>>::name(); }
};

// Optional arguments: absent gives nullopt, a passed null is a present null value.
template <class T>
struct ValueTraits<std::optional<T>> {
  static std::optional<T> from(const Value& v) {
    if constexpr (std::is_same_v<T, Value>) return v;
    else {
      if (v.isNull()) return std::nullopt;
      return ValueTraits<T>::from(v);
    }
  }
  static Value to(const std::optional<T>& o) { return o ? ValueTraits<T>::to(*o) : Value(); }
  static const char* name() { return ValueTraits<T>::name(); }
};

template <class T>
struct ValueTraits<std::vector<T>> {
  static std::vector<T> from(const Value& v) {
    std::vector<T> out;
    if (v.isNull()) return out;
    if (!v.isArray()) throwTypeError(v, "Array");
    for (const Value& e : v.asArray()->items) out.push_back(ValueTraits<T>::from(e));
    return out;
  }
  static Value to(const std::vector<T>& vec) {
    auto a = make<Array>();
    a->items.reserve(vec.size());
    for (const T& e : vec) a->items.push_back(ValueTraits<T>::to(e));
    return Value(a);
  }
  static const char* name() { return "Array"; }
};

// C++ callbacks made from function values, and the other way round.
template <class R, class... A>
struct ValueTraits<std::function<R(A...)>> {
  static std::function<R(A...)> from(const Value& v) {
    if (v.isNull()) return nullptr;
    if (!v.isFunction()) throwTypeError(v, "Function");
    Ref<Function> f(v.asFunction());
    return [f](A... a) -> R {
      Value args[] = {Value(), ValueTraits<std::decay_t<A>>::to(a)...};
      Value r = f->call(Args(args + 1, sizeof...(A)));
      if constexpr (!std::is_void_v<R>) return ValueTraits<std::decay_t<R>>::from(r);
    };
  }
  static Value to(const std::function<R(A...)>& f) {
    if (!f) return Value();
    return Value(make<NativeFunction>([f](Args args) -> Value {
      [[maybe_unused]] auto at = [&](size_t i) { return i < args.size() ? args[i] : Value(); };
      // Argument k from slot k: indices, not a running counter, so no order of evaluation is assumed.
      auto t = [&]<size_t... K>(std::index_sequence<K...>) {
        return std::tuple<std::decay_t<A>...>{ValueTraits<std::decay_t<A>>::from(at(K))...};
      }(std::index_sequence_for<A...>{});
      if constexpr (std::is_void_v<R>) { std::apply(f, t); return Value(); }
      else return ValueTraits<std::decay_t<R>>::to(std::apply(f, t));
    }));
  }
  static const char* name() { return "Function"; }
};

template <class T> Value toValue(const T& t) { return ValueTraits<std::decay_t<T>>::to(t); }
template <class T> T fromValue(const Value& v) { return ValueTraits<T>::from(v); }

}  // namespace rt

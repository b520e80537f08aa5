// NextState / InitialState: how a state is requested.
//
// A next-state value holds a state instance, a state class (made with no
// arguments) or a function of no arguments that returns a state. No tag is
// stored: the form is read from the value itself, in that order. An initial
// state is a class or a maker only; the game object always builds it afresh.
#pragma once

#include <functional>

#include "runtime/Function.h"
#include "runtime/Traits.h"
#include "runtime/Value.h"

namespace pixie {

class PxState;

class PX_PIXIE_API NextState {
 public:
  RT_STATIC_CLASS(NextState)

  NextState() = default;
  NextState(std::nullptr_t) {}
  explicit NextState(rt::Value v) : value(std::move(v)) {}

  static NextState fromState(rt::Ref<PxState> state);
  static NextState fromMaker(std::function<rt::Ref<PxState>()> maker);
  static NextState fromMaker(rt::Ref<rt::Function> maker) { return NextState(rt::Value(maker)); }
  static NextState fromClass(rt::ClassInfo* cls) { return NextState(rt::Value(static_cast<rt::Object*>(cls))); }

  bool isNull() const { return value.isNull(); }
  explicit operator bool() const { return !value.isNull(); }
  bool isInstance() const;
  bool isClass() const { return value.isClass(); }
  // The state to switch to: the instance itself, a new instance of the class,
  // or what the maker returns; null when that is not a state.
  rt::Ref<PxState> createInstance() const;
  // A maker equivalent to the value; for an instance, one that makes a new
  // object of the instance's class on each call.
  std::function<rt::Ref<PxState>()> getConstructor() const;

  rt::Value value;
};

class PX_PIXIE_API InitialState {
 public:
  RT_STATIC_CLASS(InitialState)

  InitialState() = default;
  InitialState(std::nullptr_t) {}
  explicit InitialState(rt::Value v) : value(std::move(v)) {}
  InitialState(const NextState& n) : value(n.value) {}

  static InitialState fromType(rt::ClassInfo* cls) { return InitialState(rt::Value(static_cast<rt::Object*>(cls))); }
  static InitialState fromMaker(std::function<rt::Ref<PxState>()> maker) {
    return InitialState(NextState::fromMaker(std::move(maker)));
  }
  // A class becomes a maker of a new instance; a maker passes unchanged.
  NextState toNextState() const;

  rt::Value value;
};

}  // namespace pixie

template <>
struct PX_PIXIE_API rt::ValueTraits<pixie::NextState> {
  static pixie::NextState from(const Value& v) { return pixie::NextState(v); }
  static Value to(const pixie::NextState& n) { return n.value; }
  static const char* name() { return "NextState"; }
};

template <>
struct PX_PIXIE_API rt::ValueTraits<pixie::InitialState> {
  static pixie::InitialState from(const Value& v) { return pixie::InitialState(v); }
  static Value to(const pixie::InitialState& n) { return n.value; }
  static const char* name() { return "InitialState"; }
};

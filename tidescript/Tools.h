// Tools: walking and rebuilding the syntax tree one level at a time.
#pragma once

#include <functional>

#include "runtime/Object.h"
#include "runtime/Value.h"
#include "tidescript/Syntax.h"

namespace tidescript {

class PX_TIDESCRIPT_API Tools final : public rt::Object {
  RT_CLASS(Tools, rt::Object)

 public:
  using Visit = std::function<void(const rt::Value&)>;
  using Rebuild = std::function<rt::Value(const rt::Value&)>;

  // Calls f on each direct sub-expression of e, in a fixed order per kind.
  static void iter(const rt::Value& e, const Visit& f);
  // A new node of e's kind whose direct sub-expressions are f's results, in the same order.
  static rt::Value map(const rt::Value& e, const Rebuild& f);
  // A node and its kind are one value: both return e.
  static rt::Value expr(const rt::Value& e) { return e; }
  static rt::Value mk(const rt::Value& e, const rt::Value&) { return e; }
};

}  // namespace tidescript

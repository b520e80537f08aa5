// InterpIterator: the integer range a...b that the operator "..." makes:
// min, min + 1, ... up to max - 1.
#pragma once

#include <cstdint>

#include "runtime/Object.h"
#include "runtime/Value.h"

namespace tidescriptBase {

class Interp;
class Expr;

class PX_TIDESCRIPTBASE_API InterpIterator final : public rt::Object {
  RT_CLASS(InterpIterator, rt::Object)

 public:
  InterpIterator() = default;
  // Evaluates both bounds with the evaluator and checks that they are integers.
  InterpIterator(Interp& interp, Expr* start, Expr* end);

  int32_t min = 0;
  int32_t max = 0;

  bool hasNext() const noexcept { return min < max; }
  int32_t next() noexcept { return min++; }

  // The checks of the bounds a and b (raised through the evaluator's error rule).
  static void check(Interp& interp, const rt::Value& a, const rt::Value& b);
};

}  // namespace tidescriptBase

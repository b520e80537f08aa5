// A value read from a data file as a number only when it is a finite one. The
// lenient readers give text for a number written in words and infinities for
// one past every range; a size, a place or a length takes neither.
#pragma once

#include <cmath>

#include "runtime/Value.h"

namespace rt {

inline bool isFiniteNumber(const Value& v) { return v.isNumber() && std::isfinite(v.toFloat()); }
inline double finiteOr(const Value& v, double fallback) { return isFiniteNumber(v) ? v.toFloat() : fallback; }

}  // namespace rt

// Whether two values read from data are the same through and through: the
// same kinds (an int is not a float of the same size), floats bit for bit
// (so the sign of zero counts), texts byte for byte, lists item by item and
// records field by field in their order. The first difference is described
// in *why.
#pragma once

#include <cstring>
#include <string>

#include "runtime/Array.h"
#include "runtime/Record.h"
#include "runtime/Value.h"

namespace pxtest {

inline bool sameValue(const rt::Value& a, const rt::Value& b, std::string* why = nullptr, const std::string& at = "$") {
  auto differ = [&](const std::string& what) {
    if (why) *why = at + ": " + what;
    return false;
  };
  if (a.kind() != b.kind()) return differ(std::string(rt::kindName(a.kind())) + " against " + rt::kindName(b.kind()));
  switch (a.kind()) {
    case rt::Kind::Null: return true;
    case rt::Kind::Bool: return a.asBool() == b.asBool() || differ("other truth");
    case rt::Kind::Int: return a.asInt() == b.asInt() || differ(a.toString() + " against " + b.toString());
    case rt::Kind::Float: {
      const double x = a.asFloat(), y = b.asFloat();
      return std::memcmp(&x, &y, sizeof x) == 0 || differ(a.toString() + " against " + b.toString());
    }
    case rt::Kind::String: return a.asString() == b.asString() || differ("\"" + a.asString() + "\" against \"" + b.asString() + "\"");
    case rt::Kind::Array: {
      const auto& x = a.asArray()->items;
      const auto& y = b.asArray()->items;
      if (x.size() != y.size()) return differ(std::to_string(x.size()) + " items against " + std::to_string(y.size()));
      for (size_t i = 0; i < x.size(); ++i)
        if (!sameValue(x[i], y[i], why, at + "[" + std::to_string(i) + "]")) return false;
      return true;
    }
    case rt::Kind::Record: {
      const auto& x = a.asRecord()->fields();
      const auto& y = b.asRecord()->fields();
      if (x.size() != y.size()) return differ(std::to_string(x.size()) + " fields against " + std::to_string(y.size()));
      for (size_t i = 0; i < x.size(); ++i) {
        if (x[i].first != y[i].first) return differ("field \"" + x[i].first + "\" against \"" + y[i].first + "\"");
        if (!sameValue(x[i].second, y[i].second, why, at + "." + x[i].first)) return false;
      }
      return true;
    }
    default: return a == b || differ("other object");
  }
}

}  // namespace pxtest

// Helpers of the classic interpreter's tests: a short text of a tree, and
// the text of what a script gives or throws.
#pragma once

#include <string>

#include "runtime/Array.h"
#include "runtime/Exception.h"
#include "runtime/Record.h"
#include "tidescript/Interp.h"
#include "tidescript/Parser.h"

namespace classictest {

using rt::Value;

// Constants as they are written (floats end in "f", strings quoted), names
// bare, operators as (a op b) / (op a) / (a op), every other node as
// Kind(arguments) with "_" for null.
inline std::string show(const Value& v, const char* none = "_") {
  using tidescript::ExprK;
  if (v.isNull()) return none;
  if (v.isArray()) {
    std::string out = "[";
    for (size_t i = 0; i < v.asArray()->size(); ++i) out += (i ? "," : "") + show(v.asArray()->items[i], none);
    return out + "]";
  }
  if (v.isRecord()) {
    // A function argument shows its name, type, "?" and default when present;
    // every other record all its fields in order.
    const rt::Record& r = *v.asRecord();
    bool arg = r.has("opt");
    std::string out = "{";
    bool first = true;
    for (const auto& [k, f] : r.fields()) {
      if (arg && ((k == "opt" && !f.toBool()) || ((k == "t" || k == "value") && f.isNull()))) continue;
      out += (first ? "" : ",") + (arg && k == "opt" ? std::string("?") : show(f));
      first = false;
    }
    return out + "}";
  }
  if (!v.isEnum()) return v.toString();
  const rt::EnumValue& e = *v.asEnum();
  if (e.enumInfo == &tidescript::constInfo()) {
    const Value& c = e.params[0];
    if (e.index == 1) return c.toString() + "f";
    if (e.index == 2) return "'" + c.toString() + "'";
    return c.toString();
  }
  if (e.enumInfo == &tidescript::exprInfo()) {
    switch (ExprK(e.index)) {
      case ExprK::EConst: return show(e.params[0]);
      case ExprK::EIdent: return e.params[0].toString();
      case ExprK::EBinop: return "(" + show(e.params[1]) + " " + e.params[0].toString() + " " + show(e.params[2]) + ")";
      case ExprK::EUnop:
        return e.params[1].toBool() ? "(" + e.params[0].toString() + show(e.params[2]) + ")"
                                    : "(" + show(e.params[2]) + e.params[0].toString() + ")";
      default: break;
    }
  }
  if (e.enumInfo == &tidescript::ctypeInfo() && e.index == 0) {
    std::string out;
    for (const Value& p : e.params[0].asArray()->items) out += (out.empty() ? "" : ".") + p.toString();
    if (!e.params[1].isNull()) out += "<" + show(e.params[1]) + ">";
    return out;
  }
  std::string out = e.ctorName();
  if (e.params.empty()) return out;
  out += "(";
  for (size_t i = 0; i < e.params.size(); ++i) out += (i ? "," : "") + show(e.params[i]);
  return out + ")";
}

// What a call gives: the text of its value, or "!" and the text of what it threw.
template <class F>
std::string outcome(F&& f, const char* none = "_") {
  try {
    return show(f(), none);
  } catch (const rt::Exception& e) {
    return "!" + show(tidescript::caughtValue(e), none);
  }
}

struct Options {
  bool json = false, types = false, meta = false, resume = false;
};

inline std::string tree(const std::string& src, Options o = {}) {
  tidescript::Parser p;
  p.allowJSON = o.json;
  p.allowTypes = o.types;
  p.allowMetadata = o.meta;
  p.resumeErrors = o.resume;
  return outcome([&] { return p.parseString(src); });
}

// Runs a script (types and metadata allowed); null shows as "null".
inline std::string run(tidescript::Interp& in, const std::string& src) {
  tidescript::Parser p;
  p.allowTypes = true;
  p.allowMetadata = true;
  return outcome([&] { return in.execute(p.parseString(src)); }, "null");
}

inline std::string run(const std::string& src) {
  auto in = rt::make<tidescript::Interp>();
  return run(*in, src);
}

}  // namespace classictest

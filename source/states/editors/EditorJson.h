// EditorJson: stand-in for the shared editor JSON writer (tab-indented
// layout), until the shared one is merged in.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>

#include "runtime/Array.h"
#include "runtime/Record.h"
#include "runtime/Value.h"

namespace game {

// Turns a runtime value into JSON text by recursion: `indented` starts an empty string at depth 0,
// `write` appends to it and calls itself one depth further for each array item or record field,
// and `text` quotes keys and strings alike. A record holding "a" with the array [1] puts "a"
// behind one tab, the 1 behind two and the closing bracket behind one again.
struct EditorJson {
  static std::string indented(const rt::Value& v) {
    std::string out;
    write(out, v, 0);
    return out;
  }
  static void write(std::string& out, const rt::Value& v, int depth) {
    auto tabs = [&](int n) { out.append(size_t(n), '\t'); };
    if (v.isArray()) {
      const rt::Array& a = *v.asArray();
      if (a.size() == 0) { out += "[]"; return; }
      out += "[";
      // The comma goes before each item but the first, so no trailing comma can appear, which JSON
      // forbids.
      for (size_t i = 0; i < a.size(); ++i) {
        if (i) out += ",";
        out += "\n";
        tabs(depth + 1);
        write(out, a.items[i], depth + 1);
      }
      out += "\n";
      tabs(depth);
      out += "]";
    } else if (v.isRecord()) {
      const auto& fields = v.asRecord()->fields();
      if (fields.empty()) { out += "{}"; return; }
      out += "{";
      for (size_t i = 0; i < fields.size(); ++i) {
        if (i) out += ",";
        out += "\n";
        tabs(depth + 1);
        text(out, fields[i].first);
        out += ": ";
        write(out, fields[i].second, depth + 1);
      }
      out += "\n";
      tabs(depth);
      out += "}";
    } else if (v.isString()) {
      text(out, v.asString());
    } else if (v.kind() == rt::Kind::Int) {
      out += std::to_string(v.asInt());
    } else if (v.kind() == rt::Kind::Float) {
      const double d = v.asFloat();
      // JSON has no spelling for NaN or infinity, so such a number is written as null.
      if (!std::isfinite(d)) { out += "null"; return; }
      char buf[32];
      // Fifteen significant digits write 0.1 as 0.1, not 0.10000000000000001, and 150.0 as 150.
      std::snprintf(buf, sizeof buf, "%.15g", d);
      out += buf;
    } else if (v.kind() == rt::Kind::Bool) {
      out += v.asBool() ? "true" : "false";
    } else {
      out += "null";
    }
  }
  static void text(std::string& out, const std::string& s) {
    out += '"';
    for (char c : s) {
      switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default: out += c;
      }
    }
    out += '"';
  }
};

}  // namespace game

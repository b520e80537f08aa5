// Json: the strict JSON reader and the JSON writer.
//
// Reading follows RFC 8259 to the letter (no comments, no trailing commas, no
// NaN): numbers that are whole and fit 32 bits become Int, every other number
// Float; objects become Records whose fields keep the file's order (a repeated
// key keeps its first place and its last value). Nesting deeper than
// `kMaxDepth` is refused instead of risking the stack.
//
// Writing gives the exact layout the game's saved files use: compact, or
// indented with a given indent text per level (see stringify). Floats are
// written as "%.15g" prints them, non-finite numbers as null.
#pragma once

#include <string>
#include <string_view>

#include "runtime/Exception.h"
#include "runtime/Function.h"
#include "runtime/Value.h"

namespace rt {

class PX_RUNTIME_API Json {
  RT_STATIC_CLASS(Json)

 public:
  static constexpr int kMaxDepth = 1000;

  // Throws rt::Exception with a message naming the byte offset on bad input.
  static Value parse(std::string_view text);
  // The same without throwing: false (and the message in *error) on bad input.
  static bool tryParse(std::string_view text, Value& out, std::string* error = nullptr);
  // tryParse through the general reader alone, which tryParse falls back on
  // for what its quick reader leaves: the same results, more slowly.
  static bool tryParseGeneral(std::string_view text, Value& out, std::string* error = nullptr);

  // Compact when `indent` is empty; otherwise each member and element on its
  // own line, indented with `indent` once per level, and ": " after keys.
  // `replacer`, when given, is called as replacer(key, value) for every
  // member and element (key "" for the top value, the index text for list
  // elements) and its result is written instead.
  static std::string stringify(const Value& v, std::string_view indent = {}, Function* replacer = nullptr);

  // The JSON text of a string, quotes included.
  static void quote(std::string& out, std::string_view s);
};

}  // namespace rt

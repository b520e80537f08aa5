// LaxJSON: the lenient JSON reader of hand-written mod files (pack, week,
// stage, achievement, settings and title files) and the JSON writer that
// scripts reach by name. See LaxJSONParser for what the reader accepts and
// LaxJSONEncoder for what the writer produces.
#pragma once

#include <optional>
#include <string>

#include "runtime/Function.h"
#include "runtime/Value.h"

namespace laxjson {

class PX_LAXJSON_API LaxJSON {
  RT_STATIC_CLASS(LaxJSON)

 public:
  // A quoted value starting with this names an object read earlier.
  static std::string OBJECT_REFERENCE_PREFIX;

  // Throws rt::Exception "<file> on line <n>: <message> (column <c>)" on a
  // document it cannot read; the file name defaults to "JSON Data".
  static rt::Value parse(std::string json, std::optional<std::string> fileName = std::nullopt,
                         rt::Ref<rt::Function> stringProcessor = nullptr);
  // `style`: an EncodeStyle, the text "fancy" for the indented style, or
  // anything else for the compact one.
  static std::string encode(const rt::Value& obj, const rt::Value& style = {}, bool useCache = true);
};

}  // namespace laxjson

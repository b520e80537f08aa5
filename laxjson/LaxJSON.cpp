/*
 * Gives parsing and encoding one static entry point each, for C++ and for scripts. Each call makes
 * its own parser or encoder, so no positions or object numbers carry over between documents.
 */
#include "laxjson/LaxJSON.h"

#include <cstdint>

#include "laxjson/LaxJSONEncoder.h"
#include "laxjson/LaxJSONParser.h"
#include "runtime/ClassBuilder.h"

namespace laxjson {

std::string LaxJSON::OBJECT_REFERENCE_PREFIX = "@~obRef#";

rt::Value LaxJSON::parse(std::string json, std::optional<std::string> fileName,
                         rt::Ref<rt::Function> stringProcessor) {
  // Positions are 32-bit; nothing a mod writes by hand comes near that.
  if (json.size() > size_t(INT32_MAX))
    rt::raise((fileName ? *fileName : std::string(LaxJSONParser::kDefaultFileName)) + ": document too large");
  auto parser = rt::make<LaxJSONParser>(std::move(json), std::move(fileName), std::move(stringProcessor));
  return parser->doParse();
}

// With useCache a repeated object is written as a numbered reference, counted from 0 in each text.
// Without it the object is written out again, and one that contains itself raises an exception.
std::string LaxJSON::encode(const rt::Value& obj, const rt::Value& style, bool useCache) {
  auto encoder = rt::make<LaxJSONEncoder>(useCache);
  return encoder->doEncode(obj, style);
}

}  // namespace laxjson

using laxjson::LaxJSON;

RT_STATIC_REFLECT(LaxJSON, "laxjson.LaxJSON") {
  using V = rt::Value;
  c.staticField("OBJECT_REFERENCE_PREFIX", &LaxJSON::OBJECT_REFERENCE_PREFIX)
      .staticMethod("parse", &LaxJSON::parse, {V(), V()})
      .staticMethod("encode", &LaxJSON::encode, {V(), V(true)});
}

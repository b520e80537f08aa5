// LaxJSONParser: one read of a hand-written JSON document.
//
// Besides plain JSON it takes comments (// and /* */), single-quoted strings,
// unquoted keys and values, missing, repeated or trailing commas, and object
// references (a quoted value that starts with LaxJSON::OBJECT_REFERENCE_PREFIX
// followed by the number of an object read earlier, counted by opening
// brace; a reference to an object still open around it reads as null, since
// values are reference-counted and that cycle could never be freed). An object with a "_tidecls" member becomes an instance of the class
// of that name.
//
// A symbol reader (`getNextSymbol`) sits under a small recursive-descent
// parser (`doParse`, `doObject`, `doArray`). Errors of the reader are texts;
// `doParse` turns them into one rt::Exception reading
// "<file> on line <n>: <message> (column <c>)" whose value is a record with
// the fields fileName, line, column and message.
//
// The symbol reader works on views into the document and one scratch buffer,
// so a large file reads without a text allocation per symbol; the typing
// regular expressions are matched by hand unless a script replaces them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Array.h"
#include "runtime/Exception.h"
#include "runtime/Function.h"
#include "runtime/regex/EReg.h"

namespace laxjson {

// An error of the reader: its text, and the byte offset it points at.
class PX_LAXJSON_API LaxJSONError : public rt::Exception {
 public:
  LaxJSONError(std::string message, size_t offset) : rt::Exception(std::move(message)), offset(offset) {}
  size_t offset;
};

class PX_LAXJSON_API LaxJSONParser : public rt::Object {
  RT_CLASS(LaxJSONParser, rt::Object)

 public:
  static constexpr const char* kDefaultFileName = "JSON Data";
  // Deeper nesting is refused instead of risking the stack.
  static constexpr int32_t kMaxDepth = 1000;

  explicit LaxJSONParser(std::string json = {}, std::optional<std::string> fileName = std::nullopt,
                         rt::Ref<rt::Function> stringProcessor = nullptr);

  std::string json;
  int32_t pos = 0;
  int32_t currentLine = 1;
  bool lastSymbolQuoted = false;
  std::string fileName = kDefaultFileName;
  // Every object of the document in the order its opening brace was read.
  rt::Ref<rt::Array> cache;
  // Numbers of the objects whose closing brace has not been read yet.
  std::vector<size_t> openObjects_;
  // Kept with the parser for callers that want it; parsing does not apply it.
  rt::Ref<rt::Function> strProcessor;

  // The typing patterns, made when first asked for. A script that sets one
  // has its own pattern used from then on.
  rt::Ref<rt::EReg> get_floatRegex();
  rt::Ref<rt::EReg> set_floatRegex(rt::Ref<rt::EReg> r);
  rt::Ref<rt::EReg> get_intRegex();
  rt::Ref<rt::EReg> set_intRegex(rt::Ref<rt::EReg> r);

  rt::Value doParse();
  rt::Value doObject();
  rt::Value doArray();
  // Types the symbol just read (quoted or not, as lastSymbolQuoted tells).
  rt::Value convertSymbolToProperType(std::string_view symbol);
  bool looksLikeFloat(std::string_view text);
  bool looksLikeInt(std::string_view text);
  std::string getNextSymbol() { return std::string(nextSymbol()); }
  static std::string defaultStringProcessor(const std::string& text) { return text; }

  // The 1-based column (in characters) of a byte offset, on its own line.
  int32_t columnOf(size_t offset) const;

 private:
  // The next symbol, as a view into `json` or into `scratch_` (valid until
  // the next read). Sets lastSymbolQuoted and symbolStart_.
  std::string_view nextSymbol();
  std::string_view readQuoted(size_t p, char quote);
  std::string_view readUnquoted(size_t p);
  // Past a comment whose opener's second character is at p; line breaks in
  // it are counted unless the comment interrupts an unquoted symbol.
  size_t skipComment(size_t p, bool countLines);
  // A nested object or array for an unquoted "{" or "[", else the typed symbol.
  rt::Value readValue(std::string_view symbol);

  std::string scratch_;
  std::vector<rt::Value> items_;
  size_t symbolStart_ = 0;
  int32_t depth_ = 0;
  rt::Ref<rt::EReg> floatRegex_, intRegex_;
  bool customFloat_ = false, customInt_ = false;
};

}  // namespace laxjson

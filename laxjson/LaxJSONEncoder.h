// LaxJSONEncoder: writes records, class instances, lists and string maps as
// JSON text that LaxJSONParser reads back.
//
// With the cache on, every record and instance is numbered in the order it is
// first met (the order the reader numbers opening braces), and one met again
// is written as a quoted reference instead of in full; that also ends cycles
// that pass through objects. A cycle that references cannot end (lists and
// maps only, or any cycle with the cache off) is refused with an error rather
// than written without end, and so is nesting beyond the reader's limit.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "laxjson/EncodeStyle.h"
#include "runtime/Array.h"

namespace laxjson {

class PX_LAXJSON_API LaxJSONEncoder : public rt::Object {
  RT_CLASS(LaxJSONEncoder, rt::Object)

 public:
  explicit LaxJSONEncoder(bool useCache = true);

  bool uCache = true;
  // Every object written so far, in order of first encounter (with uCache only).
  rt::Ref<rt::Array> cache;

  std::string doEncode(const rt::Value& obj, const rt::Value& style = {});
  std::string encodeObject(const rt::Value& obj, rt::Ref<EncodeStyle> style, int32_t depth);
  std::string encodeMap(const rt::Value& map, rt::Ref<EncodeStyle> style, int32_t depth);
  std::string encodeIterable(const rt::Value& list, rt::Ref<EncodeStyle> style, int32_t depth);
  // None when the value has no written form (a function, an enum value, ...).
  std::optional<std::string> encodeValue(const rt::Value& value, rt::Ref<EncodeStyle> style, int32_t depth);
  // The reference text of an object written before; none (after numbering it) otherwise.
  std::optional<std::string> cacheEncode(const rt::Value& value);

  // The style a doEncode style argument selects.
  static rt::Ref<EncodeStyle> styleFor(const rt::Value& style);

 private:
  void writeObject(std::string& out, const rt::Value& obj, EncodeStyle& style, int32_t depth);
  void writeMap(std::string& out, const rt::Value& map, EncodeStyle& style, int32_t depth);
  void writeIterable(std::string& out, const rt::Value& list, EncodeStyle& style, int32_t depth);
  bool writeValue(std::string& out, const rt::Value& value, EncodeStyle& style, int32_t depth);
  static void writeText(std::string& out, const std::string& text);

  // Containers being written, to refuse a cycle instead of recursing forever.
  struct Open {
    Open(LaxJSONEncoder& e, const rt::Object* o, const std::string& out);
    ~Open() { e.open_.pop_back(); }
    LaxJSONEncoder& e;
  };
  // While a script's code runs: a value that shares its lists (or, with
  // the cache off, its objects) is written once per way to reach each, which
  // doubles with every level that holds one twice. The text is held to the
  // room of the script's mod and the writing to the script's time. So is a
  // text held many times (`pending`: the bytes about to be written).
  void checkRoom(const std::string& out, size_t pending = 0);
  std::vector<const rt::Object*> open_;
  size_t opened_ = 0;
  size_t nextRoomCheck_ = 0;
  std::unordered_map<const rt::Object*, size_t> index_;
};

}  // namespace laxjson

/*
 * Turns runtime values into JSON text by recursive descent, appending to a single string.
 * writeValue() picks the form for each value and hands containers to writeObject(), writeMap() or
 * writeIterable(), which ask the EncodeStyle for the text between entries. Each of these puts an
 * Open on the stack first, which stops cycles, excessive depth and output a script has no room
 * for. cacheEncode() numbers objects as they are met, so a repeat becomes a reference.
 */
#include "laxjson/LaxJSONEncoder.h"

#include <algorithm>

#include "laxjson/FancyStyle.h"
#include "laxjson/LaxJSON.h"
#include "laxjson/LaxJSONParser.h"
#include "laxjson/SimpleStyle.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Record.h"
#include "runtime/Reflect.h"
#include "runtime/ds/Map.h"
#include "runtime/sys/ScriptAccount.h"

namespace laxjson {

namespace {

// A member a class instance has, as a method or as a field holding something.
bool hasMember(const rt::Value& obj, std::string_view name) {
  if (rt::ClassInfo* cls = rt::reflect::classOf(obj))
    if (cls->findMethod(name)) return true;
  // A field that holds null counts as missing, the same as no field at all.
  return !rt::reflect::getProperty(obj, name).isNull();
}

bool isStringMap(const rt::Value& v) { return v.objectAs<rt::StringMap>() != nullptr; }

}  // namespace

// open_ lists the containers being written, compared by identity and not by content. Finding `o`
// there means it is its own ancestor, and going on would recurse without end. The push comes last,
// so a refused container is not listed.
LaxJSONEncoder::Open::Open(LaxJSONEncoder& e, const rt::Object* o, const std::string& out) : e(e) {
  if (std::find(e.open_.begin(), e.open_.end(), o) != e.open_.end())
    rt::raise("Cannot encode a value that contains itself.");
  if (e.open_.size() >= size_t(LaxJSONParser::kMaxDepth))
    rt::raise("Cannot encode a value nested deeper than " + std::to_string(LaxJSONParser::kMaxDepth) + " levels.");
  if (rt::ScriptAccount::running()) e.checkRoom(out);
  e.open_.push_back(o);
}

void LaxJSONEncoder::checkRoom(const std::string& out, size_t pending) {
  // Between two containers the text grows by what the values hold already.
  if (++opened_ % 1024 == 0 && rt::ScriptAccount::runningOutOfTime())
    rt::raise("LaxJSON.encode: the writing was stopped after " + std::to_string(out.size()) +
              " bytes: the script ran out of time");
  // From a megabyte on, room for the text to double, as it does when it grows.
  const size_t size = out.size() + pending;
  // Room is requested at doubling sizes, so long texts cause few requests: at 1 MiB it asks for 2
  // MiB, and the next request comes when the text reaches 2 MiB.
  if (size < std::max(nextRoomCheck_, size_t(1) << 20)) return;
  const size_t want = size * 2;
  rt::ScriptAccount::admitBuilt(want, "LaxJSON.encode");
  nextRoomCheck_ = want;
}

LaxJSONEncoder::LaxJSONEncoder(bool useCache) : uCache(useCache) {
  if (uCache) cache = rt::make<rt::Array>();
}

rt::Ref<EncodeStyle> LaxJSONEncoder::styleFor(const rt::Value& style) {
  // A style object is used as it is; of the texts only the exact "fancy" selects the indented
  // layout, and null gives the compact one.
  if (EncodeStyle* s = style.objectAs<EncodeStyle>()) return rt::Ref<EncodeStyle>(s);
  if (style.isString() && style.asString() == "fancy") return rt::make<FancyStyle>();
  return rt::make<SimpleStyle>();
}

std::string LaxJSONEncoder::doEncode(const rt::Value& obj, const rt::Value& style) {
  if (!obj.isArray() && !obj.isRecord() && !obj.isObject()) rt::raise("Provided object is not an object.");
  rt::Ref<EncodeStyle> s = styleFor(style);
  open_.clear();
  std::string out;
  if (obj.isArray()) {
    writeIterable(out, obj, *s, 0);
  } else if (isStringMap(obj)) {
    writeMap(out, obj, *s, 0);
  } else {
    // The root object is numbered before its members, so it takes number 0 in a new encoder and a
    // member that points back to it becomes a reference instead of a cycle error. Arrays and
    // string maps are not numbered, so a cycle made of them alone raises.
    cacheEncode(obj);
    writeObject(out, obj, *s, 0);
  }
  return out;
}

// Returns the quoted reference for an object met before. Otherwise it lists the object and returns
// nothing, and the caller must then write it in full. The third distinct object gets index 2, and
// meeting it again gives the prefix followed by 2.
std::optional<std::string> LaxJSONEncoder::cacheEncode(const rt::Value& value) {
  if (!uCache) return std::nullopt;
  const rt::Object* o = value.asObject();
  if (!o) return std::nullopt;
  // Scripts can set the field to null; the new empty list then differs in size from a filled
  // index_, which is rebuilt below.
  if (!cache) cache = rt::make<rt::Array>();
  if (index_.size() != cache->size()) {
    // The list was changed from outside: number it again.
    index_.clear();
    for (size_t i = 0; i < cache->size(); ++i)
      if (const rt::Object* c = cache->items[i].asObject()) index_.emplace(c, i);
  }
  auto it = index_.find(o);
  if (it != index_.end()) return "\"" + LaxJSON::OBJECT_REFERENCE_PREFIX + std::to_string(it->second) + "\"";
  index_.emplace(o, cache->size());
  cache->push(value);
  return std::nullopt;
}

// Only backslash, newline, carriage return and the quote are escaped; other bytes, UTF-8 sequences
// included, pass unchanged. The three characters a"b come out as six.
void LaxJSONEncoder::writeText(std::string& out, const std::string& text) {
  out += '"';
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '"': out += "\\\""; break;
      default: out += c;
    }
  }
  out += '"';
}

// False means the value has no written form and nothing was appended, which lets the caller leave
// the entry out or put null. Nested containers get depth + 1, while the entry around them keeps
// its own depth.
bool LaxJSONEncoder::writeValue(std::string& out, const rt::Value& value, EncodeStyle& style, int32_t depth) {
  switch (value.kind()) {
    case rt::Kind::Int:
      out += std::to_string(value.asInt());
      return true;
    case rt::Kind::Float:
      out += rt::floatToString(value.asFloat());
      return true;
    case rt::Kind::Array:
      writeIterable(out, value, style, depth + 1);
      return true;
    case rt::Kind::String:
      // One text a list holds a thousand times is written a thousand times.
      if (rt::ScriptAccount::running()) checkRoom(out, value.asString().size());
      writeText(out, value.asString());
      return true;
    case rt::Kind::Bool:
      out += value.asBool() ? "true" : "false";
      return true;
    case rt::Kind::Null:
      out += "null";
      return true;
    case rt::Kind::Record:
    case rt::Kind::Object:
      // Maps are tested before cacheEncode(), so they are written in full each time and take no
      // number.
      if (isStringMap(value)) {
        writeMap(out, value, style, depth + 1);
      } else if (std::optional<std::string> ref = cacheEncode(value)) {
        out += *ref;
      } else {
        writeObject(out, value, style, depth + 1);
      }
      return true;
    default:
      return false;
  }
}

void LaxJSONEncoder::writeObject(std::string& out, const rt::Value& obj, EncodeStyle& style, int32_t depth) {
  Open open(*this, obj.asObject(), out);
  out += style.beginObject(depth);
  bool first = true;
  std::vector<std::string> names;
  std::vector<std::string> skip;
  if (obj.isRecord()) {
    names = obj.asRecord()->keys();
  } else if (rt::ClassInfo* cls = rt::reflect::classOf(obj)) {
    names = cls->instanceFields();
    // The class name is written as the first entry, so the fields after it begin with a separator.
    out += style.firstEntry(depth);
    out += "\"_tidecls\"";
    out += style.keyValueSeperator(depth);
    writeText(out, cls->name);
    first = false;
    if (hasMember(obj, "TJ_noEncode")) {
      // An instance can name the fields to leave out by returning them as a list; any other result
      // is ignored.
      rt::Value listed = rt::reflect::callMethod(obj, "TJ_noEncode", {});
      if (listed.isArray())
        for (const rt::Value& v : listed.asArray()->items) skip.push_back(v.toString());
    }
  }
  for (const std::string& name : names) {
    if (std::find(skip.begin(), skip.end(), name) != skip.end()) continue;
    // The value first, in place (one text for the whole value, which the
    // room check measures); the entry's head goes in front of it once the
    // value turns out to have a written form.
    const size_t entry = out.size();
    if (!writeValue(out, rt::reflect::getProperty(obj, name), style, depth)) continue;
    std::string head = first ? style.firstEntry(depth) : style.entrySeperator(depth);
    // Cleared only after a value was really written, so a skipped leading member leaves no
    // separator behind.
    first = false;
    head += '"';
    head += name;
    head += '"';
    head += style.keyValueSeperator(depth);
    // `entry` is where the value began. If `out` had 2 characters and the value 5 was added at
    // position 2, the head goes in at 2 and the 5 moves behind it.
    out.insert(entry, head);
  }
  out += style.endObject(depth);
}

void LaxJSONEncoder::writeMap(std::string& out, const rt::Value& map, EncodeStyle& style, int32_t depth) {
  Open open(*this, map.asObject(), out);
  // Callers must have tested with isStringMap(), as the pointer is used unchecked.
  auto* m = map.objectAs<rt::StringMap>();
  out += style.beginObject(depth);
  bool first = true;
  for (const auto& [key, v] : m->entries()) {
    out += first ? style.firstEntry(depth) : style.entrySeperator(depth);
    first = false;
    out += '"';
    out += key.toString();
    out += '"';
    out += style.keyValueSeperator(depth);
    // A value without a written form (a function) stands as null.
    if (!writeValue(out, v, style, depth)) out += "null";
  }
  out += style.endObject(depth);
}

void LaxJSONEncoder::writeIterable(std::string& out, const rt::Value& list, EncodeStyle& style, int32_t depth) {
  Open open(*this, list.asObject(), out);
  out += style.beginArray(depth);
  bool first = true;
  for (const rt::Value& v : list.asArray()->items) {
    out += first ? style.firstEntry(depth) : style.entrySeperator(depth);
    first = false;
    // Null keeps the place, so later elements hold their index.
    if (!writeValue(out, v, style, depth)) out += "null";
  }
  out += style.endArray(depth);
}

std::string LaxJSONEncoder::encodeObject(const rt::Value& obj, rt::Ref<EncodeStyle> style, int32_t depth) {
  if (!obj.isRecord() && !obj.isObject()) rt::raise("Provided object is not an object.");
  std::string out;
  // The object itself is not numbered here, unlike in doEncode(). Without a style the compact one
  // is made on the spot, and the temporary lives until the call ends.
  writeObject(out, obj, style ? *style : *styleFor({}), depth);
  return out;
}

std::string LaxJSONEncoder::encodeMap(const rt::Value& map, rt::Ref<EncodeStyle> style, int32_t depth) {
  if (!isStringMap(map)) rt::raise("Provided object is not a string map.");
  std::string out;
  writeMap(out, map, style ? *style : *styleFor({}), depth);
  return out;
}

std::string LaxJSONEncoder::encodeIterable(const rt::Value& list, rt::Ref<EncodeStyle> style, int32_t depth) {
  if (!list.isArray()) rt::raise("Provided object is not a list.");
  std::string out;
  writeIterable(out, list, style ? *style : *styleFor({}), depth);
  return out;
}

std::optional<std::string> LaxJSONEncoder::encodeValue(const rt::Value& value, rt::Ref<EncodeStyle> style,
                                                       int32_t depth) {
  std::string out;
  // No text at all tells the caller that the value, such as a function, cannot be written; a real
  // null gives "null".
  if (!writeValue(out, value, style ? *style : *styleFor({}), depth)) return std::nullopt;
  return out;
}

}  // namespace laxjson

using laxjson::LaxJSONEncoder;

RT_REFLECT(LaxJSONEncoder, "laxjson.LaxJSONEncoder") {
  using V = rt::Value;
  c.field("uCache", &LaxJSONEncoder::uCache)
      .field("cache", &LaxJSONEncoder::cache)
      .method("doEncode", &LaxJSONEncoder::doEncode, {V()})
      .method("encodeObject", &LaxJSONEncoder::encodeObject)
      .method("encodeMap", &LaxJSONEncoder::encodeMap)
      .method("encodeIterable", &LaxJSONEncoder::encodeIterable)
      .method("encodeValue", &LaxJSONEncoder::encodeValue)
      .method("cacheEncode", &LaxJSONEncoder::cacheEncode)
      .constructor<bool>({V(true)});
}

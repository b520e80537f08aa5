#include "runtime/json/Json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

#include <fast_float/fast_float.h>
#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

#include "runtime/Array.h"
#include "runtime/Bytes.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Enum.h"
#include "runtime/Record.h"
#include "runtime/Reflect.h"
#include "runtime/ds/Map.h"
#include "runtime/time/Date.h"

namespace rt {

namespace {

// Builds values straight from the parser's events: finished children wait on
// a flat stack and are moved into their list or record when it closes, so a
// document that fails half-way leaves no deep chain of containers behind.
class Builder : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, Builder> {
 public:
  std::vector<Value> values;
  std::vector<std::string> keys;
  int depth = 0;
  bool tooDeep = false;
  bool badNumber = false;

  bool Null() { values.emplace_back(); return true; }
  bool Bool(bool b) { values.emplace_back(b); return true; }
  // Numbers come as their text (the parser has checked its grammar): whole
  // numbers that fit 32 bits are ints, everything else a correctly rounded
  // double. A magnitude past the double range is refused.
  bool RawNumber(const char* s, rapidjson::SizeType n, bool) {
    const char* end = s + n;
    bool whole = std::find_if(s, end, [](char c) { return c == '.' || c == 'e' || c == 'E'; }) == end;
    if (whole) {
      int32_t i = 0;
      auto r = std::from_chars(s, end, i);
      // "-0" keeps its sign as a float, so the writer's "-0" reads back the same.
      if (r.ec == std::errc() && r.ptr == end && !(i == 0 && *s == '-')) {
        values.emplace_back(i);
        return true;
      }
    }
    double d = 0;
    auto r = fast_float::from_chars(s, end, d);
    if (r.ec != std::errc() || r.ptr != end || !std::isfinite(d)) {
      badNumber = true;
      return false;
    }
    values.emplace_back(d);
    return true;
  }
  bool String(const char* s, rapidjson::SizeType n, bool) {
    values.emplace_back(std::string_view(s, n));
    return true;
  }
  bool Key(const char* s, rapidjson::SizeType n, bool) {
    keys.emplace_back(s, n);
    return true;
  }
  bool open() {
    if (++depth > Json::kMaxDepth) {
      tooDeep = true;
      return false;
    }
    return true;
  }
  bool StartObject() { return open(); }
  bool StartArray() { return open(); }
  bool EndObject(rapidjson::SizeType n) {
    --depth;
    auto r = make<Record>();
    size_t vbase = values.size() - n, kbase = keys.size() - n;
    for (size_t i = 0; i < n; ++i) r->set(keys[kbase + i], std::move(values[vbase + i]));
    values.resize(vbase);
    keys.resize(kbase);
    values.emplace_back(r);
    return true;
  }
  bool EndArray(rapidjson::SizeType n) {
    --depth;
    auto a = make<Array>();
    size_t base = values.size() - n;
    a->items.reserve(n);
    for (size_t i = base; i < values.size(); ++i) a->items.push_back(std::move(values[i]));
    values.resize(base);
    values.emplace_back(a);
    return true;
  }
};

// In place, over a copy of the text: texts and numbers are read where they
// lie, so the parser never grows its own stack (whose first growth does
// arithmetic on a null pointer in this RapidJSON).
constexpr unsigned kReadFlags =
    rapidjson::kParseStopWhenDoneFlag | rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseInsituFlag;

bool isJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

bool Json::tryParse(std::string_view text, Value& out, std::string* error) {
  Builder b;
  b.values.reserve(16);
  // The copy ends in a NUL, where the parser stops; a NUL inside the text stops it
  // there too, and the check below finds what follows.
  std::string buffer(text);
  rapidjson::InsituStringStream ms(buffer.data());
  rapidjson::Reader reader;
  rapidjson::ParseResult res = reader.Parse<kReadFlags>(ms, b);
  size_t offset = res ? size_t(ms.Tell()) : res.Offset();
  const char* why = nullptr;
  if (!res)
    why = b.tooDeep     ? "nesting too deep"
          : b.badNumber ? rapidjson::GetParseError_En(rapidjson::kParseErrorNumberTooBig)
                        : rapidjson::GetParseError_En(res.Code());
  else {
    // The parser stops after the root value; only white space may follow
    // (a NUL byte would otherwise pass for the end of the text).
    while (offset < text.size() && isJsonSpace(text[offset])) ++offset;
    if (offset < text.size()) why = "The document root must not be followed by other values.";
  }
  if (why) {
    if (error) *error = std::string(why) + " at offset " + std::to_string(offset);
    return false;
  }
  out = std::move(b.values.back());
  return true;
}

Value Json::parse(std::string_view text) {
  Value v;
  std::string err;
  if (!tryParse(text, v, &err)) throw Exception(Value(err), "Invalid JSON: " + err);
  return v;
}

void Json::quote(std::string& out, std::string_view s) {
  static const char* hex = "0123456789abcdef";
  out += '"';
  size_t run = 0;  // start of the stretch that needs no escape
  for (size_t i = 0; i < s.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(s.data() + run, i - run);
    run = i + 1;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default:
        // Other control characters are not allowed raw in JSON text: written
        // raw they would make the file unreadable by the strict reader.
        out += "\\u00";
        out += hex[c >> 4];
        out += hex[c & 15];
    }
  }
  out.append(s.data() + run, s.size() - run);
  out += '"';
}

namespace {

class Writer {
 public:
  Writer(std::string_view indent, Function* replacer) : indent_(indent), replacer_(replacer) {}
  std::string out;

  void value(const Value& raw, const Value& key, int depth) {
    if (depth > Json::kMaxDepth) throw Exception("Cannot stringify: nesting too deep (a value that holds itself?)");
    Value v = raw;
    if (replacer_) {
      Value args[] = {key, raw};
      v = replacer_->call(Args(args, 2));
    }
    switch (v.kind()) {
      case Kind::Null: out += "null"; break;
      case Kind::Bool: out += v.asBool() ? "true" : "false"; break;
      case Kind::Int: out += std::to_string(v.asInt()); break;
      case Kind::Float: number(v.asFloat()); break;
      case Kind::String: Json::quote(out, v.asString()); break;
      case Kind::Array: {
        const auto& items = v.asArray()->items;
        out += '[';
        for (size_t i = 0; i < items.size(); ++i) {
          if (i) out += ',';
          newline(depth + 1);
          value(items[i], replacer_ ? Value(int32_t(i)).toString() : Value(), depth + 1);
        }
        if (!items.empty()) newline(depth);
        out += ']';
        break;
      }
      case Kind::Record: {
        const auto& fields = v.asRecord()->fields();
        object(fields.size(), [&](size_t i) { return fields[i].first; }, [&](size_t i) { return fields[i].second; }, depth);
        break;
      }
      case Kind::Object: {
        if (auto* m = v.asObject()->as<Map>()) {
          // A map is written as the object of its entries, keys as text.
          const auto& entries = m->entries();
          object(entries.size(), [&](size_t i) { return entries[i].first.toString(); },
                 [&](size_t i) { return entries[i].second; }, depth);
          break;
        }
        if (v.asObject()->as<Date>()) {
          Json::quote(out, v.toString());
          break;
        }
        // A class instance is written as the object of its fields.
        std::vector<std::string> names = reflect::fields(v);
        object(names.size(), [&](size_t i) { return names[i]; }, [&](size_t i) { return reflect::getField(v, names[i]); },
               depth);
        break;
      }
      case Kind::Function: out += "null"; break;
      default: Json::quote(out, v.toString()); break;  // bytes, enum values, classes: their text
    }
  }

 private:
  // "{", then each member as "name": value (one per line when indented), then "}".
  template <class Name, class Item>
  void object(size_t count, Name name, Item item, int depth) {
    out += '{';
    for (size_t i = 0; i < count; ++i) {
      if (i) out += ',';
      newline(depth + 1);
      std::string key = name(i);
      Json::quote(out, key);
      out += ':';
      if (!indent_.empty()) out += ' ';
      value(item(i), replacer_ ? Value(key) : Value(), depth + 1);
    }
    if (count) newline(depth);
    out += '}';
  }
  void newline(int depth) {
    if (indent_.empty()) return;
    out += '\n';
    for (int i = 0; i < depth; ++i) out += indent_;
  }
  void number(double d) {
    if (!std::isfinite(d)) {
      out += "null";
      return;
    }
    char buf[32];
    int n = std::snprintf(buf, sizeof buf, "%.15g", d);
    out.append(buf, size_t(n));
  }

  std::string_view indent_;
  Function* replacer_;
};

}  // namespace

std::string Json::stringify(const Value& v, std::string_view indent, Function* replacer) {
  Writer w(indent, replacer);
  w.value(v, Value(""), 0);
  return std::move(w.out);
}

RT_STATIC_REFLECT(Json, "Json") {
  c.staticMethod("parse", [](const std::string& text) { return Json::parse(text); })
      .staticMethod("stringify",
                    [](Value v, std::optional<Value> replacer, std::optional<std::string> space) {
                      Function* f = replacer && replacer->isFunction() ? replacer->asFunction() : nullptr;
                      return Json::stringify(v, space.value_or(""), f);
                    });
}

}  // namespace rt

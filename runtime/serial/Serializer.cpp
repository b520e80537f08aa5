// Kind letters: n null, t/f bools, z zero, i int, d float, k/p/m NaN and the
// infinities, y new text, R text by index, a..h list (n one null, u<count> a
// run of nulls), o..g record, b..h text-keyed map, q..h int-keyed map (":" key),
// M..h object-keyed map, l..h linked list, v date, s bytes, c..g instance,
// C..g self-written instance, w enum value, A class, B enum.
#include "runtime/serial/Serializer.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "runtime/Array.h"
#include "runtime/Bytes.h"
#include "runtime/Exception.h"
#include "runtime/Record.h"
#include "runtime/Reflect.h"
#include "runtime/ds/Map.h"
#include "runtime/text/BaseCode.h"
#include "runtime/text/StringTools.h"
#include "runtime/time/Date.h"

namespace rt {

namespace {
// Writer and reader share this limit. The outermost value is at depth 0, so a value at depth 1000
// still passes and one at 1001 throws. It ends the recursion of both value() methods with an
// exception before the stack runs out.
constexpr int kMaxDepth = 1000;

// Built once, at the first call, and used for both encoding and decoding. The order of the
// characters is part of the format: changing it would make bytes already saved decode to something
// else.
const BaseCode& bytesCodec() {
  static const BaseCode* codec = [] {
    auto* c = new BaseCode("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789%:");
    c->pin();
    return c;
  }();
  return *codec;
}
}  // namespace

// Each run starts with an empty text cache, so text numbers count from 0, as they do in a new
// Unserializer.
std::string Serializer::run(const Value& v) {
  Serializer s;
  s.serialize(v);
  return std::move(s.out_);
}

void Serializer::serialize(const Value& v) { value(v, 0); }

// Writes the same form as the Record case of value(), but tries each field on its own, so one that
// cannot be written costs only itself. Setting leftOut_ is what makes leaves() drop functions;
// names are added to leftOut without clearing it first.
std::string Serializer::runLeavingOut(const Record& record, std::vector<std::string>& leftOut) {
  Serializer s;
  s.leftOut_ = &leftOut;
  s.out_ += 'o';
  for (const auto& [name, field] : record.fields()) {
    s.field_ = &name;
    if (s.leaves(field)) continue;
    // Both marks are taken before the name is written, so a rollback removes the name along with
    // the value.
    const size_t mark = s.out_.size();
    const size_t texts = s.cache_.size();
    try {
      s.string(name);
      s.value(field, 1);
    } catch (const Exception&) {
      // The field goes whole, and with it the texts it first wrote.
      s.out_.resize(mark);
      // New texts are numbered by the cache's size, so the size must shrink back too. With 3 texts
      // known and a failing field that added numbers 3 and 4, both go and the next new text is 3
      // again, the number the reader will give it.
      std::erase_if(s.cache_, [texts](const auto& t) { return size_t(t.second) >= texts; });
      // leaves() may already have listed this field for a function inside it before the exception
      // came.
      if (leftOut.empty() || leftOut.back() != name) leftOut.push_back(name);
    }
  }
  s.out_ += 'g';
  return std::move(s.out_);
}

// Outside runLeavingOut this is false, so a function goes on to value() and throws. Otherwise it
// notes the top-level field, once, however deep the function lies. Callers ask before writing a
// key or name, which would else stand without its value. Enum arguments are not asked about: a
// function there throws, and the whole field goes.
bool Serializer::leaves(const Value& v) {
  if (!leftOut_ || !v.isFunction()) return false;
  if (field_ && (leftOut_->empty() || leftOut_->back() != *field_)) leftOut_->push_back(*field_);
  return true;
}

// One cache serves string values, field names, class names and enum names alike. "ab" is written
// y2:ab the first time and, if it was the first text, R0 from then on. The reader numbers texts in
// the order it meets them, so nothing may enter the cache without being written.
void Serializer::string(const std::string& s) {
  auto it = cache_.find(s);
  if (it != cache_.end()) {
    out_ += 'R';
    out_ += std::to_string(it->second);
    return;
  }
  int32_t index = int32_t(cache_.size());
  cache_.emplace(s, index);
  // The length written is that of the encoded text, since the reader cuts out that many bytes
  // before decoding.
  std::string enc = StringTools::urlEncode(s);
  out_ += 'y';
  out_ += std::to_string(enc.size());
  out_ += ':';
  out_ += enc;
}

void Serializer::number(double d) {
  if (std::isnan(d)) out_ += 'k';
  else if (std::isinf(d)) out_ += d > 0 ? 'p' : 'm';
  else if (d == std::floor(d) && d >= -1 && d <= 255) {
    // Small whole floats are written as the ints they equal.
    int32_t i = int32_t(d);
    // The int form does not keep the float type: 3.0 becomes i3 and is read back as an int, while
    // 256.0 is past the range and becomes d256. Minus zero ends up as z.
    if (i == 0) out_ += 'z';
    else out_ += 'i' + std::to_string(i);
  } else {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.15g", d);
    out_ += 'd';
    out_ += buf;
  }
}

// Objects are not remembered as texts are: one reachable by two paths is written twice and comes
// back as two objects. A cycle runs until the depth limit throws.
void Serializer::value(const Value& v, int depth) {
  if (depth > kMaxDepth) throw Exception("Cannot serialize: nesting too deep (a value that holds itself?)");
  switch (v.kind()) {
    case Kind::Null: out_ += 'n'; return;
    case Kind::Bool: out_ += v.asBool() ? 't' : 'f'; return;
    case Kind::Int:
      if (v.asInt() == 0) out_ += 'z';
      else out_ += 'i' + std::to_string(v.asInt());
      return;
    case Kind::Float: number(v.asFloat()); return;
    case Kind::String: string(v.asString()); return;
    case Kind::Array: {
      out_ += 'a';
      // Nulls are held back until another item or the end follows: [1, null, null, 2] becomes
      // ai1u2i2h. A function being left out counts as a null, so later items keep their index.
      int32_t nulls = 0;
      auto flush = [&] {
        if (nulls == 1) out_ += 'n';
        else if (nulls > 1) out_ += 'u' + std::to_string(nulls);
        nulls = 0;
      };
      for (const Value& item : v.asArray()->items) {
        if (item.isNull() || leaves(item)) {
          ++nulls;
          continue;
        }
        flush();
        value(item, depth + 1);
      }
      // Nulls at the end of the list are still pending here; without this the list would come back
      // shorter.
      flush();
      out_ += 'h';
      return;
    }
    case Kind::Record:
      out_ += 'o';
      for (const auto& [name, field] : v.asRecord()->fields()) {
        if (leaves(field)) continue;
        string(name);
        value(field, depth + 1);
      }
      out_ += 'g';
      return;
    case Kind::Bytes: {
      const auto& d = v.asBytes()->data;
      std::string enc = bytesCodec().encode(d.data(), d.size());
      out_ += 's' + std::to_string(enc.size()) + ':' + enc;
      return;
    }
    // The arguments have no end mark, so their count goes first. Constructor A of enum E with the
    // argument 5 gives wy1:Ey1:A:1i5.
    case Kind::Enum: {
      const EnumValue* e = v.asEnum();
      out_ += 'w';
      string(e->enumInfo->name);
      string(e->ctorName());
      out_ += ':' + std::to_string(e->params.size());
      for (const Value& p : e->params) value(p, depth + 1);
      return;
    }
    case Kind::Class:
      out_ += 'A';
      string(v.asClass()->name);
      return;
    case Kind::Function: throw Exception("Cannot serialize function");
    case Kind::Object: break;
  }
  Object* o = v.asObject();
  if (auto* e = o->as<EnumInfo>()) {
    out_ += 'B';
    string(e->name);
    return;
  }
  if (auto* d = o->as<Date>()) {
    out_ += 'v';
    char buf[32];
    // No length or end mark follows: the reader stops at the first character that cannot belong to
    // a number, and no kind letter is an e or E.
    std::snprintf(buf, sizeof buf, "%.15g", d->getTime());
    out_ += buf;
    return;
  }
  if (auto* m = o->as<Map>()) {
    // Anything neither text-keyed nor int-keyed is written as M, with its keys as full values. An
    // int-keyed map of 5 to true gives q:5th.
    bool byText = o->as<StringMap>(), byInt = o->as<IntMap>();
    out_ += byText ? 'b' : byInt ? 'q' : 'M';
    for (const auto& [key, item] : m->entries()) {
      if (leaves(item) || leaves(key)) continue;
      if (byText) string(key.asString());
      else if (byInt) out_ += ':' + std::to_string(key.asInt());
      else value(key, depth + 1);
      value(item, depth + 1);
    }
    out_ += 'h';
    return;
  }
  ClassInfo& cls = o->classInfo();
  // The reader finds the class by its name, so an instance of a nameless class could not be made
  // again.
  if (cls.name.empty()) throw Exception("Cannot serialize " + v.toString());
  out_ += 'c';
  string(cls.name);
  for (const std::string& f : cls.instanceFields()) {
    const PropertyInfo* p = cls.findProperty(f);
    if (!p || !p->rawGet) continue;  // accessor-only properties hold nothing of their own
    const Value held = p->get(o, false);
    if (leaves(held)) continue;
    string(f);
    value(held, depth + 1);
  }
  out_ += 'g';
}

Value Unserializer::run(std::string_view text) { return Unserializer(text).unserialize(); }

Value Unserializer::unserialize() { return value(0); }

// Does not return; callers use pointers and lengths right after their check on the strength of
// that.
void Unserializer::fail(const std::string& what) const {
  throw Exception("Invalid serialized data: " + what + " at position " + std::to_string(pos_));
}

char Unserializer::next() {
  if (pos_ >= s_.size()) fail("unexpected end");
  return s_[pos_++];
}

// The limit is checked after each digit, so the 64-bit n cannot overflow. A minus sign allows a
// magnitude one larger, which lets -2147483648 through.
int32_t Unserializer::readInt() {
  const bool negative = pos_ < s_.size() && s_[pos_] == '-';
  if (negative) ++pos_;
  size_t digits = pos_;
  int64_t n = 0;
  while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') {
    n = n * 10 + (s_[pos_++] - '0');
    if (n > (negative ? 0x80000000LL : 0x7fffffffLL)) fail("integer too large");
  }
  if (pos_ == digits) fail("number expected");
  return int32_t(negative ? -n : n);
}

double Unserializer::readFloat() {
  // The writer's "%.15g" gives "nan", "inf" and "-inf" for a date that is not finite.
  for (auto [word, value] : {std::pair{"nan", std::nan("")}, {"inf", HUGE_VAL}, {"-inf", -HUGE_VAL}})
    if (s_.substr(pos_, std::strlen(word)) == word) {
      pos_ += std::strlen(word);
      return value;
    }
  size_t start = pos_;
  while (pos_ < s_.size() && std::string_view("0123456789+-.eE").find(s_[pos_]) != std::string_view::npos) ++pos_;
  std::string num(s_.substr(start, pos_ - start));
  char* end = nullptr;
  double d = std::strtod(num.c_str(), &end);
  // The loop above only gathers characters that may occur in a number; the whole run must also
  // parse, so "1-2" fails here.
  if (num.empty() || end != num.c_str() + num.size()) fail("bad number");
  return d;
}

std::string Unserializer::string() {
  char c = next();
  if (c == 'R') {
    int32_t i = readInt();
    if (i < 0 || size_t(i) >= cache_.size()) fail("bad text reference");
    return cache_[size_t(i)];
  }
  if (c != 'y') fail("text expected");
  int32_t len = readInt();
  // The length is compared with what remains rather than added to pos_, so a large one cannot wrap
  // around.
  if (next() != ':' || len < 0 || size_t(len) > s_.size() - pos_) fail("bad text length");
  std::string text = StringTools::urlDecode(s_.substr(pos_, size_t(len)));
  pos_ += size_t(len);
  // Only new texts are added, in reading order, which reproduces the writer's numbers.
  cache_.push_back(text);
  return text;
}

Value Unserializer::value(int depth) {
  if (depth > kMaxDepth) fail("nesting too deep");
  char c = next();
  switch (c) {
    case 'n': return Value();
    case 't': return Value(true);
    case 'f': return Value(false);
    case 'z': return Value(0);
    case 'i': return Value(readInt());
    case 'd': return Value(readFloat());
    case 'k': return Value(std::nan(""));
    case 'p': return Value(HUGE_VAL);
    case 'm': return Value(-HUGE_VAL);
    case 'y':
    // string() reads the letter itself, so it is put back first.
    case 'R': --pos_; return Value(string());
    case 'a':
    case 'l': {
      auto a = make<Array>();
      while (true) {
        if (pos_ >= s_.size()) fail("unexpected end");
        char k = s_[pos_];
        if (k == 'h') { ++pos_; break; }
        if (k == 'u') {
          ++pos_;
          int32_t n = readInt();
          // All null runs in the text draw on one budget, because a few characters such as
          // u2000000000 could otherwise demand a huge list.
          if (n < 0 || size_t(n) > nullBudget_) fail("bad null run");
          nullBudget_ -= size_t(n);
          a->items.resize(a->items.size() + size_t(n));
          continue;
        }
        a->items.push_back(value(depth + 1));
      }
      return Value(a);
    }
    case 'o': {
      auto r = make<Record>();
      while (true) {
        // A name starts with y or R, so a g here can only be the end. At the end of the text,
        // string() fails through next().
        if (pos_ < s_.size() && s_[pos_] == 'g') { ++pos_; break; }
        std::string name = string();
        r->set(name, value(depth + 1));
      }
      return Value(r);
    }
    case 'b':
    case 'q':
    case 'M': {
      // Entries are gathered first because the kind of an M map depends on its first key. An empty
      // one therefore becomes an ObjectMap.
      std::vector<std::pair<Value, Value>> entries;
      while (true) {
        if (pos_ < s_.size() && s_[pos_] == 'h') { ++pos_; break; }
        Value key;
        if (c == 'b') key = Value(string());
        else if (c == 'q') {
          if (next() != ':') fail("':' expected");
          key = Value(readInt());
        } else key = value(depth + 1);
        if (c == 'M' && (!key.isHeap() || key.isString())) fail("object key expected");
        Value item = value(depth + 1);
        entries.emplace_back(std::move(key), std::move(item));
      }
      // Object-keyed maps written from enum keys come back keyed by enum value.
      bool enumKeys = c == 'M' && !entries.empty() && entries[0].first.isEnum();
      Ref<Map> m = c == 'b' ? Ref<Map>(make<StringMap>())
                   : c == 'q' ? Ref<Map>(make<IntMap>())
                   : enumKeys ? Ref<Map>(make<EnumValueMap>())
                              : Ref<Map>(make<ObjectMap>());
      for (auto& [k, v] : entries) {
        if (enumKeys && !k.isEnum()) fail("enum key expected");
        m->set(k, std::move(v));
      }
      return Value(m);
    }
    case 'v': return Value(make<Date>(readFloat()));
    case 's': {
      int32_t len = readInt();
      if (next() != ':' || len < 0 || size_t(len) > s_.size() - pos_) fail("bad bytes length");
      auto b = make<Bytes>(bytesCodec().decode(s_.substr(pos_, size_t(len))));
      pos_ += size_t(len);
      return Value(b);
    }
    case 'c': {
      std::string name = string();
      ClassInfo* cls = resolveClass(name);
      if (!cls) fail("class not found " + name);
      Value inst = reflect::createEmptyInstance(*cls);
      if (inst.isNull()) fail("class cannot be made empty " + name);
      while (true) {
        if (pos_ < s_.size() && s_[pos_] == 'g') { ++pos_; break; }
        std::string field = string();
        // Read before the property is looked up, so that pos_ moves past the value even when the
        // field is skipped.
        Value v = value(depth + 1);
        // A field the class no longer has (or can no longer write) is skipped,
        // so an older save still loads.
        const PropertyInfo* p = cls->findProperty(field);
        if (p && !p->isStatic && p->rawSet) p->set(inst.asObject(), v, false);
      }
      return inst;
    }
    case 'w': {
      std::string name = string();
      EnumInfo* e = resolveEnum(name);
      if (!e) fail("enum not found " + name);
      std::string ctor = string();
      if (next() != ':') fail("':' expected");
      int32_t n = readInt();
      // Each argument takes at least one character, so a count above the text's length cannot be
      // met.
      if (n < 0 || size_t(n) > s_.size()) fail("bad argument count");
      std::vector<Value> params;
      for (int32_t i = 0; i < n; ++i) params.push_back(value(depth + 1));
      if (e->indexOf(ctor) < 0) fail("unknown enum constructor " + name + "." + ctor);
      return Value(e->create(ctor, std::move(params)));
    }
    case 'A': {
      std::string name = string();
      ClassInfo* cls = resolveClass(name);
      if (!cls) fail("class not found " + name);
      return Value(cls);
    }
    case 'B': {
      std::string name = string();
      EnumInfo* e = resolveEnum(name);
      if (!e) fail("enum not found " + name);
      return Value(static_cast<Object*>(e));
    }
    case 'C': {
      std::string name = string();
      fail("class " + name + " writes itself, which no class here does");
    }
    // Steps back so that the reported position is that of the character itself.
    default: --pos_; fail(std::string("invalid char '") + c + "'");
  }
}

}  // namespace rt

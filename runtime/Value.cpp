/*
 * Carries the parts of Value that need the full heap classes: construction from text and objects,
 * conversions, equality and container access. Nearly everything is a switch on kind_, which
 * decides which union member may be read, so a new Kind has to be considered in each switch. Heap
 * kinds own one counted reference, taken on construction and given back by the destructor. Number
 * parsing and formatting go to the number helpers, named fields to reflect.
 */
#include "runtime/Value.h"

#include <cmath>

#include "runtime/Array.h"
#include "runtime/Bytes.h"
#include "runtime/ClassInfo.h"
#include "runtime/Enum.h"
#include "runtime/Function.h"
#include "runtime/Number.h"
#include "runtime/Record.h"
#include "runtime/Reflect.h"

namespace rt {

const char* kindName(Kind k) noexcept {
  switch (k) {
    case Kind::Null: return "Null";
    case Kind::Bool: return "Bool";
    case Kind::Int: return "Int";
    case Kind::Float: return "Float";
    case Kind::String: return "String";
    case Kind::Array: return "Array";
    // A Record is called "Object" in this text, while Kind::Object, a class instance, is called
    // "Instance".
    case Kind::Record: return "Object";
    case Kind::Function: return "Function";
    case Kind::Object: return "Instance";
    case Kind::Class: return "Class";
    case Kind::Enum: return "Enum";
    case Kind::Bytes: return "Bytes";
  }
  return "?";
}

namespace {
// Takes the one reference the new Value will own; the constructors below store the pointer without
// counting again.
Object* box(std::string s) {
  auto* b = new StringBox(std::move(s));
  b->incRef();
  return b;
}
}  // namespace

Value::Value(const char* s) : kind_(Kind::String), o_(box(s ? s : "")) {
  // The initialiser has already boxed an empty text for a null pointer, so that box is let go and
  // the Value becomes Null.
  if (!s) { o_->decRef(); kind_ = Kind::Null; i64_ = 0; }
}
Value::Value(std::string_view s) : kind_(Kind::String), o_(box(std::string(s))) {}
Value::Value(const std::string& s) : kind_(Kind::String), o_(box(s)) {}
Value::Value(std::string&& s) : kind_(Kind::String), o_(box(std::move(s))) {}

// The object names its own kind, so an Array passed as a plain Object* still becomes Kind::Array.
// A null pointer leaves the Value Null.
Value::Value(Object* o) noexcept : kind_(Kind::Null), i64_(0) {
  if (!o) return;
  kind_ = o->valueKind();
  o_ = o;
  o->incRef();
}
// The typed constructors live here because the upcast needs the complete class, which the header
// only declares. The asArray() family reinterprets the stored Object*, so Object has to sit at the
// start of these classes.
Value::Value(Array* a) noexcept : Value(static_cast<Object*>(a)) {}
Value::Value(Record* r) noexcept : Value(static_cast<Object*>(r)) {}
Value::Value(Function* f) noexcept : Value(static_cast<Object*>(f)) {}
Value::Value(Bytes* b) noexcept : Value(static_cast<Object*>(b)) {}
Value::Value(EnumValue* e) noexcept : Value(static_cast<Object*>(e)) {}
Value::Value(ClassInfo* c) noexcept : Value(static_cast<Object*>(c)) {}

bool Value::toBool() const noexcept {
  switch (kind_) {
    case Kind::Null: return false;
    case Kind::Bool: return b_;
    case Kind::Int: return i_ != 0;
    // NaN compares unequal to 0, so without the second test it would count as true.
    case Kind::Float: return f_ != 0 && !std::isnan(f_);
    // Heap kinds are true whatever they hold, even an empty text or list.
    default: return true;
  }
}

int32_t Value::toInt() const noexcept {
  switch (kind_) {
    case Kind::Bool: return b_ ? 1 : 0;
    case Kind::Int: return i_;
    case Kind::Float: return number::truncate(f_);
    case Kind::String: return number::parseInt(asString()).value_or(0);
    default: return 0;
  }
}

double Value::toFloat() const noexcept {
  switch (kind_) {
    case Kind::Bool: return b_ ? 1 : 0;
    case Kind::Int: return i_;
    case Kind::Float: return f_;
    case Kind::String: return number::parseFloat(asString());
    default: return 0;
  }
}

std::string Value::toString() const {
  switch (kind_) {
    case Kind::Null: return "null";
    case Kind::Bool: return b_ ? "true" : "false";
    case Kind::Int: return std::to_string(i_);
    case Kind::Float: return number::toString(f_);
    case Kind::String: return asString();
    default: return o_->toString();
  }
}

// Int against Float compares as double, which holds every 32-bit int exactly: 1 equals 1.0, and
// NaN equals nothing. Otherwise the kinds must match, so true differs from 1 and null from 0. Two
// lists with the same items are unequal unless they are the same object.
bool Value::operator==(const Value& o) const noexcept {
  if (isNumber() && o.isNumber()) {
    if (kind_ == Kind::Int && o.kind_ == Kind::Int) return i_ == o.i_;
    return toFloat() == o.toFloat();
  }
  if (kind_ != o.kind_) return false;
  switch (kind_) {
    case Kind::Null: return true;
    case Kind::Bool: return b_ == o.b_;
    case Kind::String: return o_ == o.o_ || asString() == o.asString();
    case Kind::Function: return asFunction()->equals(*o.asFunction());
    case Kind::Enum: return asEnum()->equals(*o.asEnum());
    default: return o_ == o.o_;
  }
}

Value Value::get(std::string_view field) const { return reflect::getProperty(*this, field); }
// const because the Value itself stays the same; the change lands in the object it refers to, and
// other copies see it.
void Value::set(std::string_view field, Value v) const { reflect::setProperty(*this, field, v); }

// Only lists can be indexed: text and bytes give Null here although length() counts them.
Value Value::at(size_t index) const {
  if (kind_ == Kind::Array) return asArray()->get(index);
  return Value();
}

size_t Value::length() const noexcept {
  switch (kind_) {
    // Counts bytes, not characters: a two-byte UTF-8 letter adds 2.
    case Kind::String: return asString().size();
    case Kind::Array: return asArray()->size();
    case Kind::Bytes: return asBytes()->size();
    case Kind::Record: return asRecord()->size();
    default: return 0;
  }
}

Value list(std::initializer_list<Value> items) { return Value(make<Array>(std::vector<Value>(items))); }

Value record(std::initializer_list<std::pair<const char*, Value>> fields) {
  auto r = make<Record>();
  r->reserve(fields.size());
  for (auto& [k, v] : fields) r->set(k, v);
  return Value(r);
}

std::string floatToString(double d) { return number::toString(d); }

}  // namespace rt

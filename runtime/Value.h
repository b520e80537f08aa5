// Value: the loosely typed value that scripts, data files and by-name access share.
//
// A tagged union of 16 bytes. Scalars (null, bool, 32-bit int, 64-bit float)
// are stored inline; everything else is a heap `Object` held by an intrusive
// reference, so copying a Value never copies a list or a record: lists,
// records, functions and instances have reference semantics, as scripts expect.
// Text is an immutable heap string shared between copies.
//
// Int and Float stay apart: 1 and 1.0 are different values with different text
// forms ("1" and "1" -- but `isInt` tells them apart), and arithmetic helpers
// keep an int an int. Float to int conversion truncates towards zero to 32 bits.
#pragma once

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Object.h"

namespace rt {

PX_RUNTIME_API const char* kindName(Kind k) noexcept;

class Array;
class Record;
class Function;
class Bytes;
class EnumValue;
class ClassInfo;

// Immutable shared text.
class PX_RUNTIME_API StringBox final : public Object {
 public:
  explicit StringBox(std::string s) : text(std::move(s)) {}
  Kind valueKind() const noexcept override { return Kind::String; }
  const std::string text;
};

class PX_RUNTIME_API Value {
 public:
  // Scalars fill all eight bytes of the payload: a copy reads it whole, and a
  // narrower store just before that read stalls the processor.
  Value() noexcept : kind_(Kind::Null), i64_(0) {}
  Value(std::nullptr_t) noexcept : Value() {}
  Value(bool b) noexcept : kind_(Kind::Bool), i64_(b ? 1 : 0) {}
  Value(int32_t i) noexcept : kind_(Kind::Int), i64_(int64_t(uint32_t(i))) {}
  Value(uint32_t i) noexcept : kind_(Kind::Int), i64_(int64_t(i)) {}
  Value(int64_t i) noexcept : kind_(Kind::Int), i64_(int64_t(uint32_t(i))) {}
  Value(double f) noexcept : kind_(Kind::Float), f_(f) {}
  Value(float f) noexcept : kind_(Kind::Float), f_(f) {}
  Value(const char* s);
  Value(std::string_view s);
  Value(const std::string& s);
  Value(std::string&& s);
  Value(Array* a) noexcept;
  Value(Record* r) noexcept;
  Value(Function* f) noexcept;
  Value(Bytes* b) noexcept;
  Value(EnumValue* e) noexcept;
  Value(ClassInfo* c) noexcept;
  Value(Object* o) noexcept;  // sorts itself into the right kind
  template <class T> Value(const Ref<T>& r) noexcept : Value(static_cast<T*>(r.get())) {}

  Value(const Value& o) noexcept : kind_(o.kind_), i64_(o.i64_) { if (isHeap()) o_->incRef(); }
  Value(Value&& o) noexcept : kind_(o.kind_), i64_(o.i64_) { o.kind_ = Kind::Null; o.i64_ = 0; }
  Value& operator=(const Value& o) noexcept { Value(o).swap(*this); return *this; }
  Value& operator=(Value&& o) noexcept { Value(std::move(o)).swap(*this); return *this; }
  ~Value() { if (isHeap()) o_->decRef(); }
  void swap(Value& o) noexcept { std::swap(kind_, o.kind_); std::swap(i64_, o.i64_); }

  Kind kind() const noexcept { return kind_; }
  bool isNull() const noexcept { return kind_ == Kind::Null; }
  bool isBool() const noexcept { return kind_ == Kind::Bool; }
  bool isInt() const noexcept { return kind_ == Kind::Int; }
  bool isFloat() const noexcept { return kind_ == Kind::Float; }
  bool isNumber() const noexcept { return kind_ == Kind::Int || kind_ == Kind::Float; }
  bool isString() const noexcept { return kind_ == Kind::String; }
  bool isArray() const noexcept { return kind_ == Kind::Array; }
  bool isRecord() const noexcept { return kind_ == Kind::Record; }
  bool isFunction() const noexcept { return kind_ == Kind::Function; }
  bool isObject() const noexcept { return kind_ == Kind::Object; }
  bool isClass() const noexcept { return kind_ == Kind::Class; }
  bool isEnum() const noexcept { return kind_ == Kind::Enum; }
  bool isBytes() const noexcept { return kind_ == Kind::Bytes; }
  bool isHeap() const noexcept { return kind_ >= Kind::String; }

  // Unchecked reads: only after the kind has been tested.
  bool asBool() const noexcept { return b_; }
  int32_t asInt() const noexcept { return i_; }
  double asFloat() const noexcept { return f_; }
  const std::string& asString() const noexcept { return static_cast<StringBox*>(o_)->text; }
  Array* asArray() const noexcept { return reinterpret_cast<Array*>(o_); }
  Record* asRecord() const noexcept { return reinterpret_cast<Record*>(o_); }
  Function* asFunction() const noexcept { return reinterpret_cast<Function*>(o_); }
  Bytes* asBytes() const noexcept { return reinterpret_cast<Bytes*>(o_); }
  EnumValue* asEnum() const noexcept { return reinterpret_cast<EnumValue*>(o_); }
  ClassInfo* asClass() const noexcept { return reinterpret_cast<ClassInfo*>(o_); }
  // Any heap kind as its object (null for scalars).
  Object* asObject() const noexcept { return isHeap() ? o_ : nullptr; }
  // A class instance of type T, or null.
  template <class T> T* objectAs() const noexcept { return kind_ == Kind::Object ? o_->as<T>() : nullptr; }

  // Conversions of the dynamic layer.
  bool toBool() const noexcept;      // null, false, 0, 0.0 and NaN are false; all else true
  int32_t toInt() const noexcept;    // floats truncate towards zero, wrap to 32 bits; text is parsed
  double toFloat() const noexcept;   // null is 0; text is parsed (NaN when no number)
  std::string toString() const;      // the text form of every value

  // Identity for heap kinds, value for scalars and text; an Int equals a Float of the same value.
  bool operator==(const Value& o) const noexcept;
  bool operator!=(const Value& o) const noexcept { return !(*this == o); }

  // Record and instance fields and list items by name or index (null when absent).
  Value get(std::string_view field) const;
  void set(std::string_view field, Value v) const;
  Value at(size_t index) const;
  size_t length() const noexcept;

 private:
  Kind kind_;
  union {
    bool b_;
    int32_t i_;
    double f_;
    Object* o_;
    int64_t i64_;
  };
};

// The scalar constructors above place a bool or an int in the low bytes.
static_assert(std::endian::native == std::endian::little);

using Args = std::span<const Value>;

// Builders for the two container kinds.
PX_RUNTIME_API Value list(std::initializer_list<Value> items = {});
PX_RUNTIME_API Value record(std::initializer_list<std::pair<const char*, Value>> fields = {});

// Number text of the platform: shortest text that reads back as the same double;
// whole numbers without a point ("1"), "NaN", "Infinity", "-Infinity".
PX_RUNTIME_API std::string floatToString(double d);

}  // namespace rt

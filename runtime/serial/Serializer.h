// Serializer and Unserializer: the one-line value text of the save files.
//
// Every value is a kind letter and its content (see Serializer.cpp for the
// letters). Texts are written once and referred to by index afterwards; field
// names and map keys count as texts. Classes and enums are written by dotted
// name and found again through rt::registry (or a resolver of the caller's).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/ClassInfo.h"
#include "runtime/Enum.h"
#include "runtime/Value.h"

namespace rt {

class PX_RUNTIME_API Serializer {
 public:
  // Throws rt::Exception "Cannot serialize function" for a function value and
  // "Cannot serialize <text>" for a value of no known kind.
  void serialize(const Value& v);
  const std::string& text() const noexcept { return out_; }
  static std::string run(const Value& v);
  // A record's text as `run` writes it, leaving out what cannot be written
  // instead of failing on it: a function is left out where it is held (a
  // field, a map entry; null in a list), and a field of the record that
  // cannot be written for any other reason (nesting without end, an object
  // of no known kind) is left out whole. The record's fields that lost
  // something are named in `leftOut`, in order, each once.
  static std::string runLeavingOut(const Record& record, std::vector<std::string>& leftOut);

 private:
  // Whether `v` is left out where it is held (a function, while leaving out), noting its field.
  bool leaves(const Value& v);
  void value(const Value& v, int depth);
  void string(const std::string& s);
  void number(double d);
  std::string out_;
  std::unordered_map<std::string, int32_t> cache_;
  std::vector<std::string>* leftOut_ = nullptr;
  const std::string* field_ = nullptr;  // the record's field being written, while leaving out
};

class PX_RUNTIME_API Unserializer {
 public:
  explicit Unserializer(std::string_view text) : s_(text) {}
  // Throws rt::Exception on malformed, cut-off or unresolvable input.
  Value unserialize();
  static Value run(std::string_view text);

  // How class and enum names become types; the registry by default.
  std::function<ClassInfo*(std::string_view)> resolveClass = [](std::string_view n) { return registry::findClass(n); };
  std::function<EnumInfo*(std::string_view)> resolveEnum = [](std::string_view n) { return registry::findEnum(n); };

 private:
  Value value(int depth);
  std::string string();
  int32_t readInt();
  double readFloat();
  char next();
  [[noreturn]] void fail(const std::string& what) const;
  std::string_view s_;
  size_t pos_ = 0;
  std::vector<std::string> cache_;
  // List slots that null runs may still add in this text: a run is a few
  // characters for any length, so the total is capped instead of the text.
  size_t nullBudget_ = kMaxNulls;

 public:
  static constexpr size_t kMaxNulls = size_t(1) << 24;
};

}  // namespace rt

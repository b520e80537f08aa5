// StringMembers: the members of a string value: length, charAt, charCodeAt,
// indexOf, lastIndexOf, split, substr, substring, toLowerCase, toUpperCase
// and toString. Positions count bytes of the UTF-8 text.
#pragma once

#include <string>
#include <string_view>

#include "runtime/Value.h"

namespace tidescriptBase {

class PX_TIDESCRIPTBASE_API StringMembers {
 public:
  // Whether strings have a member of that name.
  static bool has(std::string_view name) noexcept;
  // The member read by name: "length" gives the length, a method a function bound to the text.
  static rt::Value get(const rt::Value& s, std::string_view name);
  // s.name(args); false when strings have no such method.
  static bool call(const std::string& s, std::string_view name, rt::Args args, rt::Value& out);
};

}  // namespace tidescriptBase

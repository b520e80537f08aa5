// Members: reading, writing and calling members of any script value by name,
// the one door through which the parser and the evaluator reach host
// objects. Record fields, instance properties and methods, class statics,
// the constructors of an enumeration and the members of strings are all
// found here; a MemberCache keeps the member record found for one class so
// that a node that repeats an access does not look the name up again.
#pragma once

#include <string>
#include <string_view>

#include "runtime/Value.h"
#include "tidescriptBase/NodeCache.h"

namespace tidescriptBase {

class PX_TIDESCRIPTBASE_API Members {
 public:
  // The class, else (when asked) the enumeration, of a dotted name; null for neither.
  static rt::Value classOrEnum(const std::string& name, bool enums);

  // o.name; null when o has no such member (or is null).
  static rt::Value get(const rt::Value& o, std::string_view name);
  // With methods false, a method of o reads as null (no function value is made for it).
  static rt::Value get(const rt::Value& o, std::string_view name, MemberCache& cache, bool methods = true);
  // o.name = v; throws when o cannot take it.
  static void set(const rt::Value& o, std::string_view name, const rt::Value& v, MemberCache& cache);
  // o.name(args): a method called directly, else the function value held by the member.
  static rt::Value call(const rt::Value& o, std::string_view name, rt::Args args, MemberCache& cache);

  // Calls a function value; null fails as the runtime's "Null Function Pointer".
  static rt::Value callValue(const rt::Value& fn, rt::Args args);

 private:
  // The class whose members describe o, and whether they are its statics (null: none).
  static const rt::ClassInfo* classFor(const rt::Value& o, bool& statics) noexcept;
  static void fill(MemberCache& c, const rt::ClassInfo* cls, bool statics, std::string_view name);
  static bool enumMember(const rt::Value& o, std::string_view name, rt::Value& out);
};

}  // namespace tidescriptBase

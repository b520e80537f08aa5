// Tools: the interpreter's class-level helpers: the reserved words, the node
// helper, and the type names and type compatibility used by typed variables.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "runtime/ClassInfo.h"
#include "runtime/Value.h"

namespace tidescriptBase {

class CType;
class Expr;
struct ExprDef;

class PX_TIDESCRIPTBASE_API Tools {
  RT_STATIC_CLASS(Tools)

 public:
  using Name = std::optional<std::string>;  // a type name, or null

  // The 44 reserved words.
  static const std::vector<std::string>& keys();
  static constexpr const char* thisName = "tidescriptBase.Tools";

  static const ExprDef* expr(const Expr* e);

  // The type name a declared type stands for, and the type name of a value.
  static Name ctToType(const CType* t);
  static std::string getType(const rt::Value& v, bool includePath = false);
  // Whether a value of the actual type may be given to a variable of the expected one.
  static bool compatibleWithEachOther(const Name& expected, const Name& actual);
  // One level of inheritance in either direction between cls and the class named `name`.
  static bool compatibleWithEachOtherObjects(const rt::ClassInfo* cls, const Name& name);

  // The typed-variable check shared by declarations and assignments: whether
  // a value may be bound to a variable of the declared type name (the class
  // found under that name among the globals is `cls`).
  static bool accepts(const Name& declared, const rt::Value& v, const rt::ClassInfo* cls);
};

}  // namespace tidescriptBase

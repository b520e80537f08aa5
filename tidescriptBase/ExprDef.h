// ExprDef: what a syntax-tree node is. The 34 kinds keep the index order of
// the union "tidescriptBase.ExprDef"; each kind uses the members named beside
// it, in the order of its arguments.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/Enum.h"
#include "runtime/Object.h"
#include "runtime/Value.h"
#include "tidescriptBase/CType.h"
#include "tidescriptBase/Const.h"

namespace tidescriptBase {

class Expr;

enum class ExprKind : uint8_t {
  EConst,          // constant
  EIdent,          // name, flag (the word "final")
  EVar,            // name, type, a (initial value), any (unused fourth argument)
  EFinal,          // name, type, a
  EParent,         // a
  EBlock,          // list
  EField,          // a, name
  EBinop,          // name (operator), a, b
  ESwitchBinop,    // a (subject), b, c
  EUnop,           // name (operator), flag (prefix), a
  ECall,           // a (callee), list
  EIf,             // a, b, c
  EWhile,          // a (condition), b (body)
  EFor,            // name, a (iterated), b (body)
  ECoalesce,       // a, b, flag (assign)
  ESafeNavigator,  // a, name
  EBreak,
  EContinue,
  EFunction,       // args, a (body), alt (name, when hasAlt), type (return type), flag/declV (flags record)
  EReturn,         // a
  EArray,          // a, b
  EArrayDecl,      // list
  ENew,            // name (class path), list, strings (type parameters)
  EThrow,          // a
  ETry,            // a (body), name, type, b (handler)
  EObject,         // fields
  ETernary,        // a, b, c
  ESwitch,         // a (subject), cases, b (default)
  EDoWhile,        // a (condition), b (body)
  EUsing,          // any (class), name (path)
  EImport,         // any (imported), name (bound), alt (alias, when hasAlt)
  EPackage,        // name
  EMeta,           // name, list, a (target)
  ECheckType,      // a, type
};
constexpr int kExprKinds = 34;

// A function argument: "opt" and "value" are absent unless written; "t"
// is present when hasT is set (it may then still be null).
struct PX_TIDESCRIPTBASE_API Argument {
  std::string name;
  bool hasT = false;
  rt::Ref<CType> t;
  bool opt = false;
  rt::Ref<Expr> value;
};

struct PX_TIDESCRIPTBASE_API ObjectField {
  std::string name;
  rt::Ref<Expr> e;
};

struct PX_TIDESCRIPTBASE_API SwitchCase {
  std::vector<rt::Ref<Expr>> values;
  rt::Ref<Expr> expr;
  rt::Ref<Expr> ifExpr;
};

struct PX_TIDESCRIPTBASE_API ExprDef {
  ExprKind kind = ExprKind::EBlock;
  bool flag = false;
  bool hasAlt = false;
  bool declV = false;
  std::string name;
  rt::Ref<Expr> a, b, c;
  std::vector<rt::Ref<Expr>> list;
  std::string alt;
  Const constant;
  rt::Ref<CType> type;
  std::vector<Argument> args;
  std::vector<ObjectField> fields;
  std::vector<SwitchCase> cases;
  std::vector<std::string> strings;
  rt::Value any;

  ExprDef();
  explicit ExprDef(ExprKind k);
  ~ExprDef();
  ExprDef(const ExprDef&);
  ExprDef(ExprDef&&) noexcept;
  ExprDef& operator=(const ExprDef&);
  ExprDef& operator=(ExprDef&&) noexcept;

  // The kind's name ("EConst", ...).
  static const char* kindName(ExprKind k) noexcept;

  // The union "tidescriptBase.ExprDef" and the conversions of a kind to and from its values.
  static rt::EnumInfo& info();
  rt::Value toValue() const;
  static ExprDef fromValue(const rt::Value& v);
};

// The records of the tree as scripts see them.
PX_TIDESCRIPTBASE_API rt::Value argumentToValue(const Argument& a);
PX_TIDESCRIPTBASE_API Argument argumentFromValue(const rt::Value& v);

}  // namespace tidescriptBase

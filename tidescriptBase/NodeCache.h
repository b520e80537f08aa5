// NodeCache: what the evaluator works out once for a node and keeps on it,
// so that names are not looked up again on every evaluation: the local slot
// of a name, the global cell, the member record of a field or method, the
// operator entry and the prepared value of a constant.
#pragma once

#include <cstdint>

#include "runtime/ClassInfo.h"
#include "runtime/Value.h"

namespace tidescriptBase {

class Scope;
class Interp;
class Expr;

// How one node is evaluated, picked on its first evaluation.
using Walk = rt::Value (*)(Interp&, Expr*);

// A member found on one class: a property, else a method.
struct PX_TIDESCRIPTBASE_API MemberCache {
  const rt::ClassInfo* cls = nullptr;  // the class the entry was found on (null: not filled)
  bool statics = false;
  const rt::PropertyInfo* prop = nullptr;
  const rt::MethodInfo* method = nullptr;
  // A record's field: where it sat in the record last reached here. Records
  // made alike (by the same literal, say) keep their fields in the same
  // order, so the one check of the name there finds it again.
  int32_t field = -1;
  // What mods' scripts may do with it (rt::ScriptView): kept with the entry.
  rt::ScriptAccess access = rt::ScriptAccess::Full;
  bool refused = false;  // the class has the member, kept from mods' scripts
};

struct PX_TIDESCRIPTBASE_API NodeCache {
  Walk walk = nullptr;          // the evaluator's step for this node
  rt::Value value;              // EConst: the constant's value; EBinop: the key of the operator entry last used
  rt::Ref<Scope> scope;         // the function scope that `slot` belongs to
  rt::Ref<Scope> bodyScope;     // EFunction: the scope of its body
  rt::Ref<Scope> rootScope;     // a node run as a whole script: the scope of that run
  int32_t slot = -1;            // the local slot of the node's name in `scope`, -1 for none
  int32_t opIndex = -1;         // EBinop: the position of the operator entry last used
  const void* opMap = nullptr;  // EBinop: the operator table that position belongs to
  int8_t op = -1;               // EBinop: the built-in operator, -1 before it is known
  bool prepared = false;        // EConst: `value` is set
  uint64_t globalsSerial = 0;   // the global table `cell` belongs to
  void* cell = nullptr;         // the global cell of the node's name
  uint64_t specialSerial = 0;   // the special object the member below was found for
  MemberCache special;
  MemberCache member;           // EField, ECall of a field, assignment to a field
  rt::Ref<rt::Object> code;     // EFunction: its body laid out for calls (Interp::Code)
};

}  // namespace tidescriptBase

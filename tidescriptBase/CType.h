// CType: the type syntax of the tree (CTPath, CTFun, CTAnon, CTParent, CTOpt,
// CTNamed), held by reference so that types are shared like nodes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "runtime/Enum.h"
#include "runtime/Object.h"
#include "runtime/Value.h"

namespace tidescriptBase {

class Expr;
class CType;

// A metadata entry on a field of an anonymous structure type.
struct PX_TIDESCRIPTBASE_API Metadata {
  std::string name;
  std::optional<std::vector<rt::Ref<Expr>>> params;  // absent when no argument list is written
};

// A field of an anonymous structure type.
struct PX_TIDESCRIPTBASE_API AnonField {
  std::string name;
  rt::Ref<CType> t;
  std::optional<std::vector<Metadata>> meta;
};

class PX_TIDESCRIPTBASE_API CType final : public rt::Object {
 public:
  enum Kind : uint8_t { CTPath, CTFun, CTAnon, CTParent, CTOpt, CTNamed };

  explicit CType(Kind k);
  ~CType() override;

  static rt::Ref<CType> path(std::vector<std::string> path, std::optional<std::vector<rt::Ref<CType>>> params);
  static rt::Ref<CType> fun(std::vector<rt::Ref<CType>> args, rt::Ref<CType> ret);
  static rt::Ref<CType> anon(std::vector<AnonField> fields);
  static rt::Ref<CType> wrap(Kind k, rt::Ref<CType> inner);  // CTParent, CTOpt
  static rt::Ref<CType> named(std::string name, rt::Ref<CType> t);

  Kind kind;
  std::vector<std::string> pathParts;                 // CTPath
  std::optional<std::vector<rt::Ref<CType>>> params;  // CTPath
  std::vector<rt::Ref<CType>> args;                   // CTFun
  rt::Ref<CType> ret;                                 // CTFun
  std::vector<AnonField> fields;                      // CTAnon
  rt::Ref<CType> inner;                               // CTParent, CTOpt, CTNamed
  std::string name;                                   // CTNamed

  // The union "tidescriptBase.CType" and the conversions of a type to and from its values.
  static rt::EnumInfo& info();
  static rt::Value toValue(const CType* t);
  static rt::Ref<CType> fromValue(const rt::Value& v);
};

}  // namespace tidescriptBase

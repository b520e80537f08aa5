/*
 * Creates the enums for field access, field kinds and module declarations, and builds them
 * together with the library's other unions in a single pass. Each info is made on its first
 * request and never freed, so references to it stay valid until the process ends.
 */
#include "tidescriptBase/Unions.h"

#include "tidescriptBase/CType.h"
#include "tidescriptBase/Const.h"
#include "tidescriptBase/ErrorDef.h"
#include "tidescriptBase/ExprDef.h"
#include "tidescriptBase/Stop.h"
#include "tidescriptBase/Token.h"

namespace tidescriptBase {

rt::EnumInfo& fieldAccessInfo() {
  static rt::EnumInfo* e = new rt::EnumInfo("tidescriptBase.FieldAccess", {{"APublic", 0},
                                                                           {"APrivate", 0},
                                                                           {"AInline", 0},
                                                                           {"AOverride", 0},
                                                                           {"AStatic", 0},
                                                                           {"AMacro", 0}});
  return *e;
}

rt::EnumInfo& fieldKindInfo() {
  static rt::EnumInfo* e = new rt::EnumInfo("tidescriptBase.FieldKind", {{"KFunction", 1}, {"KVar", 1}});
  return *e;
}

rt::EnumInfo& moduleDeclInfo() {
  // The numbers are parameter counts: a DImport value carries three, the others one.
  static rt::EnumInfo* e = new rt::EnumInfo(
      "tidescriptBase.ModuleDecl", {{"DPackage", 1}, {"DImport", 3}, {"DClass", 1}, {"DTypedef", 1}});
  return *e;
}

namespace {
// Known by name from the moment the library is loaded.
[[maybe_unused]] const bool kRegistered = (registerUnions(), true);
}  // namespace

void registerUnions() {
  // Initialised with a constant, so it is already valid when another file's start-up code calls
  // this first.
  static bool done = false;
  if (done) return;
  // Set before the calls below, so that a nested call would return instead of starting over.
  done = true;
  Const::info();
  CType::info();
  ExprDef::info();
  ErrorDef::info();
  Token::info();
  stopInfo();
  fieldAccessInfo();
  fieldKindInfo();
  moduleDeclInfo();
}

}  // namespace tidescriptBase

// The unions of the interpreter that scripts reach by dotted name. Three of
// them belong to the vocabulary of module declarations and are never built
// or read by the interpreter itself.
#pragma once

#include "runtime/Enum.h"

namespace tidescriptBase {

PX_TIDESCRIPTBASE_API rt::EnumInfo& fieldAccessInfo();  // "tidescriptBase.FieldAccess"
PX_TIDESCRIPTBASE_API rt::EnumInfo& fieldKindInfo();    // "tidescriptBase.FieldKind"
PX_TIDESCRIPTBASE_API rt::EnumInfo& moduleDeclInfo();   // "tidescriptBase.ModuleDecl"

// Makes every union of the interpreter known by name (safe to call often).
PX_TIDESCRIPTBASE_API void registerUnions();

}  // namespace tidescriptBase

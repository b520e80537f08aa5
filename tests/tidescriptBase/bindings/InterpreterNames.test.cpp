// The names the TideScript parser, printer and evaluator give scripts and the
// debugger console, and the cases of the syntax unions, one list per type as
// its description gives them: a name the bindings leave out fails that
// type's test.
#include <gtest/gtest.h>

#include "support/MemberNames.h"
#include "tidescriptBase/TideScriptBaseClasses.h"

namespace {

// Drives one test per entry: the type's full name selects what is looked up, and the names after
// it are what must be found there. The entries that end in `true` are the unions, whose names are
// cases; the others list members. A name that stands in no list is not asked for, so a new one is
// covered only after it is added here, under the type that owns it.
const pxtest::MemberNames kInterpreterTypes[] = {
  {"tidescriptBase.Expr", {"e", "pmin", "pmax", "origin", "line"}},
  {"tidescriptBase.ExprDef",
   {"EConst", "EIdent", "EVar", "EFinal", "EParent", "EBlock", "EField", "EBinop", "ESwitchBinop", "EUnop", "ECall",
    "EIf", "EWhile", "EFor", "ECoalesce", "ESafeNavigator", "EBreak", "EContinue", "EFunction", "EReturn", "EArray",
    "EArrayDecl", "ENew", "EThrow", "ETry", "EObject", "ETernary", "ESwitch", "EDoWhile", "EUsing", "EImport",
    "EPackage", "EMeta", "ECheckType"}, true},
  {"tidescriptBase.Const", {"CInt", "CFloat", "CString"}, true},
  {"tidescriptBase.CType", {"CTPath", "CTFun", "CTAnon", "CTParent", "CTOpt", "CTNamed"}, true},
  {"tidescriptBase.FieldAccess", {"APublic", "APrivate", "AInline", "AOverride", "AStatic", "AMacro"}, true},
  {"tidescriptBase.FieldKind", {"KFunction", "KVar"}, true},
  {"tidescriptBase.ModuleDecl", {"DPackage", "DImport", "DClass", "DTypedef"}, true},
  {"tidescriptBase.Error", {"e", "pmin", "pmax", "origin", "line", "toString", "new"}},
  {"tidescriptBase.ErrorDef",
   {"EDuplicate", "EInvalidChar", "EUnexpected", "EFunctionAssign", "EUnterminatedString", "EUnterminatedComment",
    "EInvalidPreprocessor", "EUnknownVariable", "EInvalidIterator", "EInvalidOp", "EInvalidAccess", "EUnmatchingType",
    "ECustom", "EInvalidFinal", "EUnexistingField", "EUnknownIdentifier", "EUpperCase"}, true},
  {"tidescriptBase.Token",
   {"TEof", "TConst", "TId", "TOp", "TPOpen", "TPClose", "TBrOpen", "TBrClose", "TDot", "TComma", "TStatement", "TEol",
    "TBkOpen", "TBkClose", "TQDot", "TQDouble", "TQDoubleAssign", "TQuestion", "TDoubleDot", "TMeta", "TPrepro"}, true},
  {"tidescriptBase.Parser",
   {"line", "opChars", "identChars", "opPriority", "opRightAssoc", "packaged", "allowJSON", "allowTypes",
    "resumeErrors", "input", "readPos", "char", "ops", "idents", "uid", "origin", "tokenMin", "tokenMax",
    "oldTokenMin", "oldTokenMax", "tokens", "preprocStack", "notAllowedFieldNames", "new", "parseString",
    "initParser", "token", "push", "ensure", "ensureToken", "maybe", "getIdent", "unexpected", "error", "invalidChar",
    "mk", "expr", "pmin", "pmax", "skipTokens", "_token", "readChar", "readString", "tokenComment", "tokenString",
    "constString", "parseExpr", "parseExprNext", "parseExprList", "makeBinop", "makeUnop", "parseStructure",
    "parseFullExpr", "isBlock", "parseFunctionArgs", "parseFunctionDecl", "parseLambda", "parseObject", "mapCompr",
    "parseMetaArgs", "parsePath", "parsePreproCond", "parseType", "parseTypeNext"}},
  {"tidescriptBase.Printer",
   {"buf", "tabs", "new", "exprToString", "typeToString", "toString", "errorToString", "add", "addType", "type",
    "expr"}},
  {"tidescriptBase.Tools",
   {"keys", "thisName", "expr", "ctToType", "getType", "compatibleWithEachOther", "compatibleWithEachOtherObjects"}},
  {"tidescriptBase.Interp",
   {"variables", "dynamicFuncs", "locals", "binops", "depth", "inTry", "declared", "returnValue", "typecheck",
    "usingStringTools", "script", "curExpr", "specialObject", "resumeError", "inFunc", "new", "resetVariables",
    "execute", "exprReturn", "resolve", "setVar", "duplicate", "restore", "error", "rethrow", "posInfos", "setScr",
    "expr", "get", "set", "fcall", "call", "cnew", "checkIs", "isMap", "getMapValue", "setMapValue",
    "stringToolsFunction", "initOps", "assign", "assignOp", "evalAssignOp", "increment", "coalesce", "coalesce2",
    "whileLoop", "doWhileLoop", "forLoop", "makeIterator"}},
  {"tidescriptBase.StringFunctionTools", {"getStringToolsFunction"}},
  {"tidescriptBase._Interp.Stop", {"SBreak", "SContinue", "SReturn"}, true},
  {"tidescriptBase.InterpIterator", {"min", "max", "new", "hasNext", "next"}},
};

// Takes one table entry as its parameter, so a gap in one type fails that type's test and leaves
// the results of the others readable.
class InterpreterNames : public ::testing::TestWithParam<pxtest::MemberNames> {
 protected:
  // Google Test calls this once before the first test of the suite, not once per entry, and also
  // when a filter picks a single type. The lookups in the test body therefore find the classes
  // already registered, whatever order the entries run in.
  static void SetUpTestSuite() { tidescriptBase::TideScriptBaseClasses::registerAll(); }
};

TEST_P(InterpreterNames, EveryNameIsReachable) {
  // Gathers the missing names before anything is checked, so a single failure lists all of them
  // for the type instead of stopping at the first.
  const std::vector<std::string> missing = pxtest::missingMembers(GetParam());
  EXPECT_TRUE(missing.empty()) << GetParam().type << " lacks " << pxtest::joined(missing);
}

// Google Test accepts only letters, digits and underscores in a parameter's name and wants each
// name once per suite. The dotted type names do not qualify as they stand, hence the naming
// function. It is called while the tests are being set up, before SetUpTestSuite has registered
// any class, so it has to work from the entry alone.
INSTANTIATE_TEST_SUITE_P(Types, InterpreterNames, ::testing::ValuesIn(kInterpreterTypes), pxtest::memberTestName);

}  // namespace

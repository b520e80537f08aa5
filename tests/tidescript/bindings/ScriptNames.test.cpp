// The names the classic parser, interpreter and syntax tools give scripts and
// the debugger console, and the cases of the syntax enums, one list per type
// as its description gives them: a name the bindings leave out fails that
// type's test.
#include <gtest/gtest.h>

#include "support/MemberNames.h"
#include "tidescript/TideScriptClasses.h"

namespace {

// Looks up each listed type by its script name and fails when any of its listed names cannot be
// reached. Each row pairs a type with its names and becomes a test of its own; the rows ending in
// true hold the cases of an enum, the others the members of a class. The types are registered
// once, before the first row is checked. A name added to or dropped from the bindings on purpose
// needs the same change in its row.
const pxtest::MemberNames kTypes[] = {
  {"tidescript.Parser",
   {"line", "opChars", "identChars", "opPriority", "opRightAssoc", "preprocesorValues", "allowJSON", "allowTypes",
    "allowMetadata", "resumeErrors", "input", "readPos", "char", "ops", "idents", "uid", "tokens", "preprocStack",
    "initParser", "token", "push", "readChar", "readString", "tokenComment", "tokenString", "constString",
    "preprocess", "parsePreproCond", "evalPreproCond", "preprocValue", "skipTokens", "invalidChar", "error",
    "parseString", "parseFullExpr", "parseExpr", "parseExprNext", "parseStructure", "parseExprList", "parseObject",
    "parseLambda", "parseMetaArgs", "makeBinop", "makeUnop", "mapCompr", "isBlock", "getIdent", "ensure",
    "ensureToken", "maybe", "unexpected", "pmin", "pmax", "mk", "expr", "parseType", "parseTypeNext", "parsePath",
    "parseFunctionDecl", "parseFunctionArgs", "parseMetadata", "parseParams", "parseModule", "parseModuleDecl",
    "parseField"}},
  {"tidescript.Interp",
   {"get", "set", "variables", "resetVariables", "locals", "binops", "depth", "inTry", "declared", "returnValue",
    "initOps", "posInfos", "setVar", "resolve", "duplicate", "restore", "assign", "assignOp", "evalAssignOp",
    "increment", "call", "fcall", "cnew", "isMap", "getMapValue", "setMapValue", "error", "rethrow", "expr",
    "execute", "exprReturn", "whileLoop", "doWhileLoop", "forLoop", "makeIterator"}},
  {"tidescript.VariableCell",
   {"r"}},
  {"tidescript.Iterator",
   {"hasNext", "next"}},
  {"tidescript.Tools",
   {"iter", "map", "mk", "expr"}},
  {"tidescript.Token",
   {"TEof", "TConst", "TId", "TOp", "TPOpen", "TPClose", "TBrOpen", "TBrClose", "TDot", "TComma", "TSemicolon",
    "TBkOpen", "TBkClose", "TQuestion", "TDoubleDot", "TMeta", "TPrepro"}, true},
  {"tidescript.Const",
   {"CInt", "CFloat", "CString"}, true},
  {"tidescript.Expr",
   {"EConst", "EIdent", "EVar", "EParent", "EBlock", "EField", "EBinop", "EUnop", "ECall", "EIf", "EWhile", "EFor",
    "EBreak", "EContinue", "EFunction", "EReturn", "EArray", "EArrayDecl", "ENew", "EThrow", "ETry", "EObject",
    "ETernary", "ESwitch", "EDoWhile", "EMeta", "ECheckType"}, true},
  {"tidescript.CType",
   {"CTPath", "CTFun", "CTAnon", "CTParent", "CTOpt", "CTNamed"}, true},
  {"tidescript.ModuleDecl",
   {"DPackage", "DImport", "DClass", "DTypedef"}, true},
  {"tidescript.FieldAccess",
   {"APublic", "APrivate", "AInline", "AOverride", "AStatic", "AMacro"}, true},
  {"tidescript.FieldKind",
   {"KFunction", "KVar"}, true},
  {"tidescript.Error",
   {"EUnexpected", "EInvalidChar", "EUnterminatedString", "EUnterminatedComment", "EInvalidPreprocessor",
    "EUnknownVariable", "EInvalidIterator", "EInvalidOp", "EInvalidAccess", "ECustom"}, true},
};

// Takes one row of the table as its parameter, so a type with missing names does not hide the
// result of the next.
class TideScriptNames : public ::testing::TestWithParam<pxtest::MemberNames> {
 protected:
  // Runs once for the whole suite, not per row, and has to come first because the types are looked
  // up by name.
  static void SetUpTestSuite() { tidescript::TideScriptClasses::registerAll(); }
};

TEST_P(TideScriptNames, EveryNameIsReachable) {
  // Collects the missing names before checking, so one failure lists them together.
  const std::vector<std::string> missing = pxtest::missingMembers(GetParam());
  EXPECT_TRUE(missing.empty()) << GetParam().type << " lacks " << pxtest::joined(missing);
}

// The naming function labels each test after its row; the type names cannot serve unchanged,
// because they contain dots and GoogleTest accepts only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Types, TideScriptNames, ::testing::ValuesIn(kTypes), pxtest::memberTestName);

}  // namespace

// The syntax tree of the classic script language, its tokens, errors and
// control-flow signals. Every kind is a tagged union held as an enum value
// (rt::EnumValue) whose constructor index order is fixed, so the by-name
// access lists, creates and matches nodes exactly as this code does. The tree
// keeps no positions: a node is its union value.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/Enum.h"
#include "runtime/Exception.h"
#include "runtime/Value.h"

namespace tidescript {

enum class TokenK : int32_t {
  TEof, TConst, TId, TOp, TPOpen, TPClose, TBrOpen, TBrClose, TDot, TComma,
  TSemicolon, TBkOpen, TBkClose, TQuestion, TDoubleDot, TMeta, TPrepro,
};
enum class ConstK : int32_t { CInt, CFloat, CString };
enum class ExprK : int32_t {
  EConst, EIdent, EVar, EParent, EBlock, EField, EBinop, EUnop, ECall, EIf, EWhile, EFor, EBreak, EContinue,
  EFunction, EReturn, EArray, EArrayDecl, ENew, EThrow, ETry, EObject, ETernary, ESwitch, EDoWhile, EMeta,
  ECheckType,
};
enum class CTypeK : int32_t { CTPath, CTFun, CTAnon, CTParent, CTOpt, CTNamed };
enum class ModuleDeclK : int32_t { DPackage, DImport, DClass, DTypedef };
enum class FieldAccessK : int32_t { APublic, APrivate, AInline, AOverride, AStatic, AMacro };
enum class FieldKindK : int32_t { KFunction, KVar };
enum class ErrorK : int32_t {
  EInvalidChar, EUnexpected, EUnterminatedString, EUnterminatedComment, EInvalidPreprocessor,
  EUnknownVariable, EInvalidIterator, EInvalidOp, EInvalidAccess, ECustom,
};
enum class StopK : int32_t { SBreak, SContinue, SReturn };

// The unions, each known by its dotted name ("tidescript.Expr", ...).
PX_TIDESCRIPT_API rt::EnumInfo& tokenInfo();
PX_TIDESCRIPT_API rt::EnumInfo& constInfo();
PX_TIDESCRIPT_API rt::EnumInfo& exprInfo();
PX_TIDESCRIPT_API rt::EnumInfo& ctypeInfo();
PX_TIDESCRIPT_API rt::EnumInfo& moduleDeclInfo();
PX_TIDESCRIPT_API rt::EnumInfo& fieldAccessInfo();
PX_TIDESCRIPT_API rt::EnumInfo& fieldKindInfo();
PX_TIDESCRIPT_API rt::EnumInfo& errorInfo();
PX_TIDESCRIPT_API rt::EnumInfo& stopInfo();  // "tidescript._Interp.Stop"
PX_TIDESCRIPT_API void registerUnions();

// Building values of a union.
PX_TIDESCRIPT_API rt::Value mkConst(ConstK k, rt::Value v);
PX_TIDESCRIPT_API rt::Value mkExpr(ExprK k, std::vector<rt::Value> args);
PX_TIDESCRIPT_API rt::Value mkType(CTypeK k, std::vector<rt::Value> args);
PX_TIDESCRIPT_API rt::Value mkError(ErrorK k, rt::Value arg = {});
PX_TIDESCRIPT_API rt::Value mkStop(StopK k);

// Reading a node: its kind (none for anything that is not an Expr value) and arguments.
PX_TIDESCRIPT_API extern const rt::EnumInfo* const exprInfoPtr;  // &exprInfo(), for the evaluator's every step
inline const rt::EnumValue* exprNode(const rt::Value& v) noexcept {
  return v.isEnum() && v.asEnum()->enumInfo == exprInfoPtr ? v.asEnum() : nullptr;
}
inline bool isExpr(const rt::Value& v, ExprK k) noexcept {
  const rt::EnumValue* e = exprNode(v);
  return e && e->index == int32_t(k);
}
inline bool isType(const rt::Value& v, CTypeK k) noexcept {
  return v.isEnum() && v.asEnum()->enumInfo == &ctypeInfo() && v.asEnum()->index == int32_t(k);
}
inline const rt::Value& arg(const rt::Value& v, size_t i) noexcept { return v.asEnum()->params[i]; }

// The text of a constant: the number in decimal, a string as it is.
PX_TIDESCRIPT_API std::string constString(const rt::Value& c);

// A value thrown by the parser or the evaluator (an Error, a script's
// throw, a signal): the thrown value travels as it is.
class PX_TIDESCRIPT_API Thrown : public rt::Exception {
 public:
  explicit Thrown(rt::Value v);
};
[[noreturn]] PX_TIDESCRIPT_API void raise(const rt::Value& v);
[[noreturn]] PX_TIDESCRIPT_API void raiseError(ErrorK k, rt::Value arg = {});
// What a catch receives for a failure: the thrown value, or the text of a platform error.
PX_TIDESCRIPT_API rt::Value caughtValue(const rt::Exception& e);
// A caught value as a person reads it: an Error in the words the game's
// TideScript uses for the same failure ("Unknown variable: x"), anything
// else as its text.
PX_TIDESCRIPT_API std::string errorText(const rt::Value& caught);

// A list value of the given items.
PX_TIDESCRIPT_API rt::Value listOf(std::vector<rt::Value> items);

}  // namespace tidescript

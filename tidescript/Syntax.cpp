/*
 * Builds the unions behind the syntax tree and the values made from them, and carries failures as
 * exceptions. Each info function creates its union on the first call and returns that same object
 * from then on, so unions can be told apart by address. The mk functions cast a kind straight to a
 * constructor index, which means every table here must list its constructors in the order of the
 * matching enum in the header. A failure travels from raise or raiseError as a Thrown, is
 * unwrapped by caughtValue, and is put into words by errorText.
 */
#include "tidescript/Syntax.h"

#include "runtime/Array.h"
#include "runtime/Number.h"
#include "tidescriptBase/ErrorDef.h"

namespace tidescript {

namespace {
rt::EnumInfo* makeInfo(const char* name, std::vector<std::pair<std::string, int32_t>> ctors) {
  return new rt::EnumInfo(name, std::move(ctors));
}
// Known by name from the moment the library is loaded.
[[maybe_unused]] const bool kRegistered = (registerUnions(), true);
}  // namespace

// The number beside each name is how many arguments that constructor takes, and its position is
// its index: TId stands third, so its index is 2, equal to int32_t(TokenK::TId).
rt::EnumInfo& tokenInfo() {
  static rt::EnumInfo* e = makeInfo(
      "tidescript.Token", {{"TEof", 0}, {"TConst", 1}, {"TId", 1}, {"TOp", 1}, {"TPOpen", 0}, {"TPClose", 0},
                           {"TBrOpen", 0}, {"TBrClose", 0}, {"TDot", 0}, {"TComma", 0}, {"TSemicolon", 0},
                           {"TBkOpen", 0}, {"TBkClose", 0}, {"TQuestion", 0}, {"TDoubleDot", 0}, {"TMeta", 1},
                           {"TPrepro", 1}});
  return *e;
}

rt::EnumInfo& constInfo() {
  static rt::EnumInfo* e = makeInfo("tidescript.Const", {{"CInt", 1}, {"CFloat", 1}, {"CString", 1}});
  return *e;
}

// Tools reads these arguments by position, so a changed count or order here needs the same change
// in its walk.
rt::EnumInfo& exprInfo() {
  static rt::EnumInfo* e = makeInfo(
      "tidescript.Expr",
      {{"EConst", 1},    {"EIdent", 1},     {"EVar", 3},      {"EParent", 1},   {"EBlock", 1},    {"EField", 2},
       {"EBinop", 3},    {"EUnop", 3},      {"ECall", 2},     {"EIf", 3},       {"EWhile", 2},    {"EFor", 3},
       {"EBreak", 0},    {"EContinue", 0},  {"EFunction", 4}, {"EReturn", 1},   {"EArray", 2},    {"EArrayDecl", 1},
       {"ENew", 2},      {"EThrow", 1},     {"ETry", 4},      {"EObject", 1},   {"ETernary", 3},  {"ESwitch", 3},
       {"EDoWhile", 2},  {"EMeta", 3},      {"ECheckType", 2}});
  return *e;
}

// Set during static initialization, after kRegistered above. Until then it is null and exprNode
// finds no node in any value, so static initializers elsewhere must not count on it.
const rt::EnumInfo* const exprInfoPtr = &exprInfo();

rt::EnumInfo& ctypeInfo() {
  static rt::EnumInfo* e = makeInfo("tidescript.CType", {{"CTPath", 2}, {"CTFun", 2}, {"CTAnon", 1}, {"CTParent", 1},
                                                         {"CTOpt", 1}, {"CTNamed", 2}});
  return *e;
}

rt::EnumInfo& moduleDeclInfo() {
  static rt::EnumInfo* e =
      makeInfo("tidescript.ModuleDecl", {{"DPackage", 1}, {"DImport", 2}, {"DClass", 1}, {"DTypedef", 1}});
  return *e;
}

rt::EnumInfo& fieldAccessInfo() {
  static rt::EnumInfo* e = makeInfo("tidescript.FieldAccess", {{"APublic", 0}, {"APrivate", 0}, {"AInline", 0},
                                                               {"AOverride", 0}, {"AStatic", 0}, {"AMacro", 0}});
  return *e;
}

rt::EnumInfo& fieldKindInfo() {
  static rt::EnumInfo* e = makeInfo("tidescript.FieldKind", {{"KFunction", 1}, {"KVar", 1}});
  return *e;
}

rt::EnumInfo& errorInfo() {
  static rt::EnumInfo* e = makeInfo(
      "tidescript.Error", {{"EInvalidChar", 1}, {"EUnexpected", 1}, {"EUnterminatedString", 0},
                           {"EUnterminatedComment", 0}, {"EInvalidPreprocessor", 1}, {"EUnknownVariable", 1},
                           {"EInvalidIterator", 1}, {"EInvalidOp", 1}, {"EInvalidAccess", 1}, {"ECustom", 1}});
  return *e;
}

rt::EnumInfo& stopInfo() {
  static rt::EnumInfo* e = makeInfo("tidescript._Interp.Stop", {{"SBreak", 0}, {"SContinue", 0}, {"SReturn", 0}});
  return *e;
}

// Calling each accessor is enough, as the first call creates the union. Later calls return at
// once.
void registerUnions() {
  static bool done = false;
  if (done) return;
  done = true;
  tokenInfo();
  constInfo();
  exprInfo();
  ctypeInfo();
  moduleDeclInfo();
  fieldAccessInfo();
  fieldKindInfo();
  errorInfo();
  stopInfo();
}

rt::Value mkConst(ConstK k, rt::Value v) { return rt::Value(constInfo().create(int32_t(k), {std::move(v)})); }
// The arguments must come in the constructor's own order, since they are handed on without a check
// here.
rt::Value mkExpr(ExprK k, std::vector<rt::Value> args) {
  return rt::Value(exprInfo().create(int32_t(k), std::move(args)));
}
rt::Value mkType(CTypeK k, std::vector<rt::Value> args) {
  return rt::Value(ctypeInfo().create(int32_t(k), std::move(args)));
}
rt::Value mkError(ErrorK k, rt::Value a) {
  // Kinds without arguments drop the one passed in: EUnterminatedString is made with no parameters
  // even though raiseError hands over its default null.
  if (errorInfo().ctors[size_t(k)].arity == 0) return rt::Value(errorInfo().create(int32_t(k)));
  return rt::Value(errorInfo().create(int32_t(k), {std::move(a)}));
}
rt::Value mkStop(StopK k) { return rt::Value(stopInfo().create(int32_t(k))); }

std::string constString(const rt::Value& c) {
  // A value that is not an enum is printed directly. An enum must have at least one argument, as
  // the first is read unchecked: CInt(5) gives "5".
  if (!c.isEnum()) return c.toString();
  const rt::Value& v = c.asEnum()->params[0];
  return v.toString();
}

// The value is copied, not moved, because both base arguments read it and their order of
// evaluation is not fixed.
Thrown::Thrown(rt::Value v) : rt::Exception(v, v.toString()) {}

void raise(const rt::Value& v) { throw Thrown(v); }
void raiseError(ErrorK k, rt::Value a) { throw Thrown(mkError(k, std::move(a))); }

rt::Value caughtValue(const rt::Exception& e) {
  // The Thrown test lets a script throw null: the catch then receives null itself and not the
  // message text. Other exceptions give their value if they have one.
  if (dynamic_cast<const Thrown*>(&e) || !e.value().isNull()) return e.value();
  return rt::Value(e.message());
}

std::string errorText(const rt::Value& caught) {
  // Only values of this very union are reworded. Enums of other unions keep their plain text.
  if (!caught.isEnum() || caught.asEnum()->enumInfo != &errorInfo()) return caught.toString();
  // Every kind of this union has a namesake, with the same arguments, among
  // the game interpreter's: its message serves for both.
  const rt::EnumValue& e = *caught.asEnum();
  const std::string& kind = e.ctorName();
  rt::EnumInfo& words = tidescriptBase::ErrorDef::info();
  // The lookup goes by name, so the two unions may number their kinds differently. A negative
  // index means there is no such name, and the plain text is used.
  if (words.indexOf(kind) < 0) return caught.toString();
  return tidescriptBase::ErrorDef::message(rt::Value(words.create(kind, e.params)));
}

rt::Value listOf(std::vector<rt::Value> items) {
  auto a = rt::make<rt::Array>();
  a->items = std::move(items);
  return rt::Value(a);
}

}  // namespace tidescript

/*
 * Compares tokens, gives their text for messages and converts them to and from script enum values.
 * The kind decides which payload counts: the constant, the text, or neither. The conversions rely
 * on Kind and the enum's constructor list having the same order, since the number of a kind is
 * used directly as the constructor index.
 */
#include "tidescriptBase/Token.h"

#include "runtime/Exception.h"

namespace tidescriptBase {

bool Token::operator==(const Token& o) const noexcept {
  if (kind != o.kind) return false;
  switch (kind) {
    case TConst: return c == o.c;
    case TId:
    case TOp:
    case TMeta:
    case TPrepro: return s == o.s;
    // Kinds without a payload are equal once the kinds match; whatever c and s hold is ignored.
    default: return true;
  }
}

std::string Token::constString(const Const& c) {
  switch (c.kind) {
    case Const::CInt: return std::to_string(c.i);
    case Const::CFloat: return rt::floatToString(c.f);
    case Const::CString: return c.s;
  }
  return std::string();
}

std::string Token::tokenString(const Token& t) {
  switch (t.kind) {
    case TEof: return "<eof>";
    case TConst: return constString(t.c);
    case TId:
    case TOp: return t.s;
    case TPOpen: return "(";
    case TPClose: return ")";
    case TBrOpen: return "{";
    case TBrClose: return "}";
    case TDot: return ".";
    case TComma: return ",";
    case TStatement: return ";";
    // A line end shows as empty text, so a message that quotes it has nothing visible there.
    case TEol: return std::string();
    case TBkOpen: return "[";
    case TBkClose: return "]";
    case TQDot: return "?.";
    case TQDouble: return "?\?";
    // The backslash breaks up a character sequence that compilers with trigraphs enabled would
    // replace with #.
    case TQDoubleAssign: return "?\?=";
    case TQuestion: return "?";
    case TDoubleDot: return ":";
    case TMeta: return "@" + t.s;
    case TPrepro: return "#" + t.s;
  }
  return std::string();
}

rt::EnumInfo& Token::info() {
  // The numbers are parameter counts. A kind added to Kind needs its entry at the same place here,
  // or later kinds would convert to the wrong constructor.
  static rt::EnumInfo* e = new rt::EnumInfo(
      "tidescriptBase.Token", {{"TEof", 0},     {"TConst", 1},    {"TId", 1},          {"TOp", 1},       {"TPOpen", 0},
                               {"TPClose", 0},  {"TBrOpen", 0},   {"TBrClose", 0},     {"TDot", 0},      {"TComma", 0},
                               {"TStatement", 0}, {"TEol", 0},    {"TBkOpen", 0},      {"TBkClose", 0},  {"TQDot", 0},
                               {"TQDouble", 0}, {"TQDoubleAssign", 0}, {"TQuestion", 0}, {"TDoubleDot", 0},
                               {"TMeta", 1},    {"TPrepro", 1}});
  return *e;
}

rt::Value Token::toValue() const {
  switch (kind) {
    case TConst: return rt::Value(info().create(kind, {c.toValue()}));
    case TId:
    case TOp:
    case TMeta:
    case TPrepro: return rt::Value(info().create(kind, {rt::Value(s)}));
    default: return rt::Value(info().create(kind));
  }
}

Token Token::fromValue(const rt::Value& v) {
  // The info is compared by address, so a value of another enum is refused even if its name is the
  // same; this also keeps the index below within the range of Kind.
  if (!v.isEnum() || v.asEnum()->enumInfo != &info()) throw rt::Exception("Not a tidescriptBase.Token: " + v.toString());
  const rt::EnumValue& e = *v.asEnum();
  Token t(Kind(e.index));
  if (t.kind == TConst) t.c = Const::fromValue(e.params[0]);
  else if (!e.params.empty()) t.s = e.params[0].toString();
  return t;
}

}  // namespace tidescriptBase

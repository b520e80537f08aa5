// Token: the 21 kinds of token of the lexer, with the text each one shows in
// an error message.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/Enum.h"
#include "runtime/Value.h"
#include "tidescriptBase/Const.h"

namespace tidescriptBase {

struct PX_TIDESCRIPTBASE_API Token {
  enum Kind : uint8_t {
    TEof,
    TConst,
    TId,
    TOp,
    TPOpen,
    TPClose,
    TBrOpen,
    TBrClose,
    TDot,
    TComma,
    TStatement,
    TEol,
    TBkOpen,
    TBkClose,
    TQDot,
    TQDouble,
    TQDoubleAssign,
    TQuestion,
    TDoubleDot,
    TMeta,
    TPrepro,
  };

  Kind kind = TEof;
  Const c;        // TConst
  std::string s;  // TId, TOp, TMeta, TPrepro

  Token() = default;
  Token(Kind k) : kind(k) {}  // NOLINT: kinds without arguments stand for their token
  static Token id(std::string name) { Token t(TId); t.s = std::move(name); return t; }
  static Token op(std::string o) { Token t(TOp); t.s = std::move(o); return t; }
  static Token constant(Const c) { Token t(TConst); t.c = std::move(c); return t; }
  static Token meta(std::string name) { Token t(TMeta); t.s = std::move(name); return t; }

  bool is(Kind k) const noexcept { return kind == k; }
  bool isId(std::string_view name) const noexcept { return kind == TId && s == name; }
  bool isOp(std::string_view o) const noexcept { return kind == TOp && s == o; }
  // Equal in kind and arguments.
  bool operator==(const Token& o) const noexcept;

  // The text of a token in messages ("<eof>", "(", a name, ...), and of a constant.
  static std::string tokenString(const Token& t);
  static std::string constString(const Const& c);

  // The union "tidescriptBase.Token" and the conversions of a token to and from its values.
  static rt::EnumInfo& info();
  rt::Value toValue() const;
  static Token fromValue(const rt::Value& v);
};

}  // namespace tidescriptBase

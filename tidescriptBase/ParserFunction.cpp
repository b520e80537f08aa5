// Functions, arrow functions, object literals, metadata arguments,
// comprehensions, dotted paths and conditions of conditional compilation.
#include "tidescriptBase/Parser.h"

namespace tidescriptBase {

// Expects "(" to be consumed and consumes ")" itself. Type annotations and default values are both
// read only with allowTypes; without it, a ":" or "=" after a name is an unexpected token.
std::vector<Argument> Parser::parseFunctionArgs() {
  std::vector<Argument> args;
  Token tk = token();
  if (tk.is(Token::TPClose)) return args;
  while (true) {
    bool opt = false;
    if (tk.is(Token::TQuestion)) {
      opt = true;
      tk = token();
    }
    if (!tk.is(Token::TId)) {
      unexpected(tk);
      break;
    }
    Argument a;
    a.name = tk.s;
    a.opt = opt;
    if (allowTypes) {
      if (maybe(Token(Token::TDoubleDot))) {
        a.hasT = true;
        a.t = parseType();
      }
      if (maybe(Token::op("="))) a.value = parseExpr();
    }
    args.push_back(std::move(a));
    tk = token();
    if (tk.is(Token::TComma)) {
      tk = token();
      continue;
    }
    if (tk.is(Token::TPClose)) break;
    // If unexpected() returns, tk is kept and examined as the start of the next parameter, so "a
    // b" still yields both names, while a token that cannot start one leaves the loop above.
    unexpected(tk);
  }
  return args;
}

FunctionDecl Parser::parseFunctionDecl() {
  ensure(Token::TPOpen);
  FunctionDecl d;
  d.args = parseFunctionArgs();
  if (allowTypes) {
    Token tk = token();
    // Without a ":" the token already belongs to the body and has to go back before parseExpr
    // runs.
    if (tk.is(Token::TDoubleDot)) d.ret = parseType();
    else push(tk);
  }
  // The body is one expression; a braced body is simply a block expression.
  d.body = parseExpr();
  return d;
}

// Continues a parameter list whose first name and comma parseExpr has already consumed, so args
// holds that first parameter on entry. It reads through ")", then "->" and the body. There is no
// branch for "?" or "=", so optional parameters and default values are not part of this form.
rt::Ref<Expr> Parser::parseLambda(std::vector<Argument> args, int32_t p) {
  while (true) {
    Argument a;
    a.name = getIdent().value_or(std::string());
    a.hasT = true;
    if (maybe(Token(Token::TDoubleDot))) a.t = parseType();
    args.push_back(std::move(a));
    Token tk = token();
    if (tk.is(Token::TComma)) continue;
    if (!tk.is(Token::TPClose)) unexpected(tk);
    break;
  }
  ensureToken(Token::op("->"));
  rt::Ref<Expr> result = parseExpr();
  // The EReturn makes the value of the body the result of the call, as in the arrow forms built by
  // parseExpr.
  ExprDef r(ExprKind::EReturn);
  r.a = result;
  ExprDef f(ExprKind::EFunction);
  f.args = std::move(args);
  f.a = mk(std::move(r), p);
  return mk(std::move(f), p);
}

// Starts after "{"; parseExpr has looked ahead at the first key and ":" and pushed them back.
// Fields keep their source order, and a repeated key is stored twice rather than merged.
rt::Ref<Expr> Parser::parseObject(int32_t p1) {
  ExprDef d(ExprKind::EObject);
  while (true) {
    Token tk = token();
    std::string key;
    if (tk.is(Token::TId)) {
      key = tk.s;
    } else if (tk.is(Token::TConst)) {
      if (!allowJSON) unexpected(tk);
      if (tk.c.kind == Const::CString) key = tk.c.s;
      else unexpected(tk);
    } else if (tk.is(Token::TBrClose)) {
      break;
    } else {
      unexpected(tk);
      break;
    }
    ensure(Token::TDoubleDot);
    d.fields.push_back({key, parseExpr()});
    tk = token();
    if (tk.is(Token::TBrClose)) break;
    if (!tk.is(Token::TComma)) unexpected(tk);
  }
  return parseExprNext(mk(std::move(d), p1));
}

// Rebuilds the loop of a comprehension so that its innermost value is appended to tmp. Loops,
// parentheses, an "if" without "else" and blocks of one expression are copied with their body
// converted; the original nodes stay untouched. "for (i in a) if (i > 0) i" becomes "for (i in a)
// if (i > 0) tmp.push(i)".
rt::Ref<Expr> Parser::mapCompr(const std::string& tmp, const rt::Ref<Expr>& e) {
  if (!e) return nullptr;
  const ExprDef& d = e->def;
  ExprDef n(d.kind);
  switch (d.kind) {
    case ExprKind::EFor:
      n.name = d.name;
      n.a = d.a;
      n.b = mapCompr(tmp, d.b);
      break;
    case ExprKind::EWhile:
    case ExprKind::EDoWhile:
      n.a = d.a;
      n.b = mapCompr(tmp, d.b);
      break;
    case ExprKind::EParent: n.a = mapCompr(tmp, d.a); break;
    default:
      // Without an "else" the condition acts as a filter and skipped rounds add nothing. With an
      // "else" the whole "if" is a value and is pushed by the general case below.
      if (d.kind == ExprKind::EIf && !d.c) {
        n.a = d.a;
        n.b = mapCompr(tmp, d.b);
        break;
      }
      if (d.kind == ExprKind::EBlock && d.list.size() == 1) {
        n.list.push_back(mapCompr(tmp, d.list[0]));
        break;
      }
      {
        ExprDef id(ExprKind::EIdent);
        id.name = tmp;
        ExprDef field(ExprKind::EField);
        field.a = mk(std::move(id), e->pmin, e->pmax);
        field.name = "push";
        // Replaces the empty copy made above, since here the node becomes a call that wraps e
        // instead of a converted e.
        n = ExprDef(ExprKind::ECall);
        n.a = mk(std::move(field), e->pmin, e->pmax);
        n.list.push_back(e);
      }
      break;
  }
  return mk(std::move(n), e->pmin, e->pmax);
}

// The result distinguishes metadata without parentheses (nullopt, with the token pushed back) from
// metadata with empty ones (an empty list).
std::optional<std::vector<rt::Ref<Expr>>> Parser::parseMetaArgs() {
  Token tk = token();
  if (!tk.is(Token::TPOpen)) {
    push(tk);
    return std::nullopt;
  }
  std::vector<rt::Ref<Expr>> args;
  tk = token();
  if (tk.is(Token::TPClose)) return args;
  push(tk);
  while (true) {
    args.push_back(parseExpr());
    tk = token();
    if (tk.is(Token::TPClose)) break;
    if (tk.is(Token::TComma)) continue;
    unexpected(tk);
    if (tk.is(Token::TEof)) break;  // with errors resumed, the end of the input ends the list
  }
  return args;
}

// Splits "a.b.c" into three names and pushes back the first token that is not a dot. The result
// has at least one entry, which is empty if no name could be read.
std::vector<std::string> Parser::parsePath() {
  std::vector<std::string> path = {getIdent().value_or(std::string())};
  while (true) {
    Token tk = token();
    if (!tk.is(Token::TDot)) {
      push(tk);
      break;
    }
    path.push_back(getIdent().value_or(std::string()));
  }
  return path;
}

// Without parentheses a condition is a single name, optionally negated: "a && b" reads only "a"
// and leaves the rest in the stream. Compound conditions need parentheses and go through
// parseExpr. The guard is needed because each "!" recurses.
rt::Ref<Expr> Parser::parsePreproCond() {
  Nest nest(*this);
  Token tk = token();
  if (tk.is(Token::TPOpen)) {
    push(tk);
    return parseExpr();
  }
  if (tk.is(Token::TId)) {
    ExprDef d(ExprKind::EIdent);
    d.name = tk.s;
    return mk(std::move(d), tokenMin, tokenMax);
  }
  if (tk.isOp("!")) {
    rt::Ref<Expr> c = parsePreproCond();
    ExprDef d(ExprKind::EUnop);
    d.name = "!";
    d.flag = true;
    d.a = c;
    return mk(std::move(d), tokenMin, tokenMax);
  }
  return unexpected(tk);
}

}  // namespace tidescriptBase

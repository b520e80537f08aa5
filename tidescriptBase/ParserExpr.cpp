// The expression parser: a primary expression and what follows it. A binary
// operator takes the whole rest of the expression as its right operand, and
// makeBinop rotates the tree by the operator table.
#include "tidescriptBase/Parser.h"

namespace tidescriptBase {

namespace {

// Wraps a bare kind for nodes whose other members are left at their defaults, such as an empty
// object or an empty array.
ExprDef def(ExprKind k) { return ExprDef(k); }

// Either operand may be null: makeBinop passes a null right side when nothing could be parsed
// after the operator.
ExprDef binop(const std::string& op, rt::Ref<Expr> a, rt::Ref<Expr> b) {
  ExprDef d(ExprKind::EBinop);
  d.name = op;
  d.a = std::move(a);
  d.b = std::move(b);
  return d;
}

// The flag is what tells the two positions of one operator apart: true for "++a", false for "a++".
ExprDef unop(const std::string& op, bool prefix, rt::Ref<Expr> e) {
  ExprDef d(ExprKind::EUnop);
  d.name = op;
  d.flag = prefix;
  d.a = std::move(e);
  return d;
}

ExprDef ternary(rt::Ref<Expr> c, rt::Ref<Expr> a, rt::Ref<Expr> b) {
  ExprDef d(ExprKind::ETernary);
  d.a = std::move(c);
  d.b = std::move(a);
  d.c = std::move(b);
  return d;
}

// The body is stored as given, so callers wrap it in EReturn first; that wrapper is what makes the
// arrow function yield its expression.
ExprDef arrow(std::vector<Argument> args, rt::Ref<Expr> body) {
  ExprDef d(ExprKind::EFunction);
  d.args = std::move(args);
  d.a = std::move(body);
  return d;
}

Argument arg(const std::string& name) {
  Argument a;
  a.name = name;
  return a;
}

}  // namespace

// Reads a primary expression, chosen by its first token, and passes it to parseExprNext for
// fields, calls and operators. A branch that returns without parseExprNext, such as a block or an
// arrow function, ends the expression there. The result can be null, since unexpected() returns a
// null node, so callers must check before they dereference it.
rt::Ref<Expr> Parser::parseExpr() {
  Nest nest(*this);
  Token tk = token();
  // Taken before further token requests move tokenMin, so that a node finished much later still
  // starts at its first token.
  int32_t p1 = tokenMin;
  switch (tk.kind) {
    case Token::TId: {
      rt::Ref<Expr> e = parseStructure(tk.s);
      // A null result from parseStructure means the word opens no structure, so it becomes a plain
      // identifier.
      if (!e) {
        ExprDef d(ExprKind::EIdent);
        d.name = tk.s;
        d.flag = tk.s == "final";
        e = mk(std::move(d));
      }
      return parseExprNext(std::move(e));
    }
    case Token::TConst: {
      ExprDef d(ExprKind::EConst);
      d.constant = tk.c;
      return parseExprNext(mk(std::move(d)));
    }
    case Token::TPOpen: {
      Token tk2 = token();
      if (tk2.is(Token::TPClose)) {
        // Empty parentheses are accepted only as the head of an arrow function without parameters,
        // so "->" has to follow.
        ensureToken(Token::op("->"));
        rt::Ref<Expr> eret = parseExpr();
        ExprDef r(ExprKind::EReturn);
        r.a = eret;
        return mk(arrow({}, mk(std::move(r), p1)), p1);
      }
      push(tk2);
      // Whether this is a grouping, a type check or a parameter list is not known yet, so the
      // content is read as an expression and the token after it decides. In "(a, b) -> a" the
      // first parameter arrives here as an EIdent and the comma reveals the lambda.
      rt::Ref<Expr> e = parseExpr();
      Token tk3 = token();
      switch (tk3.kind) {
        case Token::TPClose: {
          // The parentheses stay in the tree as a node of their own. makeBinop and makeUnop do not
          // look inside EParent, which is why "(a + b) * c" is not regrouped.
          ExprDef d(ExprKind::EParent);
          d.a = e;
          return parseExprNext(mk(std::move(d), p1, tokenMax));
        }
        case Token::TDoubleDot: {
          rt::Ref<CType> t = parseType();
          Token tk4 = token();
          if (tk4.is(Token::TPClose)) {
            ExprDef d(ExprKind::ECheckType);
            d.a = e;
            d.type = t;
            return parseExprNext(mk(std::move(d), p1, tokenMax));
          }
          // A comma after "(x: T" continues a parameter list, which makes sense only if the
          // checked expression is a bare name. parseLambda then reads the remaining parameters.
          if (tk4.is(Token::TComma) && isKind(e.get(), ExprKind::EIdent)) {
            Argument a = arg(e->def.name);
            a.hasT = true;
            a.t = t;
            return parseLambda({a}, pmin(e.get()));
          }
          return unexpected(tk4);
        }
        case Token::TComma:
          if (isKind(e.get(), ExprKind::EIdent)) return parseLambda({arg(e->def.name)}, pmin(e.get()));
          return unexpected(tk3);
        default: return unexpected(tk3);
      }
    }
    case Token::TBrOpen: {
      Token tk2 = token();
      // "{}" is an empty object, not an empty block.
      if (tk2.is(Token::TBrClose)) return parseExprNext(mk(def(ExprKind::EObject), p1));
      // Two tokens separate an object from a block: a key followed by ":" means an object. A
      // string counts as a key only with allowJSON.
      bool keyed = tk2.is(Token::TId) || (tk2.is(Token::TConst) && tk2.c.kind == Const::CString && allowJSON);
      if (keyed) {
        Token tk3 = token();
        // The push-back is a stack, so the later token goes in first and tk2 comes out first
        // again.
        push(tk3);
        push(tk2);
        if (tk3.is(Token::TDoubleDot)) return parseExprNext(parseObject(p1));
      } else {
        push(tk2);
      }
      ExprDef block(ExprKind::EBlock);
      while (true) {
        parseFullExpr(block.list);
        Token t = token();
        // Without the end-of-input test, an unclosed block would never leave this loop once errors
        // are resumed.
        if (t.is(Token::TBrClose) || (resumeErrors && t.is(Token::TEof))) break;
        push(t);
      }
      // A block is not passed to parseExprNext, so in "{ a; } -b" the "-" is left for whoever
      // reads the next expression.
      return mk(std::move(block), p1);
    }
    case Token::TOp: {
      if (tk.s == "-") {
        int32_t s = tokenMin;
        // The operand is read as a whole expression, so "-a + b" arrives here as the sum; makeUnop
        // then moves the sign onto "a". Literals are folded into negative constants instead.
        rt::Ref<Expr> e = parseExpr();
        if (!e) return makeUnop("-", nullptr);
        if (e->is(ExprKind::EConst) && e->def.constant.kind == Const::CInt) {
          ExprDef d(ExprKind::EConst);
          // Negating through uint32_t wraps instead of overflowing: 0x80000000 is read as
          // -2147483648 and its negation is that same value, where a signed negation would be
          // undefined.
          d.constant = Const::ofInt(int32_t(0u - uint32_t(e->def.constant.i)));
          return mk(std::move(d), s, pmax(e.get()));
        }
        if (e->is(ExprKind::EConst) && e->def.constant.kind == Const::CFloat) {
          ExprDef d(ExprKind::EConst);
          d.constant = Const::ofFloat(-e->def.constant.f);
          return mk(std::move(d), s, pmax(e.get()));
        }
        return makeUnop("-", e);
      }
      // A negative priority marks an operator that can stand in front of its operand. Other
      // operators need a left side and are rejected here.
      if (priority(tk.s) < 0) return makeUnop(tk.s, parseExpr());
      return unexpected(tk);
    }
    case Token::TBkOpen: {
      std::vector<rt::Ref<Expr>> a;
      Token tk2 = token();
      while (!tk2.is(Token::TBkClose) && !(resumeErrors && tk2.is(Token::TEof))) {
        push(tk2);
        a.push_back(parseExpr());
        tk2 = token();
        // The comma is consumed before the loop tests for "]", so a trailing comma as in "[1, 2,]"
        // adds no element.
        if (tk2.is(Token::TComma)) tk2 = token();
      }
      // A single loop inside the brackets is a comprehension. "[for (i in a) i * 2]" becomes a
      // block that declares __a_0 as an empty array, runs the loop with __a_0.push(i * 2) as its
      // body, and ends with __a_0 as the value.
      if (a.size() == 1 && a[0] &&
          (a[0]->is(ExprKind::EFor) || a[0]->is(ExprKind::EWhile) || a[0]->is(ExprKind::EDoWhile))) {
        // The counter gives each comprehension its own variable, so a nested one does not
        // overwrite the array of the outer one.
        std::string tmp = "__a_" + std::to_string(uid++);
        ExprDef v(ExprKind::EVar);
        v.name = tmp;
        v.a = mk(def(ExprKind::EArrayDecl), p1);
        ExprDef id(ExprKind::EIdent);
        id.name = tmp;
        ExprDef block(ExprKind::EBlock);
        block.list.push_back(mk(std::move(v), p1));
        block.list.push_back(mapCompr(tmp, a[0]));
        block.list.push_back(mk(std::move(id), p1));
        return parseExprNext(mk(std::move(block), p1));
      }
      ExprDef d(ExprKind::EArrayDecl);
      d.list = std::move(a);
      return parseExprNext(mk(std::move(d), p1));
    }
    default: return unexpected(tk);
  }
}

// Extends e1 with whatever follows it. The first token that does not belong to the expression is
// pushed back for the caller, so calling this on a finished expression is harmless to the token
// stream. e1 may be null; pmin() and isKind() are used on it for that reason.
rt::Ref<Expr> Parser::parseExprNext(rt::Ref<Expr> e1) {
  // Fields, calls, indexes and postfix "++" are read in a loop, not by
  // recursion: each makes the tree one level deeper, which counts against
  // the nesting limit while the chain is read, however long it is. What
  // follows the chain (an operator and its right side) counts as before.
  Chain chain(*this);
  Token tk = token();
  for (;; tk = token()) {
    // Each link starts where the chain starts, so in "a.b(c)" the field and the call both begin at
    // "a".
    int32_t p = pmin(e1.get());
    if (tk.is(Token::TDot)) {
      std::optional<std::string> name = getIdent();
      ExprDef d(ExprKind::EField);
      d.a = e1;
      d.name = name.value_or(std::string());
      e1 = mk(std::move(d), p);
    } else if (tk.is(Token::TPOpen)) {
      ExprDef d(ExprKind::ECall);
      d.a = e1;
      d.list = parseExprList(Token::TPClose);
      e1 = mk(std::move(d), p);
    } else if (tk.is(Token::TBkOpen)) {
      rt::Ref<Expr> e2 = parseExpr();
      ensure(Token::TBkClose);
      ExprDef d(ExprKind::EArray);
      d.a = e1;
      d.b = e2;
      // Priority -1 is the mark of an operator that may also follow its operand; other negative
      // priorities are prefix only.
      e1 = mk(std::move(d), p);
    } else if (tk.is(Token::TOp) && priority(tk.s) == -1 && !isBlock(e1.get()) &&
               !isKind(e1.get(), ExprKind::EParent)) {
      e1 = mk(unop(tk.s, false, e1), p);
    } else {
      break;
    }
    chain.step();
  }
  chain.release();
  switch (tk.kind) {
    case Token::TOp: {
      if (tk.s == "->") {
        // One parameter can be written "x ->", "(x) ->" or "(x: T) ->". The first two are reduced
        // to the bare name by stepping through EParent, and the third arrives as an ECheckType
        // around the name.
        const Expr* inner = e1.get();
        if (isKind(inner, ExprKind::EParent)) inner = inner->def.a.get();
        if (isKind(inner, ExprKind::EIdent) ||
            (isKind(e1.get(), ExprKind::ECheckType) && isKind(e1->def.a.get(), ExprKind::EIdent))) {
          Argument a;
          if (isKind(inner, ExprKind::EIdent)) {
            a = arg(inner->def.name);
          } else {
            a = arg(e1->def.a->def.name);
            a.hasT = true;
            a.t = e1->def.type;
          }
          rt::Ref<Expr> eret = parseExpr();
          ExprDef r(ExprKind::EReturn);
          r.a = eret;
          return mk(arrow({a}, mk(std::move(r), pmin(eret.get()))), pmin(e1.get()));
        }
        unexpected(tk);
        return makeBinop(tk.s, e1, parseExpr());
      }
      if (priority(tk.s) == -1) {
        // After a block or a bracket, "++" starts the next expression.
        push(tk);
        return e1;
      }
      // The right side is everything that remains, so for "a * b + c" it is the sum "b + c";
      // makeBinop restores the grouping.
      return makeBinop(tk.s, e1, parseExpr());
    }
    case Token::TQuestion: {
      // The middle part ends at ":", because parseExprNext pushes back a token it does not know.
      // The last part takes the rest, so "a ? b : c ? d : e" nests to the right.
      rt::Ref<Expr> e2 = parseExpr();
      ensure(Token::TDoubleDot);
      rt::Ref<Expr> e3 = parseExpr();
      int32_t p = pmin(e1.get()), q = pmax(e3.get());
      return mk(ternary(e1, e2, e3), p, q);
    }
    case Token::TQDot: {
      Token tk2 = token();
      if (tk2.is(Token::TId)) {
        ExprDef d(ExprKind::ESafeNavigator);
        d.a = e1;
        d.name = tk2.s;
        return mk(std::move(d), pmin(e1.get()));
      }
      return unexpected(tk2);
    }
    case Token::TQDouble:
    case Token::TQDoubleAssign: {
      rt::Ref<Expr> e2 = parseExpr();
      ExprDef d(ExprKind::ECoalesce);
      d.a = e1;
      d.b = e2;
      d.flag = tk.is(Token::TQDoubleAssign);
      return mk(std::move(d), pmin(e1.get()));
    }
    default: push(tk); return e1;
  }
}

// Expects the opening token to be consumed already and consumes the closing one itself. An empty
// list is fine, but after a comma another expression is required, unlike in an array literal.
std::vector<rt::Ref<Expr>> Parser::parseExprList(Token::Kind etk) {
  std::vector<rt::Ref<Expr>> list;
  Token tk = token();
  if (tk.kind == etk) return list;
  push(tk);
  while (true) {
    list.push_back(parseExpr());
    tk = token();
    if (tk.is(Token::TComma)) continue;
    if (tk.kind != etk) unexpected(tk);
    break;
  }
  return list;
}

// Joins e1 with an already parsed right side. A lower priority number binds tighter. For "a * b +
// c" the call has op "*" and e = "b + c"; if "*" has a lower number than "+", the result is "(a *
// b) + c". The recursion carries e1 down the left edge of e until it meets an operator that binds
// tighter or a node of another kind. New nodes are built; e is not modified.
rt::Ref<Expr> Parser::makeBinop(const std::string& op, rt::Ref<Expr> e1, rt::Ref<Expr> e) {
  if (!e) {
    int32_t p = pmin(e1.get()), q = pmax(e1.get());
    return mk(binop(op, e1, nullptr), p, q);
  }
  if (e->is(ExprKind::EBinop)) {
    const ExprDef& d = e->def;
    // Equality also rotates, which makes "a - b - c" come out as "(a - b) - c". Right-associative
    // operators are exempt, so "a = b = c" stays "a = (b = c)".
    if (priority(op) <= priority(d.name) && !rightAssoc(op)) {
      int32_t p = pmin(e1.get()), q = pmax(d.b.get());
      return mk(binop(d.name, makeBinop(op, e1, d.a), d.b), p, q);
    }
    int32_t p = pmin(e1.get()), q = pmax(e.get());
    return mk(binop(op, e1, e), p, q);
  }
  if (e->is(ExprKind::ETernary)) {
    int32_t p = pmin(e1.get()), q = pmax(e.get());
    // An operator such as "+" belongs to the condition: "a + b ? c : d" is "(a + b) ? c : d". A
    // right-associative one such as "=" takes the whole ternary as its value.
    if (rightAssoc(op)) return mk(binop(op, e1, e), p, q);
    const ExprDef& d = e->def;
    return mk(ternary(makeBinop(op, e1, d.a), d.b, d.c), p, q);
  }
  int32_t p = pmin(e1.get()), q = pmax(e.get());
  return mk(binop(op, e1, e), p, q);
}

// Moves a prefix operator to the leftmost operand, because its operand was parsed as a whole
// expression: "!a && b" becomes "(!a) && b", and "!a ? b : c" negates only the condition.
// Parentheses stop the descent. A null operand gives null.
rt::Ref<Expr> Parser::makeUnop(const std::string& op, rt::Ref<Expr> e) {
  if (!e) return nullptr;
  const ExprDef& d = e->def;
  if (e->is(ExprKind::EBinop)) {
    int32_t p = pmin(d.a.get()), q = pmax(d.b.get());
    return mk(binop(d.name, makeUnop(op, d.a), d.b), p, q);
  }
  if (e->is(ExprKind::ETernary)) {
    int32_t p = pmin(d.a.get()), q = pmax(d.c.get());
    return mk(ternary(makeUnop(op, d.a), d.b, d.c), p, q);
  }
  int32_t p = pmin(e.get()), q = pmax(e.get());
  return mk(unop(op, true, e), p, q);
}

}  // namespace tidescriptBase

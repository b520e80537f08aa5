/*
 * Turns script text into a tree of expression values by recursive descent and exposes the parser
 * to scripts through reflection. Statements go through parseFullExpr to parseExpr, which reads one
 * operand or keyword form, and parseExprNext then extends it with calls, fields, operators and
 * ternaries. The right side of an operator is parsed greedily first, and makeBinop and makeUnop
 * rotate the result into priority order afterwards. The methods share the input, the pushed-back
 * tokens and the nesting depth, so unused lookahead must be pushed back before another method
 * reads on. parseString sets this state up before the first token is read.
 */
#include "tidescript/Parser.h"

#include "runtime/Array.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"
#include "runtime/Record.h"
#include "tidescript/Nesting.h"

namespace tidescript {

using rt::Value;
using T = TokenK;
using E = ExprK;

namespace {
Value str(const std::string& s) { return Value(s); }
}  // namespace

Parser::Parser() : preprocesorValues(rt::make<rt::StringMap>()) {
  const std::vector<std::vector<const char*>> levels = {
      {"%"}, {"*", "/"}, {"+", "-"}, {"<<", ">>", ">>>"}, {"|", "&", "^"}, {"==", "!=", ">", "<", ">=", "<="},
      {"..."}, {"&&"}, {"||"},
      {"=", "+=", "-=", "*=", "/=", "%=", "<<=", ">>=", ">>>=", "|=", "&=", "^=", "=>"}, {"->"}};
  // The row index becomes the priority, and a lower number binds tighter: "%" gets 0, "*" gets 1,
  // "+" gets 2 and "->" gets 10. Operators in one row share a priority.
  for (size_t i = 0; i < levels.size(); ++i)
    for (const char* o : levels[i]) opPriority[o] = int32_t(i);
  // Row 9 is the assignment row. The index is tied to the table above, so a row inserted before it
  // has to move this number too.
  for (const char* o : levels[9]) opRightAssoc[o] = true;
  // Negative priorities mark prefix operators for parseExpr, and -1 also lets parseExprNext accept
  // the operator as a postfix. "-" keeps its binary priority of 2, which is why parseExpr tests
  // for it by name.
  opPriority["!"] = -2;
  opPriority["++"] = -1;
  opPriority["--"] = -1;
  opPriority["~"] = -2;
}

// A single statement is returned as itself; several, or none for empty text, come back wrapped in
// an EBlock.
Value Parser::parseString(const std::string& text, const std::string& origin) {
  initParser(origin);
  input = text;
  readPos = 0;
  std::vector<Value> a;
  for (;;) {
    Token t = token();
    if (t.is(T::TEof)) break;
    // The token was read only to test for the end of input, so it goes back for parseFullExpr to
    // start from.
    push(t);
    parseFullExpr(a);
  }
  if (a.size() == 1) return a[0];
  return mkExpr(E::EBlock, {listOf(std::move(a))});
}

// Appends one statement, or several for a declaration list: `var a = 1, b = 2;` adds two EVar
// nodes. The terminator is consumed here, and the end of input counts as one.
void Parser::parseFullExpr(std::vector<Value>& exprs) {
  Value e = parseExpr();
  exprs.push_back(e);
  Token t = token();
  while (t.is(T::TComma) && isExpr(e, E::EVar)) {
    e = parseVarRest(getIdent());
    exprs.push_back(e);
    t = token();
  }
  // A missing semicolon is accepted only after something that ends in a block. In `if (a) { b; }
  // c;` the token `c` is pushed back to start the next statement, while `{ b }` is an error
  // because `b` is no block.
  if (!t.is(T::TSemicolon) && !t.is(T::TEof)) {
    if (isBlock(e)) push(t);
    else unexpected(t);
  }
}

// Tells whether the source of an expression ends in a block, by following whichever child was
// written last. parseFullExpr uses it to waive the semicolon, and parseExprNext to refuse a
// postfix operator.
bool Parser::isBlock(const Value& e) {
  const rt::EnumValue* n = exprNode(e);
  if (!n) return false;
  const auto& p = n->params;
  switch (E(n->index)) {
    case E::EBlock: case E::EObject: case E::ESwitch: return true;
    case E::EVar:
      if (!p[2].isNull()) return isBlock(p[2]);
      return isType(p[1], CTypeK::CTAnon);
    // The else branch, when there is one, is the last thing written and decides alone.
    case E::EIf: return p[2].isNull() ? isBlock(p[1]) : isBlock(p[2]);
    case E::EWhile: case E::EDoWhile: return isBlock(p[1]);
    case E::EFor: return isBlock(p[2]);
    case E::EFunction: return isBlock(p[1]);
    case E::EReturn: return !p[0].isNull() && isBlock(p[0]);
    case E::ETry: return isBlock(p[3]);
    case E::EBinop: return isBlock(p[2]);
    // The flag in p[1] is true for a prefix operator. A postfix one ends in the operator itself,
    // so it cannot end in a block.
    case E::EUnop: return !p[1].asBool() && isBlock(p[2]);
    case E::EMeta: return isBlock(p[2]);
    default: return false;
  }
}

Value Parser::getIdent() {
  Token t = token();
  if (t.is(T::TId)) return t.a;
  return unexpected(t);
}

// Checks the token's kind only; ensureToken compares against a whole token, as needed to require a
// particular word such as `in`.
void Parser::ensure(TokenK k) {
  Token t = token();
  if (!t.is(k)) unexpected(t);
}

void Parser::ensureToken(const Token& want) {
  Token t = token();
  if (!(t == want)) unexpected(t);
}

// Consumes the next token only on a match; otherwise the token is put back and the caller can try
// something else.
bool Parser::maybe(const Token& want) {
  Token t = token();
  if (t == want) return true;
  push(t);
  return false;
}

// Reports the token through error(). If that call returns, the result is a null value, so callers
// may go on with a null operand.
Value Parser::unexpected(const Token& t) {
  error(mkError(ErrorK::EUnexpected, Value(tokenString(t))));
  return Value();
}

// Reads one operand or prefix form and usually hands it to parseExprNext for what follows. Forms
// whose body came from a nested parseExpr, such as lambdas, return directly, since that call has
// already read the rest.
Value Parser::parseExpr() {
  NestGuard guard(nesting_, stackLimit_);
  Token t = token();
  switch (t.k) {
    case T::TId: {
      // A null result means the word is no keyword, so it becomes a plain identifier.
      Value e = parseStructure(t.a.asString());
      if (e.isNull()) e = mkExpr(E::EIdent, {t.a});
      // A keyword's own result goes on like any other expression.
      return parseExprNext(e);
    }
    case T::TConst: return parseExprNext(mkExpr(E::EConst, {t.a}));
    case T::TPOpen: {
      // An opening parenthesis can start `() -> e`, `(e)`, `(e : T)` or a lambda with several
      // arguments. The choice falls on the token after the first expression, so a lambda's first
      // argument is parsed as an ordinary identifier and then converted into an argument record. A
      // one-argument lambda like `(x) -> e` is left to parseExprNext, which sees the arrow.
      Token t2 = token();
      if (t2.is(T::TPClose)) {
        ensureToken(op("->"));
        Value body = parseExpr();
        // The body is wrapped in EReturn so that the lambda's expression becomes its result.
        return mkExpr(E::EFunction, {listOf({}), mkExpr(E::EReturn, {body}), Value(), Value()});
      }
      push(t2);
      Value e = parseExpr();
      Token t3 = token();
      if (t3.is(T::TPClose)) return parseExprNext(mkExpr(E::EParent, {e}));
      if (t3.is(T::TDoubleDot)) {
        Value ty = parseType();
        Token t4 = token();
        if (t4.is(T::TPClose)) return parseExprNext(mkExpr(E::ECheckType, {e, ty}));
        if (t4.is(T::TComma) && isExpr(e, E::EIdent))
          return parseLambda({rt::record({{"name", arg(e, 0)}, {"t", ty}, {"opt", Value(false)}, {"value", Value()}})});
        return unexpected(t4);
      }
      if (t3.is(T::TComma) && isExpr(e, E::EIdent))
        return parseLambda({rt::record({{"name", arg(e, 0)}, {"t", Value()}, {"opt", Value(false)}, {"value", Value()}})});
      return unexpected(t3);
    }
    case T::TBrOpen: {
      Token t1 = token();
      // Empty braces are an object with no fields, not an empty block.
      if (t1.is(T::TBrClose)) return parseExprNext(mkExpr(E::EObject, {listOf({})}));
      bool key = t1.is(T::TId) ||
                 (t1.is(T::TConst) && allowJSON && t1.a.asEnum()->index == int32_t(ConstK::CString));
      if (key) {
        // Two tokens of lookahead separate `{ x : 1 }`, an object, from `{ x; }`, a block. The
        // second token is pushed back before the first so that they are read again in source
        // order.
        Token t2 = token();
        push(t2);
        push(t1);
        if (t2.is(T::TDoubleDot)) return parseExprNext(parseObject());
      } else {
        push(t1);
      }
      std::vector<Value> a;
      for (;;) {
        parseFullExpr(a);
        Token n = token();
        // With resumeErrors set, the end of input closes an unfinished block; otherwise
        // parseFullExpr meets it and reports it.
        if (n.is(T::TBrClose) || (resumeErrors && n.is(T::TEof))) break;
        push(n);
      }
      // The block is returned without parseExprNext, so a parenthesis or bracket after the closing
      // brace starts something new instead of becoming a call or an index on the block.
      return mkExpr(E::EBlock, {listOf(std::move(a))});
    }
    case T::TOp: {
      const std::string& o = t.a.asString();
      if (o == "-") {
        Value e = parseExpr();
        // Folds a minus into the number when the whole operand is one constant, so `-5` is the
        // constant -5. In `-5 + x` the operand is a binary node, and makeUnop places the minus on
        // the 5 instead.
        if (isExpr(e, E::EConst)) {
          const Value& c = arg(e, 0);
          int32_t ck = c.asEnum()->index;
          // The negation is done on unsigned values because negating the smallest int32_t would
          // overflow as signed arithmetic; here it wraps back to itself.
          if (ck == int32_t(ConstK::CInt))
            return mkExpr(E::EConst, {mkConst(ConstK::CInt, Value(int32_t(0u - uint32_t(arg(c, 0).asInt()))))});
          if (ck == int32_t(ConstK::CFloat)) return mkExpr(E::EConst, {mkConst(ConstK::CFloat, Value(-arg(c, 0).asFloat()))});
        }
        return makeUnop("-", e);
      }
      auto p = opPriority.find(o);
      if (p != opPriority.end() && p->second < 0) return makeUnop(o, parseExpr());
      return unexpected(t);
    }
    case T::TBkOpen: {
      std::vector<Value> a;
      Token n = token();
      while (!n.is(T::TBkClose) && !(resumeErrors && n.is(T::TEof))) {
        push(n);
        a.push_back(parseExpr());
        n = token();
        // Reading past the comma before the loop test lets a trailing comma through: `[1, 2,]` has
        // two elements.
        if (n.is(T::TComma)) n = token();
      }
      // A lone loop inside the brackets is a comprehension. With uid at 0, `[for (x in xs) x]`
      // becomes `{ var __a_0 = []; for (x in xs) __a_0.push(x); __a_0; }`, whose last expression
      // yields the array. Advancing uid gives nested comprehensions separate arrays.
      if (a.size() == 1 && (isExpr(a[0], E::EFor) || isExpr(a[0], E::EWhile) || isExpr(a[0], E::EDoWhile))) {
        std::string tmp = "__a_" + std::to_string(uid++);
        Value block = mkExpr(E::EBlock, {listOf({mkExpr(E::EVar, {str(tmp), Value(), mkExpr(E::EArrayDecl, {listOf({})})}),
                                                 mapCompr(tmp, a[0]), mkExpr(E::EIdent, {str(tmp)})})});
        return parseExprNext(block);
      }
      return parseExprNext(mkExpr(E::EArrayDecl, {listOf(std::move(a))}));
    }
    case T::TMeta:
      if (allowMetadata) {
        Value args = parseMetaArgs();
        return mkExpr(E::EMeta, {t.a, args, parseExpr()});
      }
      return unexpected(t);
    default: return unexpected(t);
  }
}

// Continues a lambda whose first argument and following comma are already consumed; `args` arrives
// holding that argument. Reads the remaining names with their optional types, then the closing
// parenthesis, the arrow and the body.
Value Parser::parseLambda(std::vector<Value> args) {
  for (;;) {
    Value name = getIdent();
    Value t;
    if (maybe(tok(T::TDoubleDot))) t = parseType();
    args.push_back(rt::record({{"name", name}, {"t", t}, {"opt", Value(false)}, {"value", Value()}}));
    Token n = token();
    if (n.is(T::TComma)) continue;
    if (!n.is(T::TPClose)) unexpected(n);
    break;
  }
  ensureToken(op("->"));
  Value body = parseExpr();
  return mkExpr(E::EFunction, {listOf(std::move(args)), mkExpr(E::EReturn, {body}), Value(), Value()});
}

Value Parser::parseExprNext(Value e1) {
  // A chain of fields, calls, indices and postfix operators is read in a
  // loop, each link counted against the nesting bound as a bracket is: the
  // tree it builds, and everything that walks it later, stays as shallow as
  // the bound. What follows an operator is parsed at the chain's own depth.
  const int32_t outer = nesting_;
  // The destructor puts the depth back on a return as well as on an exception, so links counted
  // here do not use up the bound for later expressions.
  struct Restore {
    int32_t& n;
    int32_t v;
    ~Restore() { n = v; }
  } restore{nesting_, outer};
  for (;;) {
    Token t = token();
    switch (t.k) {
      case T::TOp: {
        const std::string& o = t.a.asString();
        if (o == "->") {
          Value name;
          Value ty;
          // The left side of an arrow was parsed as an expression, so the argument is recovered
          // from one of three shapes: `x`, `(x)` or `(x : T)`. Only the last supplies a type.
          if (isExpr(e1, E::EIdent)) name = arg(e1, 0);
          else if (isExpr(e1, E::EParent) && isExpr(arg(e1, 0), E::EIdent)) name = arg(arg(e1, 0), 0);
          else if (isExpr(e1, E::ECheckType) && isExpr(arg(e1, 0), E::EIdent)) {
            name = arg(arg(e1, 0), 0);
            ty = arg(e1, 1);
          }
          if (!name.isNull()) {
            nesting_ = outer;
            Value a = rt::record({{"name", name}, {"t", ty}, {"opt", Value(false)}, {"value", Value()}});
            return mkExpr(E::EFunction, {listOf({a}), mkExpr(E::EReturn, {parseExpr()}), Value(), Value()});
          }
          unexpected(t);
        }
        auto p = opPriority.find(o);
        if (p != opPriority.end() && p->second == -1) {
          // After a block or a closing parenthesis, `++` or `--` belongs to what follows. In
          // `while (x) ++i;` the condition is an EParent node, and taking `++` as its postfix
          // would swallow the start of the loop body.
          if (isBlock(e1) || isExpr(e1, E::EParent)) {
            push(t);
            return e1;
          }
          e1 = mkExpr(E::EUnop, {t.a, Value(false), e1});
          break;
        }
        nesting_ = outer;
        // parseExpr reads everything to the right, including weaker operators; makeBinop then
        // sorts out the grouping.
        return makeBinop(o, e1, parseExpr());
      }
      case T::TDot: e1 = mkExpr(E::EField, {e1, getIdent()}); break;
      case T::TPOpen: e1 = mkExpr(E::ECall, {e1, listOf(parseExprList(T::TPClose))}); break;
      case T::TBkOpen: {
        Value index = parseExpr();
        ensure(T::TBkClose);
        e1 = mkExpr(E::EArray, {e1, index});
        break;
      }
      case T::TQuestion: {
        nesting_ = outer;
        Value e2 = parseExpr();
        ensure(T::TDoubleDot);
        Value e3 = parseExpr();
        return mkExpr(E::ETernary, {e1, e2, e3});
      }
      default: push(t); return e1;
    }
    // Reached only when a link was added and the loop goes on, so `a.b.c` counts two. The loop
    // does not recurse, so NestGuard alone would not notice a long chain.
    if (++nesting_ >= NestGuard::kMaxNesting || tidescriptBase::StackGuard::below(stackLimit_))
      raiseError(ErrorK::ECustom, rt::Value("Stack overflow"));
  }
}

// Joins e1 to an already parsed right side. For `a * b + c`, e is `b + c`; 1 <= 2, so the sum
// moves to the top and the call recurses to build `(a * b) + c`. Equal priorities rotate too,
// making `a - b - c` into `(a - b) - c`. In `a + b * c`, 2 <= 1 fails and the product stays on the
// right.
Value Parser::makeBinop(const std::string& op, Value e1, Value e) {
  if (e.isNull() && resumeErrors) return mkExpr(E::EBinop, {str(op), e1, Value()});
  auto prio = [&](const std::string& o) {
    auto p = opPriority.find(o);
    // An operator missing from the table gets priority 0, as tight as "%".
    return p == opPriority.end() ? 0 : p->second;
  };
  // Membership in the table decides, not the stored bool. Right-associative operators skip the
  // rotation, so `a = b = c` stays `a = (b = c)`.
  bool right = opRightAssoc.count(op) != 0;
  if (isExpr(e, E::EBinop)) {
    const std::string op2 = arg(e, 0).toString();
    if (prio(op) <= prio(op2) && !right)
      return mkExpr(E::EBinop, {arg(e, 0), makeBinop(op, e1, arg(e, 1)), arg(e, 2)});
  }
  // A ternary binds weaker than left-associative operators: `x == y ? 1 : 2` arrives as `x` and `y
  // ? 1 : 2`, and the comparison moves into the condition. An assignment instead keeps the whole
  // ternary as its value.
  if (isExpr(e, E::ETernary)) {
    if (right) return mkExpr(E::EBinop, {str(op), e1, e});
    return mkExpr(E::ETernary, {makeBinop(op, e1, arg(e, 0)), arg(e, 1), arg(e, 2)});
  }
  return mkExpr(E::EBinop, {str(op), e1, e});
}

// Pushes a prefix operator down to the leftmost operand, because its operand was parsed greedily:
// `!a && b` arrives as `a && b` and becomes `(!a) && b`. A null operand gives null.
Value Parser::makeUnop(const std::string& op, Value e) {
  if (e.isNull()) return Value();
  if (isExpr(e, E::EBinop)) return mkExpr(E::EBinop, {arg(e, 0), makeUnop(op, arg(e, 1)), arg(e, 2)});
  if (isExpr(e, E::ETernary)) return mkExpr(E::ETernary, {makeUnop(op, arg(e, 0)), arg(e, 1), arg(e, 2)});
  return mkExpr(E::EUnop, {str(op), Value(true), e});
}

// Reads what follows a variable's name. The name is passed in because both `var` and the comma
// loop in parseFullExpr lead here. An absent type or initial value stays null.
Value Parser::parseVarRest(const Value& name) {
  Value type;
  Value init;
  Token t = token();
  if (t.is(T::TDoubleDot) && allowTypes) {
    type = parseType();
    t = token();
  }
  if (t.isOp("=")) init = parseExpr();
  else push(t);
  return mkExpr(E::EVar, {name, type, init});
}

// Parses the form a keyword introduces, the keyword itself being consumed already. Null means the
// word is not a keyword.
Value Parser::parseStructure(const std::string& id) {
  if (id == "if") {
    ensure(T::TPOpen);
    Value cond = parseExpr();
    ensure(T::TPClose);
    Value e1 = parseExpr();
    Value e2;
    bool semic = false;
    Token t = token();
    // The semicolon in `if (a) b; else c;` belongs to the first branch, so it is skipped while
    // looking for `else`.
    if (t.is(T::TSemicolon)) {
      semic = true;
      t = token();
    }
    if (t.isId("else")) {
      e2 = parseExpr();
    } else {
      // Without an `else`, both lookahead tokens go back, the semicolon last so that it is read
      // first and ends the statement.
      push(t);
      if (semic) push(tok(T::TSemicolon));
    }
    return mkExpr(E::EIf, {cond, e1, e2});
  }
  if (id == "var") return parseVarRest(getIdent());
  if (id == "while") {
    Value econd = parseExpr();
    Value e = parseExpr();
    return mkExpr(E::EWhile, {econd, e});
  }
  if (id == "do") {
    Value e = parseExpr();
    Token t = token();
    if (!t.isId("while")) unexpected(t);
    Value econd = parseExpr();
    return mkExpr(E::EDoWhile, {econd, e});
  }
  if (id == "for") {
    ensure(T::TPOpen);
    Value vname = getIdent();
    ensureToken(Parser::id("in"));
    Value eit = parseExpr();
    ensure(T::TPClose);
    Value e = parseExpr();
    return mkExpr(E::EFor, {vname, eit, e});
  }
  if (id == "break") return mkExpr(E::EBreak, {});
  if (id == "continue") return mkExpr(E::EContinue, {});
  if (id == "else") return unexpected(Parser::id("else"));
  if (id == "inline" || id == "function") {
    // `inline` is accepted only before `function` and leaves no trace in the resulting node.
    if (id == "inline" && !maybe(Parser::id("function"))) return unexpected(Parser::id("inline"));
    Token t = token();
    Value name;
    if (t.is(T::TId)) name = t.a;
    else push(t);
    Value inf = parseFunctionDecl();
    return mkExpr(E::EFunction, {inf.get("args"), inf.get("body"), name, inf.get("ret")});
  }
  if (id == "return") {
    Token t = token();
    push(t);
    // Only a semicolon makes a return without a value; before anything else an expression is
    // expected.
    Value e = t.is(T::TSemicolon) ? Value() : parseExpr();
    return mkExpr(E::EReturn, {e});
  }
  if (id == "new") {
    // Collects a dotted path up to the argument list, so `new a.b.C(1)` gives the single string
    // "a.b.C". The parentheses are required even with no arguments.
    std::string path = getIdent().toString();
    for (;;) {
      Token t = token();
      if (t.is(T::TDot)) {
        path += "." + getIdent().toString();
      } else if (t.is(T::TPOpen)) {
        break;
      } else {
        unexpected(t);
        break;
      }
    }
    return mkExpr(E::ENew, {str(path), listOf(parseExprList(T::TPClose))});
  }
  if (id == "throw") return mkExpr(E::EThrow, {parseExpr()});
  if (id == "try") {
    Value e = parseExpr();
    ensureToken(Parser::id("catch"));
    ensure(T::TPOpen);
    Value vname = getIdent();
    ensure(T::TDoubleDot);
    Value t;
    // With types disabled, the catch must still name `Dynamic`, and the node's type stays null.
    if (allowTypes) t = parseType();
    else ensureToken(Parser::id("Dynamic"));
    ensure(T::TPClose);
    Value ec = parseExpr();
    return mkExpr(E::ETry, {e, vname, t, ec});
  }
  if (id == "switch") return parseSwitch();
  return Value();
}

// Collects statements until the next `case`, `default` or closing brace, which is pushed back for
// parseSwitch. With no statements the body is an empty block, so in `case 1: case 2: f();` the
// first case does not get `f()`; sharing a body takes `case 1, 2:`.
Value Parser::parseCaseBody(std::vector<Value>& stmts) {
  for (;;) {
    Token t = token();
    push(t);
    if (t.isId("case") || t.isId("default") || t.is(T::TBrClose) || (resumeErrors && t.is(T::TEof))) break;
    if (t.is(T::TEof)) {
      unexpected(t);
      break;
    }
    parseFullExpr(stmts);
  }
  if (stmts.size() == 1) return stmts[0];
  return mkExpr(E::EBlock, {listOf(std::move(stmts))});
}

Value Parser::parseSwitch() {
  Value e = parseExpr();
  Value def;
  bool hasDef = false;
  std::vector<Value> cases;
  ensure(T::TBrOpen);
  for (;;) {
    Token t = token();
    if (t.isId("case")) {
      std::vector<Value> values;
      for (;;) {
        values.push_back(parseExpr());
        Token n = token();
        if (n.is(T::TComma)) continue;
        if (!n.is(T::TDoubleDot)) unexpected(n);
        break;
      }
      std::vector<Value> stmts;
      Value body = parseCaseBody(stmts);
      cases.push_back(rt::record({{"values", listOf(std::move(values))}, {"expr", body}}));
    } else if (t.isId("default")) {
      // `default` may stand anywhere among the cases, but only once.
      if (hasDef) unexpected(t);
      ensure(T::TDoubleDot);
      std::vector<Value> stmts;
      def = parseCaseBody(stmts);
      hasDef = true;
    } else if (t.is(T::TBrClose)) {
      break;
    } else {
      unexpected(t);
      break;
    }
  }
  return mkExpr(E::ESwitch, {e, listOf(std::move(cases)), def});
}

// Expects the opening bracket to be consumed and reads through `close`. After a comma another
// expression must follow, so `f(1,)` is an error, unlike a trailing comma in an array.
std::vector<Value> Parser::parseExprList(TokenK close) {
  std::vector<Value> args;
  Token t = token();
  if (t.is(close)) return args;
  push(t);
  for (;;) {
    args.push_back(parseExpr());
    Token n = token();
    if (n.is(T::TComma)) continue;
    if (!n.is(close)) unexpected(n);
    break;
  }
  return args;
}

// Starts after the opening brace. String keys need allowJSON and lose their constant wrapper, so
// `"a"` and `a` give the same kind of name. A closing brace is tested at the top of the loop,
// which allows `{a: 1,}`.
Value Parser::parseObject() {
  std::vector<Value> fl;
  for (;;) {
    Token t = token();
    Value key;
    if (t.is(T::TId)) {
      key = t.a;
    } else if (t.is(T::TConst)) {
      if (!allowJSON || t.a.asEnum()->index != int32_t(ConstK::CString)) {
        unexpected(t);
        break;
      }
      key = arg(t.a, 0);
    } else if (t.is(T::TBrClose)) {
      break;
    } else {
      unexpected(t);
      break;
    }
    ensure(T::TDoubleDot);
    fl.push_back(rt::record({{"name", key}, {"e", parseExpr()}}));
    Token n = token();
    if (n.is(T::TBrClose)) break;
    if (n.is(T::TComma)) continue;
    unexpected(n);
    // Stops at the end of input, where the loop would otherwise keep asking for another field if
    // error() returned.
    if (n.is(T::TEof)) break;
  }
  return mkExpr(E::EObject, {listOf(std::move(fl))});
}

// Keeps two cases apart: null when no parenthesis follows the metadata name, and an empty list for
// `()`.
Value Parser::parseMetaArgs() {
  Token t = token();
  if (!t.is(T::TPOpen)) {
    push(t);
    return Value();
  }
  std::vector<Value> args;
  t = token();
  if (t.is(T::TPClose)) return listOf({});
  push(t);
  for (;;) {
    args.push_back(parseExpr());
    Token n = token();
    if (n.is(T::TComma)) continue;
    if (n.is(T::TPClose)) break;
    unexpected(n);
    if (n.is(T::TEof)) break;
  }
  return listOf(std::move(args));
}

// Rebuilds the loop nest of a comprehension and replaces its innermost body with a push onto
// `tmp`. It descends through loops, parentheses, one-statement blocks and an `if` without `else`:
// `for (x in xs) if (x > 1) x` pushes only inside the condition.
Value Parser::mapCompr(const std::string& tmp, const Value& e) {
  const rt::EnumValue* n = exprNode(e);
  if (!n) return Value();
  const auto& p = n->params;
  switch (E(n->index)) {
    case E::EFor: return mkExpr(E::EFor, {p[0], p[1], mapCompr(tmp, p[2])});
    case E::EWhile: return mkExpr(E::EWhile, {p[0], mapCompr(tmp, p[1])});
    case E::EDoWhile: return mkExpr(E::EDoWhile, {p[0], mapCompr(tmp, p[1])});
    case E::EIf:
      if (p[2].isNull()) return mkExpr(E::EIf, {p[0], mapCompr(tmp, p[1]), Value()});
      // An `if` with an `else` has a value either way, so it is pushed whole rather than treated
      // as a filter.
      break;
    case E::EBlock:
      if (p[0].length() == 1) return mkExpr(E::EBlock, {listOf({mapCompr(tmp, p[0].at(0))})});
      break;
    case E::EParent: return mkExpr(E::EParent, {mapCompr(tmp, p[0])});
    default: break;
  }
  return mkExpr(E::ECall, {mkExpr(E::EField, {mkExpr(E::EIdent, {str(tmp)}), str("push")}), listOf({e})});
}

}  // namespace tidescript

namespace tidescript {

namespace {
// Gives scripts a snapshot of the pushed-back tokens; changing the list does not affect the
// parser.
rt::Value tokensValue(const std::vector<Parser::Token>& ts) {
  std::vector<rt::Value> out;
  for (const auto& t : ts) out.push_back(t.toValue());
  return listOf(std::move(out));
}
// Builds a new map on each read, so a script that edits an operator table has to assign the map
// back for the parser to see it.
template <class V>
rt::Value tableValue(const std::unordered_map<std::string, V>& m) {
  auto out = rt::make<rt::StringMap>();
  for (const auto& [k, v] : m) out->set(rt::Value(k), rt::Value(v));
  return rt::Value(out);
}
// Replaces the table instead of merging into it: keys absent from the new map are lost, and a
// value that is not a map leaves the table empty.
template <class V>
void tableFrom(std::unordered_map<std::string, V>& m, const rt::Value& v) {
  m.clear();
  if (rt::Map* src = v.objectAs<rt::Map>())
    for (const auto& [k, x] : src->entries()) {
      if constexpr (std::is_same_v<V, bool>) m[k.toString()] = x.toBool();
      else m[k.toString()] = x.toInt();
    }
}
rt::Value flags(const std::vector<bool>& b) {
  std::vector<rt::Value> out(b.begin(), b.end());
  return listOf(std::move(out));
}
}  // namespace

// Binds the parser for scripts. The lambdas convert between script values and the C++ token types;
// `ensure` and `parseExprList` use only the kind of the token given. Unlike the operator tables,
// preprocesorValues is shared by reference, and assigning null installs an empty map so that the
// member stays usable.
RT_REFLECT(Parser, "tidescript.Parser") {
  using P = Parser;
  c.field("line", &P::line)
      .field("opChars", &P::opChars)
      .field("identChars", &P::identChars)
      .property("opPriority", [](P& p) { return tableValue(p.opPriority); }, [](P& p, rt::Value v) { tableFrom(p.opPriority, v); })
      .property("opRightAssoc", [](P& p) { return tableValue(p.opRightAssoc); },
                [](P& p, rt::Value v) { tableFrom(p.opRightAssoc, v); })
      .property("preprocesorValues", [](P& p) { return p.preprocesorValues; },
                [](P& p, rt::Ref<rt::StringMap> m) { p.preprocesorValues = m ? m : rt::make<rt::StringMap>(); })
      .field("allowJSON", &P::allowJSON)
      .field("allowTypes", &P::allowTypes)
      .field("allowMetadata", &P::allowMetadata)
      .field("resumeErrors", &P::resumeErrors)
      .field("input", &P::input)
      .field("readPos", &P::readPos)
      .field("char", &P::char_)
      .readonly("ops", [](P& p) { return flags(p.ops); })
      .readonly("idents", [](P& p) { return flags(p.idents); })
      .field("uid", &P::uid)
      .readonly("tokens", [](P& p) { return tokensValue(p.tokens); })
      .readonly("preprocStack", [](P& p) {
        std::vector<rt::Value> out;
        for (const auto& e : p.preprocStack) out.push_back(rt::record({{"r", rt::Value(e.r)}, {"taken", rt::Value(e.taken)}}));
        return listOf(std::move(out));
      })
      .method("parseString", [](P& p, std::string text, std::optional<std::string> origin) {
        return p.parseString(text, origin.value_or("tidescript"));
      })
      .method("parseModule", [](P& p, std::string text, std::optional<std::string> origin) {
        return p.parseModule(text, origin.value_or("tidescript"));
      })
      .method("initParser", [](P& p, std::optional<std::string> origin) { p.initParser(origin.value_or("")); })
      .method("token", [](P& p) { return p.token().toValue(); })
      .method("push", [](P& p, rt::Value t) { p.push(Parser::Token::fromValue(t)); })
      .method("readChar", &P::readChar)
      .method("tokenString", [](P&, rt::Value t) { return Parser::tokenString(Parser::Token::fromValue(t)); })
      .method("constString", [](P&, rt::Value c) { return Parser::constString(c); })
      .method("parseExpr", &P::parseExpr)
      .method("parseType", &P::parseType)
      .method("isBlock", [](P&, rt::Value e) { return Parser::isBlock(e); })
      .method("getIdent", &P::getIdent)
      .method("pmin", [](P&, rt::Value) { return 0; })
      .method("pmax", [](P&, rt::Value) { return 0; })
      .method("expr", [](P&, rt::Value e) { return e; })
      .method("makeBinop", [](P& p, std::string op, rt::Value a, rt::Value b) { return p.makeBinop(op, a, b); })
      .method("makeUnop", [](P& p, std::string op, rt::Value e) { return p.makeUnop(op, e); })
      .method("mapCompr", [](P& p, std::string tmp, rt::Value e) { return p.mapCompr(tmp, e); })
      .method("readString", &P::readString)
      .method("tokenComment", [](P& p, std::string op, int32_t c) { return p.tokenComment(op, c).toValue(); })
      .method("preprocess", [](P& p, std::string word) { return p.preprocess(word).toValue(); })
      .method("parsePreproCond", &P::parsePreproCond)
      .method("evalPreproCond", &P::evalPreproCond)
      .method("preprocValue", &P::preprocValue)
      .method("skipTokens", &P::skipTokens)
      .method("invalidChar", &P::invalidChar)
      // The two positions are taken and not used: the tree keeps none.
      .method("error", [](P& p, rt::Value err, rt::Value, rt::Value) { p.error(err); }, {rt::Value(), rt::Value()})
      .method("mk", [](P&, rt::Value e, rt::Value, rt::Value) { return e; }, {rt::Value(), rt::Value()})
      .method("parseFullExpr",
              [](P& p, rt::Ref<rt::Array> statements) {
                if (!statements) throw rt::Exception("parseFullExpr appends to a list of statements");
                // Parsing works on a copy, stored back only on success, so an exception leaves the
                // script's array as it was.
                std::vector<rt::Value> list = statements->items;
                p.parseFullExpr(list);
                statements->items = std::move(list);
              })
      .method("parseExprNext", &P::parseExprNext)
      .method("parseStructure", &P::parseStructure)
      .method("parseExprList",
              [](P& p, rt::Value close) { return listOf(p.parseExprList(Parser::Token::fromValue(close).k)); })
      .method("parseObject", [](P& p, rt::Value) { return p.parseObject(); }, {rt::Value()})
      .method("parseLambda", [](P& p, std::vector<rt::Value> args, rt::Value) { return p.parseLambda(std::move(args)); },
              {rt::Value()})
      .method("parseMetaArgs", &P::parseMetaArgs)
      .method("ensure", [](P& p, rt::Value t) { p.ensure(Parser::Token::fromValue(t).k); })
      .method("ensureToken", [](P& p, rt::Value t) { p.ensureToken(Parser::Token::fromValue(t)); })
      .method("maybe", [](P& p, rt::Value t) { return p.maybe(Parser::Token::fromValue(t)); })
      .method("unexpected", [](P& p, rt::Value t) { return p.unexpected(Parser::Token::fromValue(t)); })
      .method("parseTypeNext", &P::parseTypeNext)
      .method("parsePath", &P::parsePath)
      .method("parseFunctionDecl", &P::parseFunctionDecl)
      .method("parseFunctionArgs", [](P& p) { return listOf(p.parseFunctionArgs()); })
      .method("parseMetadata", &P::parseMetadata)
      .method("parseParams", &P::parseParams)
      .method("parseModuleDecl", &P::parseModuleDecl)
      .method("parseField", &P::parseField)
      .constructor<>();
}

}  // namespace tidescript

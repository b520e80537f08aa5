// The statement parser: the statement words, statement lists and the ";"
// that ends a statement unless it ends in a block.
#include <algorithm>

#include "tidescriptBase/ErrorDef.h"
#include "tidescriptBase/Members.h"
#include "tidescriptBase/Parser.h"
#include "tidescriptBase/Tools.h"

namespace tidescriptBase {

namespace {

// True when no character lies in A to Z, so digits, underscores and the empty string count as
// lower case too. The import branch uses it to tell package names from a class name.
bool isLower(const std::string& s) {
  return std::none_of(s.begin(), s.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

// Puts one dot between neighbours: {"a", "b"} gives "a.b", and an empty list gives an empty
// string.
std::string joinPath(const std::vector<std::string>& parts) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out += '.';
    out += parts[i];
  }
  return out;
}

// Cuts at each dot and keeps empty pieces. The result has at least one element even for empty
// input, which is why the import branch may call back() on it without a check.
std::vector<std::string> splitPath(const std::string& s) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    size_t dot = s.find('.', start);
    out.push_back(s.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
    if (dot == std::string::npos) return out;
    start = dot + 1;
  }
}

}  // namespace

// Parses the rest of a statement whose first word, id, has already been read. Each branch reads
// its own grammar through token(), puts back what belongs to the caller with push(), and wraps the
// result with mk(). The order in which ExprDef slots a, b and c are filled is a contract with
// isBlock, the Printer and the Resolver.
rt::Ref<Expr> Parser::parseStructure(const std::string& id, std::optional<bool> flags) {
  // Taken before further tokens are read, so that the nodes built below start at the statement
  // word.
  int32_t start = tokenMin;
  if (id == "if") {
    ensure(Token::TPOpen);
    rt::Ref<Expr> cond = parseExpr();
    ensure(Token::TPClose);
    rt::Ref<Expr> then = parseExpr();
    // Looks past an optional ";" for "else", so that "if (a) b; else c" stays one statement.
    Token tk = token();
    bool semic = false;
    if (tk.is(Token::TStatement)) {
      semic = true;
      tk = token();
    }
    rt::Ref<Expr> otherwise;
    if (tk.isId("else")) {
      otherwise = parseExpr();
    } else {
      // Pushed tokens come back last in, first out, so the ";" must be pushed second to be read
      // first. parseFullExpr then finds it as the end of this statement.
      push(tk);
      if (semic) push(Token(Token::TStatement));
    }
    ExprDef d(ExprKind::EIf);
    d.a = cond;
    d.b = then;
    d.c = otherwise;
    // The node ends with its last written part: the else branch when there is one, otherwise the
    // last token read.
    int32_t end = otherwise ? pmax(otherwise.get()) : tokenMax;
    return mk(std::move(d), start, end);
  }
  if (id == "var" || id == "final") {
    bool isVar = id == "var";
    Token tk = token();
    std::string name;
    if (tk.is(Token::TId)) {
      // A reserved word is reported by name. If error() returns, name stays empty and parsing goes
      // on with the rest of the declaration.
      const auto& reserved = notAllowedFieldNames();
      if (std::find(reserved.begin(), reserved.end(), tk.s) != reserved.end())
        error(ErrorDef::make(ErrorDef::ECustom, "Keyword " + tk.s + " cannot be used as variable name"), tokenMin,
              tokenMax);
      else
        name = tk.s;
    } else if (tk.is(Token::TConst) && tk.c.kind != Const::CString) {
      error(ErrorDef::make(ErrorDef::ECustom, "Missing variable identifier"), tokenMin, tokenMax);
    } else {
      unexpected(tk);
    }
    tk = token();
    rt::Ref<CType> type;
    // The type is read only when allowTypes is set; otherwise the ":" falls through to
    // unexpected() below.
    if (tk.is(Token::TDoubleDot) && allowTypes) {
      type = parseType();
      tk = token();
    }
    rt::Ref<Expr> value;
    if (tk.isOp("=")) {
      value = parseExpr();
    } else if (tk.is(Token::TComma) || tk.is(Token::TStatement)) {
      // The separator is put back because parseFullExpr needs it: a comma starts the next
      // declaration, a ";" ends the statement.
      push(tk);
      if (type && type->kind == CType::CTPath && !type->pathParts.empty()) {
        const std::string& t = type->pathParts[0];
        // A declaration without a value gets one when the first part of its type path is Int,
        // Float or Bool: "var n : Int;" yields the same constant 0 as "var n : Int = 0;". With
        // another type, or with none, value stays null.
        if (t == "Int" || t == "Float") {
          ExprDef d(ExprKind::EConst);
          d.constant = t == "Int" ? Const::ofInt(0) : Const::ofFloat(0.0);
          value = mk(std::move(d));
        } else if (t == "Bool") {
          ExprDef d(ExprKind::EIdent);
          d.name = "false";
          d.flag = !isVar;
          value = mk(std::move(d));
        }
      }
    } else {
      unexpected(tk);
    }
    ExprDef d(isVar ? ExprKind::EVar : ExprKind::EFinal);
    d.name = name;
    d.type = type;
    d.a = value;
    int32_t end = value ? pmax(value.get()) : tokenMax;
    return mk(std::move(d), start, end);
  }
  if (id == "while") {
    // No parentheses are demanded here, unlike in "if" and "for"; when written, they are read as
    // part of the condition expression.
    rt::Ref<Expr> cond = parseExpr();
    rt::Ref<Expr> body = parseExpr();
    ExprDef d(ExprKind::EWhile);
    d.a = cond;
    d.b = body;
    return mk(std::move(d), start, pmax(body.get()));
  }
  if (id == "do") {
    rt::Ref<Expr> body = parseExpr();
    Token tk = token();
    if (!tk.isId("while")) unexpected(tk);
    rt::Ref<Expr> cond = parseExpr();
    // Slots match EWhile, condition in a and body in b, although the body is read first. Code that
    // walks both kinds relies on this.
    ExprDef d(ExprKind::EDoWhile);
    d.a = cond;
    d.b = body;
    return mk(std::move(d), start, pmax(cond.get()));
  }
  if (id == "for") {
    ensure(Token::TPOpen);
    // The loop variable is a single name followed by the word "in"; a missing name is stored as an
    // empty string.
    std::optional<std::string> name = getIdent();
    ensureToken(Token::id("in"));
    rt::Ref<Expr> it = parseExpr();
    ensure(Token::TPClose);
    rt::Ref<Expr> body = parseExpr();
    ExprDef d(ExprKind::EFor);
    d.name = name.value_or(std::string());
    d.a = it;
    d.b = body;
    return mk(std::move(d), start, pmax(body.get()));
  }
  if (id == "break") return mk(ExprKind::EBreak);
  if (id == "continue") return mk(ExprKind::EContinue);
  // The "if" branch consumes the "else" that belongs to it, so one that arrives here has no "if".
  if (id == "else") return unexpected(Token::id("else"));
  if (id == "dynamic") {
    ensureToken(Token::id("function"));
    // Reuses the function branch and passes true as flags, which ends up in declV.
    return parseStructure("function", true);
  }
  if (id == "function") {
    Token tk = token();
    ExprDef d(ExprKind::EFunction);
    // The name is optional. Without one, the token already belongs to the declaration and goes
    // back for parseFunctionDecl.
    if (tk.is(Token::TId)) {
      d.hasAlt = true;
      d.alt = tk.s;
    } else {
      push(tk);
    }
    FunctionDecl decl = parseFunctionDecl();
    // Only the arguments are moved out of decl; body and ret are still read below, the body once
    // more for the end position.
    d.args = std::move(decl.args);
    d.a = decl.body;
    d.type = decl.ret;
    // Two fields keep three states apart: flag says whether flags was given at all, declV holds
    // its value.
    if (flags) {
      d.flag = true;
      d.declV = *flags;
    }
    return mk(std::move(d), start, pmax(decl.body.get()));
  }
  if (id == "return") {
    Token tk = token();
    // The token is only looked at and goes back in both cases. A ";" means there is no value and
    // is left for parseFullExpr; whatever else follows is parsed as the value.
    push(tk);
    rt::Ref<Expr> value = tk.is(Token::TStatement) ? nullptr : parseExpr();
    ExprDef d(ExprKind::EReturn);
    d.a = value;
    int32_t end = value ? pmax(value.get()) : tokenMax;
    return mk(std::move(d), start, end);
  }
  if (id == "new") {
    // The dotted class name is collected up to the "(", which the loop consumes, so parseExprList
    // starts at the first argument. As an example, "new a.B<T, U>(1)" gives name "a.B", strings
    // {T, U} and a list holding 1.
    std::vector<std::string> path = {getIdent().value_or(std::string())};
    std::vector<std::string> params;
    bool more = true;
    while (more) {
      Token tk = token();
      switch (tk.kind) {
        case Token::TDot: path.push_back(getIdent().value_or(std::string())); break;
        case Token::TPOpen: more = false; break;
        case Token::TOp:
          if (tk.s == "<") {
            // Type-parameter names; a comma between them is optional. Anything
            // unexpected (the end of the input too) ends the list.
            while (true) {
              Token t = token();
              if (t.is(Token::TId)) {
                params.push_back(t.s);
              } else if (t.is(Token::TComma)) {
                Token t3 = token();
                if (t3.is(Token::TId)) {
                  params.push_back(t3.s);
                } else if (t3.isOp(">")) {
                  break;
                } else {
                  unexpected(t3);
                  break;
                }
              } else if (t.isOp(">")) {
                break;
              } else {
                unexpected(t);
                break;
              }
            }
            // Leaves the switch but not the outer loop, since the "(" of the argument list is
            // still to be read.
            break;
          }
          unexpected(tk);
          more = false;
          break;
        default:
          unexpected(tk);
          more = false;
          break;
      }
    }
    ExprDef d(ExprKind::ENew);
    d.name = joinPath(path);
    d.list = parseExprList(Token::TPClose);
    d.strings = std::move(params);
    return mk(std::move(d), start, tokenMax);
  }
  if (id == "throw") {
    rt::Ref<Expr> value = parseExpr();
    ExprDef d(ExprKind::EThrow);
    d.a = value;
    return mk(std::move(d), start, pmax(value.get()));
  }
  if (id == "try") {
    rt::Ref<Expr> body = parseExpr();
    // A body must be followed by "catch", and one handler is read.
    ensureToken(Token::id("catch"));
    ensure(Token::TPOpen);
    std::optional<std::string> name = getIdent();
    Token tk = token();
    rt::Ref<CType> type;
    if (tk.is(Token::TDoubleDot) && allowTypes) {
      type = parseType();
      ensure(Token::TPClose);
    }
    rt::Ref<Expr> handler = parseExpr();
    ExprDef d(ExprKind::ETry);
    d.a = body;
    d.name = name.value_or(std::string());
    d.type = type;
    d.b = handler;
    return mk(std::move(d), start, pmax(handler.get()));
  }
  if (id == "switch") {
    rt::Ref<Expr> subject = parseExpr();
    std::vector<SwitchCase> cases;
    rt::Ref<Expr> byDefault;
    ensure(Token::TBrOpen);
    // The statements of one case, up to the next case, default or "}".
    auto body = [this]() -> rt::Ref<Expr> {
      std::vector<rt::Ref<Expr>> list;
      while (true) {
        Token tk = token();
        // Peeks without consuming, because the word that ends this case is needed by the loop that
        // reads the cases. The end of input stops the list only with resumeErrors set; without
        // that test the loop would keep parsing at the end of input.
        push(tk);
        if (tk.isId("case") || tk.isId("default") || tk.is(Token::TBrClose) || (resumeErrors && tk.is(Token::TEof)))
          break;
        parseFullExpr(list);
      }
      // A single statement is returned as it is, without a block around it. An empty case becomes
      // an empty block of zero width at the current token.
      if (list.size() == 1) return list[0];
      ExprDef b(ExprKind::EBlock);
      if (list.empty()) return mk(std::move(b), tokenMin, tokenMin);
      // Both positions are read before list is moved away; afterwards front() and back() would
      // have nothing to refer to.
      int32_t p = pmin(list.front().get()), q = pmax(list.back().get());
      b.list = std::move(list);
      return mk(std::move(b), p, q);
    };
    bool more = true;
    while (more) {
      Token tk = token();
      if (tk.isId("case")) {
        cases.emplace_back();
        size_t at = cases.size() - 1;
        bool values = true;
        while (values) {
          rt::Ref<Expr> v = parseExpr();
          // For "case 1 | 2" the node becomes an ESwitchBinop with the subject in a, 1 in b and 2
          // in c. Only the outermost "|" is rewritten, so the operands stay as parsed.
          if (isKind(v.get(), ExprKind::EBinop) && v->def.name == "|") {
            ExprDef sb(ExprKind::ESwitchBinop);
            sb.a = subject;
            sb.b = v->def.a;
            sb.c = v->def.b;
            v = mk(std::move(sb));
          }
          cases[at].values.push_back(v);
          Token t = token();
          if (t.is(Token::TComma)) continue;
          if (t.is(Token::TDoubleDot)) break;
          if (t.isId("if")) {
            // The guard is stored on the case, not on the value before it. A second guard after a
            // comma replaces the first.
            cases[at].ifExpr = parseExpr();
            Token t2 = token();
            if (t2.is(Token::TComma)) continue;
            if (!t2.is(Token::TDoubleDot)) unexpected(t2);
            break;
          }
          unexpected(t);
          values = false;
        }
        rt::Ref<Expr> e = body();
        cases[at].expr = e;
        // A "_" value makes this body the default as well, while the case itself stays in the
        // list. A "default" that comes later is then reported as unexpected, as a second "default"
        // would be.
        for (const auto& v : cases[at].values)
          if (isKind(v.get(), ExprKind::EIdent) && v->def.name == "_") byDefault = e;
      } else if (tk.isId("default")) {
        if (byDefault) unexpected(tk);
        ensure(Token::TDoubleDot);
        byDefault = body();
      } else {
        if (!tk.is(Token::TBrClose)) unexpected(tk);
        more = false;
      }
    }
    ExprDef d(ExprKind::ESwitch);
    d.a = subject;
    d.cases = std::move(cases);
    d.b = byDefault;
    return mk(std::move(d), start, tokenMax);
  }
  if (id == "using") {
    std::optional<std::string> name = getIdent();
    if (!name || name->empty()) error(ErrorDef::make(ErrorDef::EInvalidAccess, name), 0, 0);
    // The name is resolved while parsing, and the node carries the class value found, not just its
    // name.
    rt::Value cls = name ? Members::classOrEnum(*name, false) : rt::Value();
    if (cls.isNull()) error(ErrorDef::make(ErrorDef::ECustom, "Invalid class " + name.value_or("null")), 0, 0);
    ExprDef d(ExprKind::EUsing);
    d.any = cls;
    d.name = name.value_or(std::string());
    return mk(std::move(d));
  }
  if (id == "import") {
    std::vector<std::string> path = {getIdent().value_or(std::string())};
    while (true) {
      Token tk = token();
      // The first token that is not a dot belongs to what follows, such as "as" or ";", and goes
      // back.
      if (!tk.is(Token::TDot)) {
        push(tk);
        break;
      }
      tk = token();
      if (tk.is(Token::TId)) {
        path.push_back(tk.s);
      } else if (tk.isOp("*")) {
        error(ErrorDef::make(ErrorDef::ECustom, "* not supported"), 0, 0);
        break;
      } else {
        unexpected(tk);
      }
    }
    // The class path: the lower-case package names at the front and the first other name.
    std::vector<std::string> acc;
    // j counts the package names taken so far, and k is the position where x first occurs in path;
    // a name is used only while the two agree. For "a.b.C.f", a and b give "a.b." and j = 2, C at
    // k = 2 completes "a.b.C", and f at k = 3 no longer matches. A lone "C" takes the last branch.
    size_t j = 0;
    for (const std::string& x : path) {
      size_t k = size_t(std::find(path.begin(), path.end(), x) - path.begin());
      bool lower = isLower(x);
      if (lower && k == 0) {
        acc.insert(acc.begin(), x + ".");
        ++j;
      } else if (lower && k == j) {
        acc[0] += x + ".";
        ++j;
      } else if (k == j && k != 0) {
        acc[0] += x;
      } else if (k == j && j == 0) {
        if (acc.empty()) acc.emplace_back();
        acc[0] = x;
      }
    }
    std::string classPath = acc.empty() ? std::string() : acc[0];
    std::vector<std::string> parts = splitPath(classPath);
    // What remains of the path once the class path is removed are member names: for "a.b.C.f" that
    // is {f}.
    std::vector<std::string> fields = path;
    for (const std::string& part : parts) {
      auto it = std::find(fields.begin(), fields.end(), part);
      if (it != fields.end()) fields.erase(it);
    }
    std::optional<std::string> alias;
    if (maybe(Token::id("as"))) {
      alias = getIdent();
      if (!alias || alias->empty()) unexpected(Token::id("as"));
    }
    // The alias "null" is treated as if none had been given, so the import keeps its own name.
    bool aliased = alias && *alias != "null";
    rt::Value value;
    std::string bound;
    // With no member names the class or enum itself is imported, with one its member, and with
    // more each name is looked up in the value found before it. The bound name is the last part of
    // the path: "C" for "a.b.C", "f" for "a.b.C.f".
    if (fields.empty()) {
      value = Members::classOrEnum(classPath, true);
      bound = parts.back();
    } else if (fields.size() == 1) {
      value = Members::get(Members::classOrEnum(classPath, true), fields[0]);
      bound = fields[0];
    } else {
      value = Members::classOrEnum(classPath, false);
      for (const std::string& f : fields) value = Members::get(value, f);
      bound = fields.back();
    }
    // Runs after the default name has been chosen, so that an alias replaces it in every case.
    if (aliased) bound = *alias;
    ExprDef d(ExprKind::EImport);
    d.any = value;
    d.name = bound;
    d.hasAlt = aliased;
    if (aliased) d.alt = *alias;
    return mk(std::move(d));
  }
  if (id == "package") {
    std::optional<std::string> name = getIdent(false);
    std::string path;
    if (!name) {
      --readPos;
    } else {
      std::vector<std::string> parts = {*name};
      Token tk = token();
      while (tk.is(Token::TDot)) {
        tk = token();
        if (tk.is(Token::TId)) parts.push_back(tk.s);
        else unexpected(tk);
        tk = token();
      }
      // The token after the last name is not part of the path and goes back for the caller.
      push(tk);
      path = joinPath(parts);
    }
    ExprDef d(ExprKind::EPackage);
    d.name = path;
    return mk(std::move(d));
  }
  // Null tells the caller that id is not one of the statement words above.
  return nullptr;
}

// Parses one statement with its end and appends it to exprs. "var a = 1, b = 2;" appends two EVar
// nodes instead of one combined node.
void Parser::parseFullExpr(std::vector<rt::Ref<Expr>>& exprs) {
  rt::Ref<Expr> e = parseExpr();
  exprs.push_back(e);
  Token tk = token();
  while (tk.is(Token::TComma) && isKind(e.get(), ExprKind::EVar)) {
    // parseStructure expects the word to be read already, so calling it after a comma continues
    // with the next name. e must be updated too, because the block test below looks at the last
    // declaration.
    e = parseStructure("var");
    exprs.push_back(e);
    tk = token();
  }
  while (tk.is(Token::TComma) && isKind(e.get(), ExprKind::EFinal)) {
    e = parseStructure("final");
    exprs.push_back(e);
    tk = token();
  }
  if (!tk.is(Token::TStatement) && !tk.is(Token::TEof)) {
    // Without a ";" the statement has to end in a block, and then the token is the start of the
    // next statement: in "if (a) {} b;" the b goes back.
    if (isBlock(e.get())) push(tk);
    else unexpected(tk);
  }
}

// Tells whether a statement may do without its ";". It follows the part that decides the ending
// down to a block, object or switch; kinds not listed, and null, need the ";".
bool Parser::isBlock(const Expr* e) {
  if (!e) return false;
  const ExprDef& d = e->def;
  switch (d.kind) {
    case ExprKind::EBlock:
    case ExprKind::EObject:
    case ExprKind::ESwitch: return true;
    // Without a value the type comes last, and an anonymous structure type ends in "}".
    case ExprKind::EVar: return d.a ? isBlock(d.a.get()) : (d.type && d.type->kind == CType::CTAnon);
    case ExprKind::EBinop: return isBlock(d.b.get());
    case ExprKind::EUnop: return d.flag ? false : isBlock(d.a.get());
    // The else branch decides when present: "if (a) {} else b" still needs its ";".
    case ExprKind::EIf: return d.c ? isBlock(d.c.get()) : isBlock(d.b.get());
    case ExprKind::EWhile:
    case ExprKind::EFor:
    // For do-while, too, the body decides and not the condition written after it.
    case ExprKind::EDoWhile: return isBlock(d.b.get());
    case ExprKind::EFunction: return isBlock(d.a.get());
    case ExprKind::EReturn: return d.a ? isBlock(d.a.get()) : false;
    case ExprKind::ETry: return isBlock(d.b.get());
    case ExprKind::EMeta: return isBlock(d.a.get());
    default: return false;
  }
}

}  // namespace tidescriptBase

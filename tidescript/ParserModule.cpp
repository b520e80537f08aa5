// The type syntax, function declarations, metadata and the module parser.
#include "runtime/Array.h"
#include "runtime/Record.h"
#include "tidescript/Nesting.h"
#include "tidescript/Parser.h"

namespace tidescript {

using rt::Value;
using T = TokenK;
using C = CTypeK;

namespace {
Value strings(const std::vector<std::string>& v) {
  std::vector<Value> out;
  for (const std::string& s : v) out.push_back(Value(s));
  return listOf(std::move(out));
}
Value emptyRecord() { return Value(rt::make<rt::Record>()); }
}  // namespace

// Reads at least one name, then one more after each dot. The first token that is no dot is pushed
// back for the caller.
std::vector<std::string> Parser::parsePath() {
  std::vector<std::string> path{getIdent().toString()};
  for (;;) {
    Token t = token();
    if (!t.is(T::TDot)) {
      push(t);
      break;
    }
    path.push_back(getIdent().toString());
  }
  return path;
}

// Each case but the named and comma-separated function forms ends in `parseTypeNext`, which looks
// for a following "->". Those two forms read their own arrow and return type.
Value Parser::parseType() {
  NestGuard guard(nesting_, stackLimit_);
  Token t = token();
  switch (t.k) {
    case T::TId: {
      push(t);
      std::vector<std::string> path = parsePath();
      Value params;
      Token n = token();
      if (n.isOp("<")) {
        std::vector<Value> ps;
        for (;;) {
          ps.push_back(parseType());
          Token s = token();
          if (s.is(T::TComma)) continue;
          if (s.isOp(">")) break;
          // The lexer may join closing brackets into one operator. In "Map<String, Array<Int>>"
          // the inner list meets ">>", takes one ">" and pushes the other back for the outer list.
          // In the same way ">=" leaves "=" for an initialiser.
          if (s.is(T::TOp) && s.a.asString().size() > 1 && s.a.asString()[0] == '>') {
            push(tok(T::TOp, Value(s.a.asString().substr(1))));
            break;
          }
          unexpected(s);
          break;
        }
        // Without a "<" `params` stays null, so a plain path differs from one with a parameter
        // list.
        params = listOf(std::move(ps));
      } else {
        push(n);
      }
      return parseTypeNext(mkType(C::CTPath, {strings(path), params}));
    }
    case T::TPOpen: {
      Token a1 = token();
      Token a2 = token();
      // Pushed in reverse, so that `a1` is read again first.
      push(a2);
      push(a1);
      // "()" and "(name:" open the argument list of a function type; anything else is read as a
      // type. `parseFunctionArgs` expects the parenthesis to be consumed already, as it is here,
      // and takes the closing one itself.
      if (a1.is(T::TPClose) || (a1.is(T::TId) && a2.is(T::TDoubleDot))) {
        std::vector<Value> args = parseFunctionArgs();
        std::vector<Value> types;
        for (const Value& a : args) {
          if (!a.get("value").isNull()) error(mkError(ErrorK::ECustom, Value("Default values not allowed in function types")));
          Value at = a.get("t");
          // The optional mark goes inside the name: in "(a:Int, ?b:Int)->Void" the second argument
          // becomes CTNamed of "b" around CTOpt of Int.
          if (a.get("opt").toBool()) at = mkType(C::CTOpt, {at});
          types.push_back(mkType(C::CTNamed, {a.get("name"), at}));
        }
        ensureToken(op("->"));
        Value ret = parseType();
        return mkType(C::CTFun, {listOf(std::move(types)), ret});
      }
      Value first = parseType();
      Token n = token();
      // "(Int, String)" can only be an argument list, so the arrow is required after it. A single
      // type, "(Int)", is a type of its own, kept as CTParent, and an arrow after it is optional.
      if (n.is(T::TComma)) {
        std::vector<Value> args{first};
        do {
          args.push_back(parseType());
        } while (maybe(tok(T::TComma)));
        ensure(T::TPClose);
        ensureToken(op("->"));
        Value ret = parseType();
        return mkType(C::CTFun, {listOf(std::move(args)), ret});
      }
      if (n.is(T::TPClose)) return parseTypeNext(mkType(C::CTParent, {first}));
      return unexpected(n);
    }
    case T::TBrOpen: {
      std::vector<Value> fields;
      Value meta;
      std::vector<Value> pending;
      bool hasMeta = false;
      // Metadata comes before its field, so it gathers in `pending` until the field is complete
      // and is then cleared for the next one. A field without any gets a null `meta`, not an empty
      // list.
      auto addField = [&](const Value& name, const Value& ty) {
        fields.push_back(rt::record({{"name", name}, {"t", ty}, {"meta", hasMeta ? listOf(pending) : Value()}}));
        pending.clear();
        hasMeta = false;
      };
      for (;;) {
        Token f = token();
        if (f.is(T::TBrClose)) break;
        // Two notations are accepted and may be mixed: "var x:Int;" with a semicolon, and "x:Int"
        // followed by a comma or the closing brace.
        if (f.isId("var")) {
          Value name = getIdent();
          ensure(T::TDoubleDot);
          addField(name, parseType());
          ensure(T::TSemicolon);
        } else if (f.is(T::TId)) {
          ensure(T::TDoubleDot);
          addField(f.a, parseType());
          Token s = token();
          // Going back to the top of the loop allows a trailing comma, as in "{x:Int,}", since the
          // closing brace is accepted there.
          if (s.is(T::TComma)) continue;
          if (s.is(T::TBrClose)) break;
          unexpected(s);
          if (s.is(T::TEof)) break;
        } else if (f.is(T::TMeta)) {
          hasMeta = true;
          pending.push_back(rt::record({{"name", f.a}, {"params", parseMetaArgs()}}));
        } else {
          unexpected(f);
          break;
        }
      }
      return parseTypeNext(mkType(C::CTAnon, {listOf(std::move(fields))}));
    }
    default: return unexpected(t);
  }
}

// Turns a chain of arrows into one function type. For "Int->Int->Bool" the right side comes back
// as CTFun([Int], Bool), and `t` is put in front of its arguments: CTFun([Int, Int], Bool). In
// "Int->(Int->Bool)" the right side is a CTParent, so it is not merged and remains the return
// type.
Value Parser::parseTypeNext(Value t) {
  Token n = token();
  if (!n.isOp("->")) {
    push(n);
    return t;
  }
  Value r = parseType();
  if (isType(r, C::CTFun)) {
    std::vector<Value> args{t};
    for (const Value& a : arg(r, 0).asArray()->items) args.push_back(a);
    return mkType(C::CTFun, {listOf(std::move(args)), arg(r, 1)});
  }
  return mkType(C::CTFun, {listOf({t}), r});
}

// The return type is looked for only with `allowTypes` on; otherwise a colon would be left to
// `parseExpr`. The body is a single expression, which may be a block.
Value Parser::parseFunctionDecl() {
  ensure(T::TPOpen);
  std::vector<Value> args = parseFunctionArgs();
  Value ret;
  if (allowTypes) {
    Token t = token();
    if (t.is(T::TDoubleDot)) ret = parseType();
    else push(t);
  }
  Value body = parseExpr();
  return rt::record({{"args", listOf(std::move(args))}, {"ret", ret}, {"body", body}});
}

// The caller has consumed the opening parenthesis; the closing one is consumed here. Types and
// default values are read only with `allowTypes` on, and are null in the record when absent.
std::vector<Value> Parser::parseFunctionArgs() {
  std::vector<Value> args;
  Token t = token();
  if (t.is(T::TPClose)) return args;
  for (;;) {
    bool opt = false;
    if (t.is(T::TQuestion)) {
      opt = true;
      t = token();
    }
    if (!t.is(T::TId)) {
      unexpected(t);
      break;
    }
    Value type;
    Value value;
    if (allowTypes) {
      if (maybe(tok(T::TDoubleDot))) type = parseType();
      if (maybe(op("="))) value = parseExpr();
    }
    args.push_back(rt::record({{"name", t.a}, {"t", type}, {"opt", Value(opt)}, {"value", value}}));
    t = token();
    if (t.is(T::TComma)) {
      t = token();
      continue;
    }
    if (t.is(T::TPClose)) break;
    unexpected(t);
    // When errors are resumed, the unexpected token is tried as the start of the next argument: in
    // "(a b" the `b` begins a second one. The end of input has to leave the loop.
    if (t.is(T::TEof)) break;
  }
  return args;
}

// Returns an empty list when there is no metadata. The token that ends the run is pushed back.
Value Parser::parseMetadata() {
  std::vector<Value> meta;
  for (;;) {
    Token t = token();
    if (!t.is(T::TMeta)) {
      push(t);
      break;
    }
    meta.push_back(rt::record({{"name", t.a}, {"params", parseMetaArgs()}}));
  }
  return listOf(std::move(meta));
}

// Type parameters on a class or typedef are refused with an error. Without them, or when errors
// are resumed, the result is an empty record.
Value Parser::parseParams() {
  if (maybe(op("<"))) error(mkError(ErrorK::EInvalidOp, Value("Unsupported class type parameters")));
  return emptyRecord();
}

Value Parser::parseModule(const std::string& text, const std::string& origin) {
  initParser(origin);
  input = text;
  readPos = 0;
  // Both options stay on after the call returns.
  allowTypes = true;
  allowMetadata = true;
  std::vector<Value> decls;
  for (;;) {
    // The end is checked before each declaration, so an empty text gives an empty list.
    Token t = token();
    if (t.is(T::TEof)) break;
    push(t);
    decls.push_back(parseModuleDecl());
  }
  return listOf(std::move(decls));
}

Value Parser::parseModuleDecl() {
  Value meta = parseMetadata();
  Value ident = getIdent();
  bool isPrivate = false, isExtern = false;
  for (;;) {
    // Both modifiers may come in either order and be repeated. The first other word is the
    // declaration's keyword.
    if (ident.isString() && ident.asString() == "private") isPrivate = true;
    else if (ident.isString() && ident.asString() == "extern") isExtern = true;
    else break;
    ident = getIdent();
  }
  // `getIdent` may give no string when errors are resumed; the empty name then matches no keyword
  // and ends at `unexpected` below.
  const std::string id = ident.isString() ? ident.asString() : std::string();
  auto decl = [](ModuleDeclK k, std::vector<Value> a) { return Value(moduleDeclInfo().create(int32_t(k), std::move(a))); };
  if (id == "package") {
    std::vector<std::string> path = parsePath();
    ensure(T::TSemicolon);
    return decl(ModuleDeclK::DPackage, {strings(path)});
  }
  if (id == "import") {
    // `parsePath` cannot be used because a star may follow a dot: "import a.b.*;" gives the path
    // [a, b] with `star` set.
    std::vector<std::string> path{getIdent().toString()};
    bool star = false;
    for (;;) {
      Token t = token();
      if (!t.is(T::TDot)) {
        push(t);
        break;
      }
      t = token();
      if (t.is(T::TId)) path.push_back(t.a.asString());
      else if (t.isOp("*")) star = true;
      else unexpected(t);
    }
    ensure(T::TSemicolon);
    return decl(ModuleDeclK::DImport, {strings(path), Value(star)});
  }
  if (id == "class") {
    Value name = getIdent();
    Value params = parseParams();
    Value extend;
    std::vector<Value> implement;
    for (;;) {
      Token t = token();
      // Clauses are read in any order. Each "implements" adds one type, while a repeated "extends"
      // replaces the one before.
      if (t.isId("extends")) extend = parseType();
      else if (t.isId("implements")) implement.push_back(parseType());
      else {
        push(t);
        break;
      }
    }
    std::vector<Value> fields;
    ensure(T::TBrOpen);
    while (!maybe(tok(T::TBrClose))) {
      // With errors resumed, a class body that is never closed would keep this loop going, since
      // the lexer returns TEof without end.
      if (resumeErrors) {
        Token t = token();
        push(t);
        if (t.is(T::TEof)) break;
      }
      fields.push_back(parseField());
    }
    Value def = rt::record({{"name", name}, {"meta", meta}, {"params", params}, {"extend", extend},
                            {"implement", listOf(std::move(implement))}, {"fields", listOf(std::move(fields))},
                            {"isPrivate", Value(isPrivate)}, {"isExtern", Value(isExtern)}});
    return decl(ModuleDeclK::DClass, {def});
  }
  if (id == "typedef") {
    Value name = getIdent();
    Value params = parseParams();
    ensureToken(op("="));
    Value t = parseType();
    Value def = rt::record({{"name", name}, {"meta", meta}, {"params", params}, {"isPrivate", Value(isPrivate)}, {"t", t}});
    return decl(ModuleDeclK::DTypedef, {def});
  }
  unexpected(tok(T::TId, Value(id)));
  return Value();
}

Value Parser::parseField() {
  Value meta = parseMetadata();
  std::vector<Value> access;
  for (;;) {
    Value idv = getIdent();
    const std::string id = idv.isString() ? idv.asString() : std::string();
    static const std::pair<const char*, FieldAccessK> mods[] = {
        {"override", FieldAccessK::AOverride}, {"public", FieldAccessK::APublic}, {"private", FieldAccessK::APrivate},
        {"inline", FieldAccessK::AInline},     {"static", FieldAccessK::AStatic}, {"macro", FieldAccessK::AMacro}};
    bool isMod = false;
    // Modifiers are recorded in the order read, repeats included, until a word that is none of
    // them decides the kind of field.
    for (const auto& [word, k] : mods)
      if (id == word) {
        access.push_back(Value(fieldAccessInfo().create(int32_t(k))));
        isMod = true;
      }
    if (isMod) continue;
    auto field = [&](const Value& name, FieldKindK k, const Value& def) {
      Value kind(fieldKindInfo().create(int32_t(k), {def}));
      return rt::record({{"name", name}, {"meta", meta}, {"access", listOf(access)}, {"kind", kind}});
    };
    if (id == "function") {
      Value name = getIdent();
      Value inf = parseFunctionDecl();
      // The function's `body` is stored under the name `expr` here.
      return field(name, FieldKindK::KFunction,
                   rt::record({{"args", inf.get("args")}, {"expr", inf.get("body")}, {"ret", inf.get("ret")}}));
    }
    if (id == "var") {
      Value name = getIdent();
      Value get, set, type, expr;
      // Accessor names, as in "var x(get, set)", are optional; without them both stay null.
      if (maybe(tok(T::TPOpen))) {
        get = getIdent();
        ensure(T::TComma);
        set = getIdent();
        ensure(T::TPClose);
      }
      if (maybe(tok(T::TDoubleDot))) type = parseType();
      if (maybe(op("="))) expr = parseExpr();
      // A declaration that ends in a brace may leave out its semicolon: a block as the initialiser
      // or, with no initialiser, an anonymous structure as the type. "var p:{x:Int}" can stand
      // alone, "var n:Int" cannot. Once there is an initialiser, the type no longer matters.
      bool optional = !expr.isNull() ? isBlock(expr) : isType(type, C::CTAnon);
      if (optional) maybe(tok(T::TSemicolon));
      else ensure(T::TSemicolon);
      return field(name, FieldKindK::KVar, rt::record({{"get", get}, {"set", set}, {"type", type}, {"expr", expr}}));
    }
    unexpected(tok(T::TId, Value(id)));
    return Value();
  }
}

}  // namespace tidescript

// The type grammar: named types with parameters, function types, anonymous
// structures, parenthesised and optional types.
#include "tidescriptBase/ErrorDef.h"
#include "tidescriptBase/Parser.h"

namespace tidescriptBase {

// Reads one complete type, arrows included. Named, parenthesised and anonymous types go through
// parseTypeNext, which looks for a following "->"; the argument-list form reads its own arrow and
// return type.
rt::Ref<CType> Parser::parseType() {
  Nest nest(*this);
  Token tk = token();
  switch (tk.kind) {
    case Token::TId: {
      // Goes back because parsePath reads the path from its first name.
      push(tk);
      std::vector<std::string> path = parsePath();
      std::optional<std::vector<rt::Ref<CType>>> params;
      tk = token();
      if (tk.isOp("<")) {
        // Set only once a "<" is seen, so a type without parameters stays distinct from one with a
        // list.
        params.emplace();
        while (true) {
          params->push_back(parseType());
          tk = token();
          if (tk.is(Token::TComma)) continue;
          if (tk.isOp(">")) break;
          if (tk.is(Token::TOp) && tk.s.size() > 1 && tk.s[0] == '>') {
            // ">>" closes this list and gives its other ">" back to the list around it.
            int32_t end = tokenMax;
            int32_t start = end - int32_t(tk.s.size()) - 1;
            tokens.push_back({Token::op(tk.s.substr(1)), start, end});
            break;
          }
          unexpected(tk);
          break;
        }
      } else {
        push(tk);
      }
      return parseTypeNext(CType::path(std::move(path), std::move(params)));
    }
    case Token::TPOpen: {
      // Two tokens of lookahead tell "(a : Int) -> Bool" and "() -> Bool" from "(Int)" and "(Int,
      // Float) -> Bool". They are pushed in reverse so that a is read first again.
      Token a = token();
      Token b = token();
      push(b);
      push(a);
      std::vector<rt::Ref<CType>> args;
      if ((a.is(Token::TId) && b.is(Token::TDoubleDot)) || a.is(Token::TPClose)) {
        // parseFunctionArgs has to consume the ")" itself, since this branch goes straight on to
        // the "->".
        for (Argument& arg : parseFunctionArgs()) {
          if (arg.value)
            error(ErrorDef::make(ErrorDef::ECustom, "Default values not allowed in function types"), arg.value->pmin,
                  arg.value->pmax);
          // The name goes outside and the option inside: an optional b of type Int becomes CTNamed
          // b around CTOpt around Int.
          rt::Ref<CType> t = arg.opt ? CType::wrap(CType::CTOpt, arg.t) : arg.t;
          args.push_back(CType::named(arg.name, t));
        }
      } else {
        rt::Ref<CType> t = parseType();
        tk = token();
        if (tk.is(Token::TPClose)) return parseTypeNext(CType::wrap(CType::CTParent, t));
        if (!tk.is(Token::TComma)) {
          unexpected(tk);
          return t;
        }
        args.push_back(t);
        while (true) {
          args.push_back(parseType());
          tk = token();
          if (!tk.is(Token::TComma)) {
            push(tk);
            break;
          }
        }
        tk = token();
        if (!tk.is(Token::TPClose)) unexpected(tk);
      }
      tk = token();
      if (!tk.isOp("->")) unexpected(tk);
      rt::Ref<CType> ret = parseType();
      return CType::fun(std::move(args), ret);
    }
    case Token::TBrOpen: {
      std::vector<AnonField> fields;
      // Metadata gathers here until the next field takes it.
      std::optional<std::vector<Metadata>> meta;
      while (true) {
        tk = token();
        if (tk.is(Token::TBrClose)) break;
        if (tk.is(Token::TMeta)) {
          if (!meta) meta.emplace();
          meta->push_back({tk.s, parseMetaArgs()});
          continue;
        }
        if (tk.isId("var")) {
          std::string name = getIdent().value_or(std::string());
          ensure(Token::TDoubleDot);
          rt::Ref<CType> t = parseType();
          fields.push_back({name, t, std::move(meta)});
          // A moved-from optional still counts as set, so without the reset the next field would
          // get an empty metadata list instead of none.
          meta.reset();
          ensure(Token::TStatement);
          continue;
        }
        if (tk.is(Token::TId)) {
          std::string name = tk.s;
          ensure(Token::TDoubleDot);
          rt::Ref<CType> t = parseType();
          fields.push_back({name, t, std::move(meta)});
          meta.reset();
          tk = token();
          if (tk.is(Token::TBrClose)) break;
          if (tk.is(Token::TComma)) continue;
          unexpected(tk);
          break;
        }
        unexpected(tk);
        break;
      }
      return parseTypeNext(CType::anon(std::move(fields)));
    }
    default: return unexpected(tk);
  }
}

// Makes arrows group to the right and flattens them. In "A -> B -> C" the inner call yields a
// function from B to C, and A is put in front, giving arguments {A, B} and result C. In "A -> (B
// -> C)" the right side is a CTParent, so it remains the result type.
rt::Ref<CType> Parser::parseTypeNext(rt::Ref<CType> t) {
  Token tk = token();
  if (!tk.isOp("->")) {
    push(tk);
    return t;
  }
  rt::Ref<CType> t2 = parseType();
  if (t2 && t2->kind == CType::CTFun) {
    t2->args.insert(t2->args.begin(), t);
    return t2;
  }
  return CType::fun({t}, t2);
}

}  // namespace tidescriptBase

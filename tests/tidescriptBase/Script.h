// Helpers of the interpreter tests: parse and run a script, the text of a
// result or of a failure, and a position-free text of a tree for comparing
// trees.
#pragma once

#include <string>

#include "runtime/Array.h"
#include "runtime/Exception.h"
#include "tidescriptBase/Error.h"
#include "tidescriptBase/Expr.h"
#include "tidescriptBase/Interp.h"
#include "tidescriptBase/Parser.h"

namespace tstest {

using tidescriptBase::Expr;
using tidescriptBase::ExprDef;
using tidescriptBase::ExprKind;

// The text of a tree without positions; parentheses are left out when
// `parens` is false, so that a tree and its printed form compare equal.
inline std::string treeText(const Expr* e, bool parens = true);

// Turns a type tree into text by calling itself on each nested type; treeText uses it wherever a
// node carries a type. A path with parts a and b and one parameter Int gives "a.b<Int>". A missing
// type gives "_", so leaving a type out compares unequal to writing one. There is no `parens`
// switch here, so parentheses inside a type count in a comparison even when treeText drops those
// of expressions.
inline std::string typeText(const tidescriptBase::CType* t) {
  using tidescriptBase::CType;
  if (!t) return "_";
  std::string out;
  auto list = [&](const std::vector<rt::Ref<CType>>& l) {
    for (size_t i = 0; i < l.size(); ++i) out += (i ? "," : "") + typeText(l[i].get());
  };
  switch (t->kind) {
    case CType::CTPath:
      for (size_t i = 0; i < t->pathParts.size(); ++i) out += (i ? "." : "") + t->pathParts[i];
      // An absent parameter list writes nothing, while a present but empty one writes "<>", so the
      // two stay distinct.
      if (t->params) {
        out += "<";
        list(*t->params);
        out += ">";
      }
      return out;
    case CType::CTFun:
      out = "Fun(";
      list(t->args);
      return out + ";" + typeText(t->ret.get()) + ")";
    case CType::CTAnon:
      out = "Anon(";
      for (size_t i = 0; i < t->fields.size(); ++i) out += (i ? "," : "") + t->fields[i].name + ":" + typeText(t->fields[i].t.get());
      return out + ")";
    case CType::CTParent: return "Parent(" + typeText(t->inner.get()) + ")";
    case CType::CTOpt: return "Opt(" + typeText(t->inner.get()) + ")";
    case CType::CTNamed: return "Named(" + t->name + "," + typeText(t->inner.get()) + ")";
  }
  // Reached only for a kind with no case above. The switch has no default, which lets a compiler
  // that warns about unhandled enum values point at a newly added kind.
  return "?";
}

// Reads only `def`, never the positions, so the same program laid out differently gives the same
// text. The default for `parens` stands on the declaration above and may not be repeated here.
inline std::string treeText(const Expr* e, bool parens) {
  using tidescriptBase::Const;
  if (!e) return "_";
  const ExprDef& d = e->def;
  // Skipping the node loses no grouping, because binary operators write their own brackets: (1 +
  // 2) * 3 still gives "((1+2)*3)", not "(1+(2*3))".
  if (!parens && d.kind == ExprKind::EParent) return treeText(d.a.get(), parens);
  auto t = [&](const rt::Ref<Expr>& x) { return treeText(x.get(), parens); };
  auto list = [&](const std::vector<rt::Ref<Expr>>& l) {
    std::string out = "[";
    for (size_t i = 0; i < l.size(); ++i) out += (i ? "," : "") + t(l[i]);
    return out + "]";
  };
  std::string k = ExprDef::kindName(d.kind);
  k = k.substr(1);  // without the leading E
  switch (d.kind) {
    case ExprKind::EConst:
      switch (d.constant.kind) {
        case Const::CInt: return std::to_string(d.constant.i);
        // The suffix keeps a float of whole value apart from an integer: 1.0 must not compare
        // equal to 1.
        case Const::CFloat: return rt::floatToString(d.constant.f) + "f";
        case Const::CString: return "'" + d.constant.s + "'";
      }
      return "?";
    case ExprKind::EIdent: return d.flag ? d.name + "!" : d.name;
    case ExprKind::EVar:
    case ExprKind::EFinal: return k + "(" + d.name + ":" + typeText(d.type.get()) + "=" + t(d.a) + ")";
    case ExprKind::EField: return t(d.a) + "." + d.name;
    case ExprKind::EBinop: return "(" + t(d.a) + d.name + t(d.b) + ")";
    // The flag tells prefix from postfix: "(++x)" when set, "(x++)" when not.
    case ExprKind::EUnop: return d.flag ? "(" + d.name + t(d.a) + ")" : "(" + t(d.a) + d.name + ")";
    case ExprKind::ECall: return t(d.a) + list(d.list);
    case ExprKind::EBlock: return "{" + list(d.list) + "}";
    case ExprKind::EArrayDecl: return "Arr" + list(d.list);
    case ExprKind::EFor: return "For(" + d.name + "," + t(d.a) + "," + t(d.b) + ")";
    case ExprKind::ECoalesce: return std::string(d.flag ? "Coalesce=(" : "Coalesce(") + t(d.a) + "," + t(d.b) + ")";
    case ExprKind::ESafeNavigator: return t(d.a) + "?." + d.name;
    // Writes defaults, optional marks and "dyn" too, so a printed form that loses one of them no
    // longer matches.
    case ExprKind::EFunction: {
      std::string out = "Fn" + std::string(d.hasAlt ? " " + d.alt : "") + (d.flag ? " dyn" : "") + "(";
      for (size_t i = 0; i < d.args.size(); ++i) {
        const auto& a = d.args[i];
        out += (i ? "," : "") + std::string(a.opt ? "?" : "") + a.name;
        if (a.t) out += ":" + typeText(a.t.get());
        if (a.value) out += "=" + t(a.value);
      }
      return out + ")" + (d.type ? ":" + typeText(d.type.get()) : "") + " " + t(d.a);
    }
    case ExprKind::ENew: {
      std::string params;
      for (const auto& p : d.strings) params += "<" + p + ">";
      return "New(" + d.name + params + list(d.list) + ")";
    }
    case ExprKind::ETry: return "Try(" + t(d.a) + "," + d.name + ":" + typeText(d.type.get()) + "," + t(d.b) + ")";
    case ExprKind::EObject: {
      std::string out = "Obj(";
      for (size_t i = 0; i < d.fields.size(); ++i) out += (i ? "," : "") + d.fields[i].name + ":" + t(d.fields[i].e);
      return out + ")";
    }
    case ExprKind::ESwitch: {
      std::string out = "Switch(" + t(d.a);
      // Values 1 and 4 giving 'yes', with 'no' as default, on subject x read
      // "Switch(x;[1,4]=>'yes';default=>'no')". Without a default the end is "default=>_".
      for (const auto& c : d.cases) out += ";" + list(c.values) + (c.ifExpr ? " if " + t(c.ifExpr) : "") + "=>" + t(c.expr);
      return out + ";default=>" + t(d.b) + ")";
    }
    case ExprKind::EUsing:
    case ExprKind::EPackage: return k + "(" + d.name + ")";
    case ExprKind::EImport: return "Import(" + d.name + (d.hasAlt ? " as " + d.alt : "") + (d.any.isNull() ? ",null" : "") + ")";
    case ExprKind::ECheckType: return "Check(" + t(d.a) + ":" + typeText(d.type.get()) + ")";
    case ExprKind::EMeta: return "@" + d.name + list(d.list) + t(d.a);
    // Writes only the children that are set, so an if without else has two entries. Names, lists
    // and flags are not written here; a kind that carries such data needs its own case to have it
    // compared.
    default: {
      std::string out = k + "(";
      bool first = true;
      for (const rt::Ref<Expr>* x : {&d.a, &d.b, &d.c}) {
        if (!*x) continue;
        out += (first ? "" : ",") + t(*x);
        first = false;
      }
      return out + ")";
    }
  }
}

// Uses a new parser per call, so no parser state passes from one script to the next. The default
// origin is the "test" in expected texts such as "test:1:".
inline rt::Ref<Expr> parse(const std::string& src, const std::string& origin = "test") {
  auto p = rt::make<tidescriptBase::Parser>();
  return p->parseString(src, origin);
}

// The text of what raising left: an Error's text, or the raised value's.
inline std::string failureText(const rt::Exception& e) {
  // An Error brings its own text with the position; a plain `throw 'up'` leaves just "up".
  if (auto* err = e.value().objectAs<tidescriptBase::Error>()) return err->toString();
  return e.value().toString();
}

// Parses and runs a script on a fresh evaluator: the result's text (strings
// quoted), or "error: " and the failure's text.
inline std::string run(const std::string& src, tidescriptBase::Interp* interp = nullptr) {
  // Keeps a fresh evaluator alive until the call ends. An evaluator passed in stays the caller's
  // and is used as it is, with whatever earlier runs left in it.
  rt::Ref<tidescriptBase::Interp> own;
  if (!interp) {
    own = rt::make<tidescriptBase::Interp>();
    interp = own.get();
  }
  try {
    // Parsing inside the try turns syntax errors into "error: " text as well. The local reference
    // holds the tree while execute works on the raw pointer.
    rt::Ref<Expr> tree = parse(src);
    rt::Value v = interp->execute(tree.get());
    // Quotes and the "f" mark apply to the outermost value only; a list writes its elements
    // itself, without them.
    if (v.isString()) return "'" + v.asString() + "'";
    if (v.isFloat()) return rt::floatToString(v.asFloat()) + "f";
    return v.toString();
  } catch (const rt::Exception& e) {
    return "error: " + failureText(e);
  }
}

}  // namespace tstest

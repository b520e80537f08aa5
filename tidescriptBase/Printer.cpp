/*
 * Writes expression and type trees as text by walking them recursively and appending to one shared
 * buffer, buf. Nested blocks and objects share tabs, which grows by one tab on entry and shrinks
 * again on exit. expr() calls type() wherever a node carries a type, while type() never goes back
 * to expr(). The entry points that return a string clear both members first; the other methods
 * only append, so their output can be combined.
 */
#include "tidescriptBase/Printer.h"

#include "runtime/ClassBuilder.h"
#include "tidescriptBase/CType.h"
#include "tidescriptBase/Error.h"
#include "tidescriptBase/ErrorDef.h"
#include "tidescriptBase/Expr.h"

namespace tidescriptBase {

// Clears the state left by an earlier call, so one Printer can be reused. The text also stays in
// buf after the return.
std::string Printer::exprToString(const Expr* e) {
  buf.clear();
  tabs.clear();
  expr(e);
  return buf;
}

std::string Printer::typeToString(const CType* t) {
  buf.clear();
  tabs.clear();
  type(t);
  return buf;
}

// Works on a Printer of its own, so it disturbs no text that another one is building.
std::string Printer::toString(const Expr* e) {
  Printer p;
  return p.exprToString(e);
}

// The form is origin, line and message, as in "origin:12: message".
std::string Printer::errorToString(const Error& e) {
  return e.origin.toString() + ":" + std::to_string(e.line) + ": " + ErrorDef::message(e.e);
}

void Printer::add(const rt::Value& s) { buf += s.toString(); }

// Text without ".", "e", "I" or "N" looks like an integer and gets ".0", so "3" becomes "3.0". The
// two capitals leave the words for infinity and not-a-number alone. The plus sign of an exponent
// is dropped: "1e+21" becomes "1e21", while "1e-7" stays.
std::string Printer::floatText(double f) {
  std::string s = rt::floatToString(f);
  if (s.find_first_of(".eIN") == std::string::npos) return s + ".0";
  size_t plus = s.find("e+");
  if (plus != std::string::npos) s.erase(plus + 1, 1);
  return s;
}

// A missing type adds nothing, not even the colon, whereas type() itself writes "null" for it.
void Printer::addType(const CType* t) {
  if (!t) return;
  buf += " : ";
  type(t);
}

void Printer::type(const CType* t) {
  if (!t) {
    buf += "null";
    return;
  }
  // Calls back into type(), so parameters may nest to any depth; the comma goes before every
  // element but the first.
  auto list = [this](const std::vector<rt::Ref<CType>>& types) {
    for (size_t i = 0; i < types.size(); ++i) {
      if (i) buf += ", ";
      type(types[i].get());
    }
  };
  switch (t->kind) {
    case CType::CTPath:
      for (size_t i = 0; i < t->pathParts.size(); ++i) {
        if (i) buf += '.';
        buf += t->pathParts[i];
      }
      if (t->params) {
        buf += '<';
        list(*t->params);
        buf += '>';
      }
      break;
    case CType::CTFun: {
      bool named = false;
      // One named argument is enough to choose the parenthesised form for the whole function.
      // Unnamed arguments then appear as "_", as in "(a:Int, _:Float)->Bool".
      for (const auto& a : t->args) named = named || (a && a->kind == CType::CTNamed);
      if (named) {
        buf += '(';
        for (size_t i = 0; i < t->args.size(); ++i) {
          if (i) buf += ", ";
          const CType* a = t->args[i].get();
          if (a && a->kind == CType::CTNamed) {
            type(a);
          } else {
            buf += "_:";
            type(a);
          }
        }
        buf += ")->";
      } else if (t->args.empty()) {
        // Without arguments the arrow still needs a left side, hence "Void -> Bool". Unnamed
        // arguments are chained instead: "Int -> Float -> Bool".
        buf += "Void -> ";
      } else {
        for (const auto& a : t->args) {
          type(a.get());
          buf += " -> ";
        }
      }
      type(t->ret.get());
      break;
    }
    case CType::CTAnon:
      buf += '{';
      for (size_t i = 0; i < t->fields.size(); ++i) {
        // The first field follows a space and the others a comma, which gives "{ x : Int, y :
        // Float }"; without fields the result is "{}".
        buf += i ? ", " : " ";
        buf += t->fields[i].name;
        buf += " : ";
        type(t->fields[i].t.get());
      }
      buf += t->fields.empty() ? "}" : " }";
      break;
    case CType::CTParent:
      buf += '(';
      type(t->inner.get());
      buf += ')';
      break;
    case CType::CTOpt:
      buf += '?';
      type(t->inner.get());
      break;
    case CType::CTNamed:
      buf += t->name;
      buf += ':';
      type(t->inner.get());
      break;
  }
}

// Appends the text of one node and recurses into its children. The meaning of slots a, b and c
// depends on the kind and must match what the parser stores there.
void Printer::expr(const Expr* e) {
  if (!e) {
    // A visible marker instead of a crash, so a tree with a missing child can still be printed.
    buf += "??NULL??";
    return;
  }
  const ExprDef& d = e->def;
  auto list = [this](const std::vector<rt::Ref<Expr>>& l) {
    for (size_t i = 0; i < l.size(); ++i) {
      if (i) buf += ", ";
      expr(l[i].get());
    }
  };
  switch (d.kind) {
    case ExprKind::EConst:
      switch (d.constant.kind) {
        case Const::CInt: buf += std::to_string(d.constant.i); break;
        // Goes through floatText so that a whole number such as 2.0 does not turn into an integer
        // constant.
        case Const::CFloat: buf += floatText(d.constant.f); break;
        case Const::CString: {
          buf += '"';
          for (char c : d.constant.s) {
            switch (c) {
              case '"': buf += "\\\""; break;
              case '\n': buf += "\\n"; break;
              case '\r': buf += "\\r"; break;
              case '\t': buf += "\\t"; break;
              default: buf += c;
            }
          }
          buf += '"';
          break;
        }
      }
      break;
    case ExprKind::EIdent: buf += d.name; break;
    case ExprKind::EVar:
      buf += "var ";
      buf += d.name;
      addType(d.type.get());
      if (d.a) {
        buf += " = ";
        expr(d.a.get());
      }
      break;
    // Parentheses from the source are nodes of their own. Binary operators and ternaries add none,
    // so the grouping in "(a + b) * c" depends on this node being in the tree.
    case ExprKind::EParent:
      buf += '(';
      expr(d.a.get());
      buf += ')';
      break;
    case ExprKind::EBlock:
      if (d.list.empty()) {
        buf += "{}";
        break;
      }
      // Must be undone by the erase below before leaving, or everything printed later would be
      // indented too far.
      tabs += '\t';
      buf += "{\n";
      for (const auto& s : d.list) {
        buf += tabs;
        expr(s.get());
        // Every statement gets a ";", including those that end in a block, where the parser does
        // not require one.
        buf += ";\n";
      }
      // All characters in tabs are the same, so taking the first one off equals taking off the
      // last.
      tabs.erase(0, 1);
      buf += '}';
      break;
    case ExprKind::EField:
      expr(d.a.get());
      buf += '.';
      buf += d.name;
      break;
    case ExprKind::EBinop:
      expr(d.a.get());
      buf += ' ';
      buf += d.name;
      buf += ' ';
      expr(d.b.get());
      break;
    case ExprKind::EUnop:
      // A set flag means the operator stands before its operand, as in "-x"; otherwise it follows,
      // as in "x++".
      if (d.flag) {
        buf += d.name;
        expr(d.a.get());
      } else {
        expr(d.a.get());
        buf += d.name;
      }
      break;
    case ExprKind::ECall: {
      const Expr* callee = d.a.get();
      // Constants, names and field accesses can be called as they stand. Other callees get
      // parentheses, so that a function literal called on the spot has the call apply to the whole
      // literal and not to the end of its body. A null callee counts as plain and prints its
      // marker.
      bool plain = !callee || callee->is(ExprKind::EConst) || callee->is(ExprKind::EIdent) || callee->is(ExprKind::EField);
      if (plain) {
        expr(callee);
      } else {
        buf += '(';
        expr(callee);
        buf += ')';
      }
      buf += '(';
      list(d.list);
      buf += ')';
      break;
    }
    case ExprKind::EIf:
      buf += "if( ";
      expr(d.a.get());
      buf += " ) ";
      expr(d.b.get());
      // The else part exists only when c is set; the branches are printed without a ";" between
      // them.
      if (d.c) {
        buf += " else ";
        expr(d.c.get());
      }
      break;
    case ExprKind::EWhile:
      buf += "while( ";
      expr(d.a.get());
      buf += " ) ";
      expr(d.b.get());
      break;
    case ExprKind::EFor:
      buf += "for( ";
      buf += d.name;
      buf += " in ";
      expr(d.a.get());
      buf += " ) ";
      expr(d.b.get());
      break;
    case ExprKind::EBreak: buf += "break"; break;
    case ExprKind::EContinue: buf += "continue"; break;
    case ExprKind::EFunction:
      buf += "function";
      // hasAlt separates a named function from an anonymous one, which prints as "function(".
      if (d.hasAlt) {
        buf += ' ';
        buf += d.alt;
      }
      buf += '(';
      for (size_t i = 0; i < d.args.size(); ++i) {
        if (i) buf += ", ";
        if (d.args[i].opt) buf += '?';
        buf += d.args[i].name;
        addType(d.args[i].t.get());
      }
      buf += ')';
      addType(d.type.get());
      buf += ' ';
      expr(d.a.get());
      break;
    case ExprKind::EReturn:
      buf += "return";
      // A null child is a plain "return" here, so it is tested first and does not reach the null
      // marker.
      if (d.a) {
        buf += ' ';
        expr(d.a.get());
      }
      break;
    case ExprKind::EArray:
      expr(d.a.get());
      buf += '[';
      expr(d.b.get());
      buf += ']';
      break;
    case ExprKind::EArrayDecl:
      buf += '[';
      list(d.list);
      buf += ']';
      break;
    case ExprKind::ENew:
      buf += "new ";
      buf += d.name;
      buf += '(';
      list(d.list);
      buf += ')';
      break;
    case ExprKind::EThrow:
      buf += "throw ";
      expr(d.a.get());
      break;
    case ExprKind::ETry:
      buf += "try ";
      expr(d.a.get());
      buf += " catch( ";
      buf += d.name;
      addType(d.type.get());
      buf += ") ";
      expr(d.b.get());
      break;
    case ExprKind::EObject:
      if (d.fields.empty()) {
        buf += "{}";
        break;
      }
      tabs += '\t';
      buf += "{\n";
      for (const ObjectField& f : d.fields) {
        // Fields use the same indentation as block statements, and each one ends in a comma, the
        // last included.
        buf += tabs;
        buf += f.name;
        buf += " : ";
        expr(f.e.get());
        buf += ",\n";
      }
      tabs.erase(0, 1);
      buf += '}';
      break;
    case ExprKind::ETernary:
      expr(d.a.get());
      buf += " ? ";
      expr(d.b.get());
      buf += " : ";
      expr(d.c.get());
      break;
    case ExprKind::ESwitch:
      buf += "switch( ";
      expr(d.a.get());
      buf += ") {";
      for (const SwitchCase& c : d.cases) {
        buf += "case ";
        list(c.values);
        buf += ": ";
        expr(c.expr.get());
        buf += ";\n";
      }
      // The default body lives in slot b, outside the list of cases, and is printed last wherever
      // it stood in the source.
      if (d.b) {
        buf += "default: ";
        expr(d.b.get());
        buf += ";\n";
      }
      buf += '}';
      break;
    case ExprKind::EDoWhile:
      buf += "do ";
      // Body first and condition second, the reverse of the slot order, because EDoWhile shares
      // its layout with EWhile.
      expr(d.b.get());
      buf += " while ( ";
      expr(d.a.get());
      buf += " )";
      break;
    case ExprKind::EUsing:
      // The name comes from the class value stored by the parser, not from d.name. A value that is
      // not a class adds no text.
      if (d.any.isClass()) {
        buf += "using ";
        buf += d.any.asClass()->name;
      }
      break;
    case ExprKind::EImport:
      if (d.any.isClass()) {
        buf += "import ";
        buf += d.any.asClass()->name;
        // The alias is printed only when hasAlt is set and the alias is not empty; d.name is not
        // used here.
        if (d.hasAlt && !d.alt.empty()) {
          buf += " as ";
          buf += d.alt;
        }
      }
      break;
    case ExprKind::EMeta:
      buf += '@';
      buf += d.name;
      // Metadata without arguments prints without parentheses, followed by the expression it is
      // attached to.
      if (!d.list.empty()) {
        buf += '(';
        list(d.list);
        buf += ')';
      }
      buf += ' ';
      expr(d.a.get());
      break;
    case ExprKind::ECheckType:
      // The parentheses are part of the type check syntax and so are written here, with no EParent
      // node needed.
      buf += '(';
      expr(d.a.get());
      buf += " : ";
      type(d.type.get());
      buf += ')';
      break;
    case ExprKind::EFinal:
    case ExprKind::ESwitchBinop:
    case ExprKind::ECoalesce:
    case ExprKind::ESafeNavigator:
    case ExprKind::EPackage: break;
  }
}

RT_REFLECT(Printer, "tidescriptBase.Printer") {
  // Types arrive as general values and are converted by CType::fromValue. The temporary reference
  // it returns lives until the end of the call, so the raw pointer passed on stays valid that
  // long. A null Error gives the text "null" instead of being dereferenced.
  c.field("buf", &Printer::buf)
      .field("tabs", &Printer::tabs)
      .method("exprToString", [](Printer& p, rt::Ref<Expr> e) { return p.exprToString(e.get()); })
      .method("typeToString", [](Printer& p, rt::Value t) { return p.typeToString(CType::fromValue(t).get()); })
      .method("add", [](Printer& p, rt::Value v) { p.add(v); })
      .method("addType", [](Printer& p, rt::Value t) { p.addType(CType::fromValue(t).get()); })
      .method("type", [](Printer& p, rt::Value t) { p.type(CType::fromValue(t).get()); })
      .method("expr", [](Printer& p, rt::Ref<Expr> e) { p.expr(e.get()); })
      .staticMethod("toString", [](rt::Ref<Expr> e) { return Printer::toString(e.get()); })
      .staticMethod("errorToString", [](rt::Ref<Error> e) { return e ? Printer::errorToString(*e) : std::string("null"); })
      .constructor<>();
}

}  // namespace tidescriptBase

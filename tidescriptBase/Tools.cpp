/*
 * Holds the reserved words and decides whether a value fits a typed variable. A declared type gets
 * its name from ctToType and a value gets its name from getType; accepts() then tries equality,
 * the name rules and at last one step of inheritance. An empty Name means that no type name is
 * known, and scripts see it as null. The reflection block offers the helpers to scripts, except
 * accepts(), which has no entry there.
 */
#include "tidescriptBase/Tools.h"

#include "runtime/ClassBuilder.h"
#include "runtime/Enum.h"
#include "tidescriptBase/CType.h"
#include "tidescriptBase/Expr.h"
#include "tidescriptBase/Unions.h"

namespace tidescriptBase {

const std::vector<std::string>& Tools::keys() {
  static const std::vector<std::string> k = {
      "import", "package",  "if",      "var",     "for",     "while",      "final",  "do",     "as",
      "using",  "break",    "continue", "public", "private", "static",     "overload", "override", "class",
      "function", "else",   "try",     "catch",   "abstract", "case",      "switch", "untyped", "cast",
      "typedef", "dynamic", "default", "enum",    "extern",  "extends",    "implements", "in", "macro",
      "new",    "null",     "return",  "throw",   "from",    "to",         "super",  "is"};
  return k;
}

const ExprDef* Tools::expr(const Expr* e) { return defOf(e); }

Tools::Name Tools::ctToType(const CType* t) {
  if (!t) return std::nullopt;
  switch (t->kind) {
    case CType::CTPath:
      if (t->pathParts.empty()) return std::nullopt;
      // Null is a wrapper, so its first parameter names the type: Null of Int gives Int, and
      // nested wrappers unwrap by recursion. Without a parameter there is no name to give.
      if (t->pathParts[0] == "Null") {
        if (t->params && !t->params->empty()) return ctToType((*t->params)[0].get());
        return std::nullopt;
      }
      return t->pathParts[0];
    case CType::CTFun:
    // Function types and parenthesised types share one name, the same that getType gives for a
    // function value.
    case CType::CTParent: return std::string("Function");
    case CType::CTAnon: return std::string("Anon");
    default: return std::nullopt;
  }
}

std::string Tools::getType(const rt::Value& v, bool includePath) {
  auto shortName = [includePath](const std::string& full) {
    if (includePath) return full;
    size_t dot = full.rfind('.');
    return dot == std::string::npos ? full : full.substr(dot + 1);
  };
  switch (v.kind()) {
    case rt::Kind::Null: return "null";
    case rt::Kind::Int: return "Int";
    case rt::Kind::Float: return "Float";
    case rt::Kind::Bool: return "Bool";
    case rt::Kind::Function: return "Function";
    case rt::Kind::String: return "String";
    case rt::Kind::Record:
    case rt::Kind::Class: return "Object";
    case rt::Kind::Enum: {
      // The value kind's text, TEnum(<name>), without its capital Ts.
      std::string text = "TEnum(" + v.asEnum()->enumInfo->name + ")";
      // The filter covers the union's name too: a value of tidescriptBase.Token gives
      // "Enum(tidescriptBase.oken)". This text ignores includePath and keeps the dots.
      std::string out;
      for (char c : text)
        if (c != 'T') out += c;
      return out;
    }
    default: break;
  }
  rt::Object* o = v.asObject();
  // Tested before the class name is used, so that an enum type held as a value reports "Object",
  // as a class does.
  if (o && o->as<rt::EnumInfo>()) return "Object";
  if (o) return shortName(o->classInfo().name);
  return "Unknown";
}

namespace {

bool isMapKind(const Tools::Name& n) {
  if (!n) return false;
  for (const char* m : {"Map", "StringMap", "IntMap", "ObjectMap", "HashMap", "EnumValueMap", "WeakMap"})
    if (*n == m) return true;
  return false;
}

}  // namespace

bool Tools::compatibleWithEachOther(const Name& expected, const Name& actual) {
  // Map kinds are interchangeable by name alone; the key type plays no part, so an IntMap passes
  // for a StringMap.
  if (isMapKind(expected) && isMapKind(actual)) return true;
  // Works in this direction only: an Array may go to a map variable, but no rule here lets a map
  // go to an Array one.
  if (isMapKind(expected) && actual == "Array") return true;
  if (expected && actual) {
    rt::ClassInfo* e = rt::registry::findClass(*expected);
    rt::ClassInfo* a = e ? rt::registry::findClass(*actual) : nullptr;
    // Accepts a value whose class is the direct parent of the expected one. A grandparent does not
    // match, because only one super link is followed.
    if (e && a && e->super == a) return true;
  }
  if (expected == "Float" && actual == "Int") return true;
  if (expected == "Dynamic") return true;
  // This is the text getType gives for a null value, not an empty Name. It lets null into a
  // variable of whatever type, and it is the one rule that can hold when expected is empty.
  return actual == "null";
}

bool Tools::compatibleWithEachOtherObjects(const rt::ClassInfo* cls, const Name& name) {
  if (!cls || !name) return false;
  rt::ClassInfo* c2 = rt::registry::findClass(*name);
  if (!c2) return false;
  // Siblings and the class itself do not match here; accepts() deals with equal names earlier.
  return c2->super == cls || cls->super == c2;
}

bool Tools::accepts(const Name& declared, const rt::Value& v, const rt::ClassInfo* cls) {
  std::string actual = getType(v);
  if (declared == actual || declared == "Anon" || compatibleWithEachOther(declared, actual)) return true;
  // The rules above saw the short name, such as C for a.b.C; the registry lookup made from here
  // gets the full path.
  return compatibleWithEachOtherObjects(cls, getType(v, true));
}

namespace {
rt::Value nameValue(const Tools::Name& n) { return n ? rt::Value(*n) : rt::Value(); }
Tools::Name nameOf(const rt::Value& v) { return v.isNull() ? std::nullopt : Tools::Name(v.toString()); }
}  // namespace

RT_STATIC_REFLECT(Tools, "tidescriptBase.Tools") {
  // Makes sure the unions exist before scripts use these helpers; repeated calls return at once.
  registerUnions();
  c.staticProperty("keys", [] { return Tools::keys(); }, nullptr)
      .staticProperty("thisName", [] { return std::string(Tools::thisName); }, nullptr)
      .staticMethod("expr", [](rt::Ref<Expr> e) { return e ? e->def.toValue() : rt::Value(); })
      .staticMethod("ctToType", [](rt::Value t) { return nameValue(Tools::ctToType(CType::fromValue(t).get())); })
      .staticMethod("getType", [](rt::Value v, std::optional<bool> path) { return Tools::getType(v, path.value_or(false)); })
      .staticMethod("compatibleWithEachOther",
                    [](rt::Value e, rt::Value a) { return Tools::compatibleWithEachOther(nameOf(e), nameOf(a)); })
      .staticMethod("compatibleWithEachOtherObjects", [](rt::Value cls, rt::Value name) {
        // A value that is not a class becomes a null pointer, which the check answers with false.
        return Tools::compatibleWithEachOtherObjects(cls.isClass() ? cls.asClass() : nullptr, nameOf(name));
      });
}

}  // namespace tidescriptBase

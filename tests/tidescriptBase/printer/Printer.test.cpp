// The printer: the text of trees and types, and the texts of the failure kinds.
#include <gtest/gtest.h>

#include "runtime/Reflect.h"
#include "tidescriptBase/ErrorDef.h"
#include "tidescriptBase/Printer.h"
#include "tidescriptBase/Script.h"

namespace {

using tidescriptBase::CType;
using tidescriptBase::ErrorDef;
using tidescriptBase::Printer;

// The temporary reference that parse returns lives until the end of the full expression, so the
// raw pointer stays valid while toString runs.
std::string printed(const std::string& src) { return Printer::toString(tstest::parse(src).get()); }

// A script and the text its tree prints as, which need not be the script again.
struct PrintCase {
  const char* src;
  const char* expected;
};

// The printer writes from the tree, so details of the source change: an arrow function comes out
// as "function", single quotes turn double, and the default of "?b : Int = 2" and the type
// arguments of "new A<B>(1)" are dropped. A while condition is held as a Parent node, which is why
// it prints with two pairs of parentheses.
const PrintCase kPrinted[] = {
    {"var x : Int = 1 + 2", "var x : Int = 1 + 2"},
    {"f(a, b)", "f(a, b)"},
    {"g()(1)", "(g())(1)"},
    {"a.b[c]", "a.b[c]"},
    {"-x", "-x"},
    {"x++", "x++"},
    {"'a\"b\nc\td\\\\e'", "\"a\\\"b\\nc\\td\\e\""},
    {"1.5", "1.5"},
    {"2.0", "2.0"},
    {"if (a) b else c", "if( a ) b else c"},
    {"while (a) b", "while( (a) ) b"},
    {"for (i in 0...3) f(i)", "for( i in 0 ... 3 ) f(i)"},
    {"do x while (y)", "do x while ( (y) )"},
    {"function f(a, ?b : Int = 2) : Bool return a", "function f(a, ?b : Int) : Bool return a"},
    {"(a, b) -> a", "function(a, b) return a"},
    {"return;", "return"},
    {"[1, 2]", "[1, 2]"},
    {"new A<B>(1)", "new A(1)"},
    {"throw e", "throw e"},
    {"try a catch (e : T) b", "try a catch( e : T) b"},
    {"{}", "{}"},
    {"{a: 1, b: 2}", "{\n\ta : 1,\n\tb : 2,\n}"},
    {"c ? a : b", "c ? a : b"},
    {"switch (x) { case 1, 2: a; default: b; }", "switch( (x)) {case 1, 2: a;\ndefault: b;\n}"},
    {"using StringTools", "using StringTools"},
    {"import StringBuf as B", "import StringBuf as B"},
    {"import Math.PI", ""},
    {"(a : Array<Int>)", "(a : Array<Int>)"},
    {"a; { b; c; }", "{\n\ta;\n\t{\n\t\tb;\n\t\tc;\n};\n}"},  // closing braces are not indented
    // Kinds that print nothing.
    {"final x = 1", ""},
    {"a ?? b", ""},
    {"a?.b", ""},
    {"package a.b", ""},
    {"{ a ?? b; }", "{\n\t;\n}"},
};

TEST(Printer, Expressions) {
  for (const PrintCase& c : kPrinted) EXPECT_EQ(printed(c.src), c.expected) << c.src;
}

// These trees are built directly, because the parser refuses "@meta x" and gives no call without a
// callee.
TEST(Printer, NodesMadeByHand) {
  using tstest::ExprKind;
  // Takes the definition by value, so a caller can print it, add to it and print it again, as the
  // meta case does.
  auto node = [](tstest::ExprDef d) { return rt::make<tstest::Expr>(std::move(d), 0, 0, rt::Value(), 1); };
  EXPECT_EQ(Printer::toString(nullptr), "??NULL??");
  tstest::ExprDef call(ExprKind::ECall);
  call.list.push_back(tstest::parse("1"));
  EXPECT_EQ(Printer::toString(node(call).get()), "??NULL?\?(1)");
  tstest::ExprDef meta(ExprKind::EMeta);
  meta.name = "keep";
  meta.a = tstest::parse("x");
  EXPECT_EQ(Printer::toString(node(meta).get()), "@keep x");
  // With an empty list the annotation printed no parentheses. Once there are arguments they go
  // between the name and the expression.
  meta.list.push_back(tstest::parse("1"));
  meta.list.push_back(tstest::parse("'s'"));
  EXPECT_EQ(Printer::toString(node(meta).get()), "@keep(1, \"s\") x");
  tstest::ExprDef sb(ExprKind::ESwitchBinop);
  sb.a = tstest::parse("x");
  EXPECT_EQ(Printer::toString(node(sb).get()), "");
}

TEST(Printer, Types) {
  // A type can't be parsed alone here, so it is wrapped in a variable declaration and taken from
  // that node. The local e keeps the type alive while it is printed.
  auto type = [](const std::string& t) {
    rt::Ref<tstest::Expr> e = tstest::parse("var v : " + t + ";");
    return Printer().typeToString(e->def.type.get());
  };
  EXPECT_EQ(type("a.b.C<Int>"), "a.b.C<Int>");
  EXPECT_EQ(type("Int -> String -> Bool"), "Int -> String -> Bool");
  EXPECT_EQ(type("() -> Void"), "Void -> Void");
  // One named argument changes the whole form, from arrows between the types to a bracketed list
  // with no spaces round the colon and arrow.
  EXPECT_EQ(type("(a : Int) -> Void"), "(a:Int)->Void");
  EXPECT_EQ(type("(a : Int, ?b : String) -> Void"), "(a:Int, b:?String)->Void");
  EXPECT_EQ(type("{ a : Int, b : String }"), "{ a : Int, b : String }");
  EXPECT_EQ(type("{}"), "{}");
  EXPECT_EQ(type("(Int)"), "(Int)");
  EXPECT_EQ(type("Map<String, Array<Int>>"), "Map<String, Array<Int>>");
  // A function type with one named argument writes the others under "_".
  auto t = CType::fun({CType::named("a", CType::path({"Int"}, std::nullopt)), CType::path({"Bool"}, std::nullopt)},
                      CType::path({"Void"}, std::nullopt));
  EXPECT_EQ(Printer().typeToString(t.get()), "(a:Int, _:Bool)->Void");
}

TEST(Printer, ErrorTexts) {
  using K = ErrorDef;
  struct Text {
    rt::Value kind;
    const char* expected;
  };
  // A few rows show how optional parts behave: character code 0 is written as EOF, an access error
  // without a name prints "null", and a type mismatch without a variable loses its ending.
  // EUnexistingField goes through create because it takes two values, the field first and then the
  // object, while the text puts the object first.
  const Text texts[] = {
      {K::make(K::EDuplicate, "f"), "Duplicate class field declaration (f)."},
      {K::invalidChar(0), "Invalid character: 'EOF' (0)"},
      {K::invalidChar(35), "Invalid character: '#' (35)"},
      {K::make(K::EUnexpected, ")"), "Unexpected )"},
      {K::make(K::EFunctionAssign, "f"), "Cannot rebind this method (f) : please use 'dynamic' before method declaration"},
      {K::make(K::EUnterminatedString), "Unterminated string"},
      {K::make(K::EUnterminatedComment), "Unterminated comment"},
      {K::make(K::EInvalidPreprocessor, "Unclosed"), "Invalid preprocessor (Unclosed)"},
      {K::make(K::EUnknownVariable, "v"), "Unknown variable: v"},
      {K::make(K::EInvalidIterator, "5"), "Invalid iterator: 5"},
      {K::make(K::EInvalidOp, "!"), "Invalid operator: !"},
      {K::make(K::EInvalidAccess, "x"), "Tried to access a null variable x"},
      {K::make(K::EInvalidAccess), "Tried to access a null variable null"},
      {K::unmatchingType("Int", "String", "x"), "String should be Int for variable \"x\"."},
      {K::unmatchingType("Int", "String", std::nullopt), "String should be Int."},
      {K::make(K::ECustom, "anything"), "anything"},
      {K::make(K::EInvalidFinal, "x"), "You cannot reassign a value to the final variable \"x\"."},
      {rt::Value(K::info().create(K::EUnexistingField, {rt::Value("f"), rt::Value(3)})), "3 has no field f"},
      {K::make(K::EUnknownIdentifier, "u"), "Unknown identifier: u."},
      {K::make(K::EUpperCase), "Package name cannot have capital letters."},
  };
  for (const Text& t : texts) {
    tidescriptBase::Error e(t.kind, 5, 9, rt::Value("main"), 3);
    EXPECT_EQ(e.toString(), std::string("main:3: ") + t.expected);
  }
  // An empty origin is printed as "null" and not left out, so the text keeps its three parts.
  tidescriptBase::Error noOrigin(K::make(K::EUnterminatedString), 0, 0, rt::Value(), 7);
  EXPECT_EQ(Printer::errorToString(noOrigin), "null:7: Unterminated string");
  // The record's fields and text by name.
  rt::Value err(rt::make<tidescriptBase::Error>(K::make(K::ECustom, "m"), 1, 2, rt::Value("o"), 4));
  EXPECT_EQ(err.get("line").toInt(), 4);
  // Calling toString by name, as a script would, has to give the same form of text as the direct
  // call.
  EXPECT_EQ(rt::reflect::callMethod(err, "toString", {}).toString(), "o:4: m");
}

}  // namespace

// The parser: the trees of expressions, statements, functions, literals and
// types, its failures, and its token stream and positions.
#include <gtest/gtest.h>

#include "tidescriptBase/ErrorDef.h"
#include "tidescriptBase/Script.h"

namespace {

using tidescriptBase::Parser;

// An enumeration the imports below reach by name.
[[maybe_unused]] rt::EnumInfo* const kColor = new rt::EnumInfo("test.Color", {{"Red", 0}, {"Rgb", 3}});

// The tree of a script as text, or "error: " and the failure's text.
std::string tree(const std::string& src) {
  // Only rt::Exception becomes text here. Anything else thrown leaves the function and fails the
  // running test.
  try {
    return tstest::treeText(tstest::parse(src).get());
  } catch (const rt::Exception& e) {
    return "error: " + tstest::failureText(e);
  }
}

// One row of the tables below: a script and the text that tree must give for it, which is either
// the tree or the failure. Both pointers aim at string literals, so the rows own nothing.
struct TreeCase {
  const char* src;
  const char* expected;
};

// Each operator is written in its own parentheses, so the expected text shows the grouping: "a * b
// % c" gives (a*(b%c)) because % binds tighter than *, and "a & b == c" gives ((a&b)==c), the
// other way round from C++. A call is written f[args]. A minus before a number folds into the
// literal, while "-(5)" keeps its Parent node. A comprehension becomes a block that declares a
// temporary array, loops and pushes, then ends with the array as its value. The backslash in
// "?\?=" keeps C++ from reading a trigraph.
const TreeCase kExpressions[] = {
    {"1 + 2 * 3", "(1+(2*3))"},
    {"1 - 2 - 3", "((1-2)-3)"},
    {"a = b = c", "(a=(b=c))"},
    {"a += b * c", "(a+=(b*c))"},
    {"a * b % c", "(a*(b%c))"},
    {"a & b == c", "((a&b)==c)"},
    {"x is Int && y", "((xisInt)&&y)"},
    {"0...n", "(0...n)"},
    {"-5", "-5"},
    {"-5 * 2", "((-5)*2)"},
    {"-(5)", "(-Parent(5))"},
    {"-a.b", "(-a.b)"},
    {"!a && b", "((!a)&&b)"},
    {"!f(x)", "(!f[x])"},
    {"a++", "(a++)"},
    {"i++ + 1", "((i++)+1)"},
    {"a ? b : c ? d : e", "Ternary(a,b,Ternary(c,d,e))"},
    {"a + b ? c : d", "Ternary((a+b),c,d)"},
    {"x = a ? b : c", "(x=Ternary(a,b,c))"},
    {"a ?? b + c", "Coalesce(a,(b+c))"},
    {"a + b ?? c", "(a+Coalesce(b,c))"},
    {"a ?\?= b", "Coalesce=(a,b)"},
    {"x = a?.b", "(x=a?.b)"},
    {"a.b(c)[d]", "Array(a.b[c],d)"},
    {"[1 2 3]", "Arr[1,2,3]"},
    {"[1, 2, ]", "Arr[1,2]"},
    {"[]", "Arr[]"},
    {"[a => 1]", "Arr[(a=>1)]"},
    {"[for (i in 0...3) i]", "{[Var(__a_0:_=Arr[]),For(i,(0...3),__a_0.push[i]),__a_0]}"},
    {"[for (i in a) if (i > 0) i]", "{[Var(__a_0:_=Arr[]),For(i,a,If((i>0),__a_0.push[i])),__a_0]}"},
    {"[for (i in a) if (i > 0) i else 0]", "{[Var(__a_0:_=Arr[]),For(i,a,__a_0.push[If((i>0),i,0)]),__a_0]}"},
    {"[while (c) { x; }]", "{[Var(__a_0:_=Arr[]),While(Parent(c),{[__a_0.push[x]]}),__a_0]}"},
    {"[while (c) { x; y; }]", "{[Var(__a_0:_=Arr[]),While(Parent(c),__a_0.push[{[x,y]}]),__a_0]}"},
    {"{}", "Obj()"},
    {"{ a: 1 }", "Obj(a:1)"},
    {"{a: 1, b: 2,}", "Obj(a:1,b:2)"},
    {"{ a; }", "{[a]}"},
    {"() -> 1", "Fn() Return(1)"},
    {"x -> x + 1", "Fn(x) Return((x+1))"},
    {"(x) -> x", "Fn(x) Return(x)"},
    {"(x : Int) -> x", "Fn(x:Int) Return(x)"},
    {"(a, b) -> a + b", "Fn(a,b) Return((a+b))"},
    {"(a, b : Int) -> b", "Fn(a,b:Int) Return(b)"},
    {"(a : Int)", "Check(a:Int)"},
    {"f(a, b)", "f[a,b]"},
    {"g()(1)", "g[][1]"},
};

TEST(Parser, Expressions) {
  // The source is streamed into the message because a mismatch shows only the two trees. EXPECT
  // rather than ASSERT lets the remaining rows run after one has failed.
  for (const TreeCase& c : kExpressions) EXPECT_EQ(tree(c.src), c.expected) << c.src;
}

// A declared type without an initialiser supplies a default: Int gives 0, Float 0f and Bool false,
// while String and untyped variables stay empty, written "_". Several names in one var become a
// block of declarations. In a switch, "case 1 | 2" becomes a SwitchBinop that carries the subject,
// and "case _" is written both as a case and as the default. An import whose class can't be found
// still parses, with null in place of the class.
const TreeCase kStatements[] = {
    {"var x;", "Var(x:_=_)"},
    {"var x : Int;", "Var(x:Int=0)"},
    {"var f : Float;", "Var(f:Float=0f)"},
    {"var b : Bool;", "Var(b:Bool=false)"},
    {"final b : Bool;", "Final(b:Bool=false!)"},
    {"var s : String;", "Var(s:String=_)"},
    {"var a = 1, b : Int, c;", "{[Var(a:_=1),Var(b:Int=0),Var(c:_=_)]}"},
    {"final a = 1, b = 2;", "{[Final(a:_=1),Final(b:_=2)]}"},
    {"if (a) b; else c;", "If(a,b,c)"},
    {"if (a) b; c;", "{[If(a,b),c]}"},
    {"if (a) { b; } else { c; } d;", "{[If(a,{[b]},{[c]}),d]}"},
    {"while (a) b;", "While(Parent(a),b)"},
    {"do x++ while (i < 3);", "DoWhile(Parent((i<3)),(x++))"},
    {"for (i in 0...3) x;", "For(i,(0...3),x)"},
    {"function f() {} f();", "{[Fn f() Obj(),f[]]}"},
    {"var f = function() { 1; }", "Var(f:_=Fn() {[1]})"},
    {"dynamic function f() {}", "Fn f dyn() Obj()"},
    {"function(a, ?b : Int = 3, c) {}", "Fn(a,?b:Int=3,c) Obj()"},
    {"function f() : Int return 1;", "Fn f():Int Return(1)"},
    {"return;", "Return()"},
    {"return 1;", "Return(1)"},
    {"while (true) { break; continue; }", "While(Parent(true),{[Break(),Continue()]})"},
    {"throw 'x';", "Throw('x')"},
    {"new Map<String, Int>();", "New(Map<String><Int>[])"},
    {"new Map<String Int>();", "New(Map<String><Int>[])"},
    {"new pixie.PxSprite(0, 0);", "New(pixie.PxSprite[0,0])"},
    {"new Foo();", "New(Foo[])"},
    {"try foo() catch (e) trace(e);", "Try(foo[],e:_,trace[e])"},
    {"try foo() catch (e : String) bar();", "Try(foo[],e:String,bar[])"},
    {"switch (x) { case 1 | 2: a; case 3 if (y > 0), 4: b; case _: c; }",
     "Switch(Parent(x);[SwitchBinop(Parent(x),1,2)]=>a;[3,4] if Parent((y>0))=>b;[_]=>c;default=>c)"},
    {"switch (x) { case 1 | 2 | 3: a; }", "Switch(Parent(x);[SwitchBinop(Parent(x),(1|2),3)]=>a;default=>_)"},
    {"switch (x) { case 1: case 2: a; b; default: }", "Switch(Parent(x);[1]=>{[]};[2]=>{[a,b]};default=>{[]})"},
    {"import StringTools;", "Import(StringTools)"},
    {"import StringTools as ST;", "Import(ST as ST)"},
    {"import Math.PI;", "Import(PI)"},
    {"import nope.Thing;", "Import(Thing,null)"},
    // Package names of capitals are no package: the class path ends at the first of them.
    {"import tidescriptBase.Token;", "Import(Token,null)"},
    {"import test.Color.Red;", "Import(Red)"},
    {"package;", "Package()"},
    {"package my.pack;", "Package(my.pack)"},
    {"using StringTools;", "Using(StringTools)"},
    {"var x : Array<Array<Int>>;", "Var(x:Array<Array<Int>>=_)"},
    {"var f : Int -> String -> Bool;", "Var(f:Fun(Int,String;Bool)=_)"},
    {"var f : (Int, String) -> Bool;", "Var(f:Fun(Int,String;Bool)=_)"},
    {"var f : (Int) -> Bool;", "Var(f:Fun(Parent(Int);Bool)=_)"},
    {"var f : () -> Void;", "Var(f:Fun(;Void)=_)"},
    {"var f : (a : Int, ?b : String) -> Void;", "Var(f:Fun(Named(a,Int),Named(b,Opt(String));Void)=_)"},
    {"var t : { var a : Int; var b : String; };", "Var(t:Anon(a:Int,b:String)=_)"},
    {"var t : { a : Int, b : String };", "Var(t:Anon(a:Int,b:String)=_)"},
    {"var t : { @:meta(1, 2) a : Int, @m b : Int };", "Var(t:Anon(a:Int,b:Int)=_)"},
    {"var t : {};", "Var(t:Anon()=_)"},
    {"var n : Null<Int>;", "Var(n:Null<Int>=_)"},
    {"var c : a.b.C<Int>;", "Var(c:a.b.C<Int>=_)"},
};

TEST(Parser, Statements) {
  // A script with one statement is compared as that bare node, and one with several as a {[...]}
  // block, which is why some expected texts have the outer braces and others don't.
  for (const TreeCase& c : kStatements) EXPECT_EQ(tree(c.src), c.expected) << c.src;
}

const TreeCase kFailures[] = {
    {"var if = 1;", "error: test:1: Keyword if cannot be used as variable name"},
    {"var null;", "error: test:1: Keyword null cannot be used as variable name"},
    {"var 5 = 1;", "error: test:1: Missing variable identifier"},
    {"var 'a' = 1;", "error: test:1: Unexpected a"},
    {"return }", "error: test:1: Unexpected }"},
    {"do x; y", "error: test:1: Unexpected ;"},
    {"dynamic var x;", "error: test:1: Unexpected var"},
    {"else x;", "error: test:1: Unexpected else"},
    {"cast x", "error: test:1: Unexpected x"},
    {"f(a, )", "error: test:1: Unexpected )"},
    {"function(a, ) {}", "error: test:1: Unexpected )"},
    {"(a, b) a + b", "error: test:1: Unexpected a"},
    {"{a: 1, \"b\": 2}", "error: test:1: Unexpected b"},
    {"{a: 1 b: 2}", "error: test:1: Unexpected b"},
    {"a?.b();", "error: test:1: Unexpected ("},
    {"a?.b + 1;", "error: test:1: Unexpected +"},
    {"@meta x", "error: test:1: Unexpected @meta"},
    {"var x = 1 var y", "error: test:1: Unexpected var"},
    {"import a.b.*;", "error: test:1: * not supported"},
    {"using Nope;", "error: test:1: Invalid class Nope"},
    {"using;", "error: test:1: Unexpected ;"},
    {"var f : (a : Int = 1) -> Void;", "error: test:1: Default values not allowed in function types"},
    {"var f : (?a : Int) -> Void;", "error: test:1: Unexpected ?"},
    {"a[1;", "error: test:1: Unexpected ;"},
    {"a ? b c", "error: test:1: Unexpected c"},
    {"switch (x) { case _: a; default: b; }", "error: test:1: Unexpected default"},
    {"\n\nx = ;", "error: test:3: Unexpected ;"},
};

TEST(Parser, Failures) {
  // A script that parsed after all would give its tree here without the "error: " prefix, so a
  // rule that has become too lenient shows up as a mismatch too.
  for (const TreeCase& c : kFailures) EXPECT_EQ(tree(c.src), c.expected) << c.src;
}

TEST(Parser, WholeScripts) {
  // One parser serves every parse in this test, so the checks also cover its use again after
  // earlier scripts.
  auto p = rt::make<Parser>();
  // Nothing to run still gives a tree: an empty block that starts at 0, not a null reference. Text
  // made only of spaces or comments counts as nothing.
  for (const char* blank : {"", "  \n\t", "// only\n/* comments */"}) {
    rt::Ref<tstest::Expr> e = p->parseString(blank, "s");
    EXPECT_TRUE(e->is(tstest::ExprKind::EBlock)) << blank;
    EXPECT_TRUE(e->def.list.empty());
    EXPECT_EQ(e->pmin, 0);
  }
  rt::Ref<tstest::Expr> one = p->parseString("x;", "s");
  EXPECT_TRUE(one->is(tstest::ExprKind::EIdent));  // one statement is the node itself
  // A second statement is what makes the root a block. The origin is then read from a child,
  // because inner nodes carry it as well as the root.
  rt::Ref<tstest::Expr> two = p->parseString("x; y;", "s");
  EXPECT_TRUE(two->is(tstest::ExprKind::EBlock));
  EXPECT_EQ(two->def.list.size(), 2u);
  EXPECT_EQ(two->def.list[1]->origin.toString(), "s");
  // No origin given: the default name.
  EXPECT_EQ(p->parseString("z")->origin.toString(), "VUzirud");
}

TEST(Parser, LineCountGoesOnAcrossParses) {
  auto p = rt::make<Parser>();
  p->parseString("a;\nb;", "s");
  EXPECT_EQ(p->line, 2);
  try {
    p->parseString("c = ;", "s");
    // FAIL ends the test at once, so a parse that succeeds can't pass by skipping the catch block.
    FAIL();
  } catch (const rt::Exception& e) {
    EXPECT_EQ(tstest::failureText(e), "s:2: Unexpected ;");
  }
}

// Positions count characters from 0 and pmax is the last character, not the one after it. In "x =
// )" the bracket is at 4, so both ends of the range are 4.
TEST(Parser, RaisedErrorCarriesTheTokenRange) {
  auto p = rt::make<Parser>();
  try {
    p->parseString("x = )", "orig");
    FAIL();
  } catch (const rt::Exception& e) {
    // The exception carries the Error record as its value, which gives access to its fields and
    // not only to its text. The ASSERT that follows must stay ahead of the reads through the
    // pointer.
    auto* err = e.value().objectAs<tidescriptBase::Error>();
    ASSERT_NE(err, nullptr);
    EXPECT_EQ(err->pmin, 4);
    EXPECT_EQ(err->pmax, 4);
    EXPECT_EQ(err->origin.toString(), "orig");
    EXPECT_EQ(err->e.asEnum()->ctorName(), "EUnexpected");
  }
}

TEST(Parser, NodePositions) {
  auto p = rt::make<Parser>();
  // The text has two spaces, then the minus at 2 and the digit at 3, so the folded literal covers
  // 2 to 3.
  rt::Ref<tstest::Expr> neg = p->parseString("  -5", "s");
  EXPECT_EQ(neg->pmin, 2);  // a folded literal starts at its minus sign
  EXPECT_EQ(neg->pmax, 3);
  // The sum starts where its left operand starts and ends where its right one ends: seven
  // characters, 0 to 6.
  rt::Ref<tstest::Expr> sum = p->parseString("ab + cd", "s");
  EXPECT_EQ(sum->pmin, 0);
  EXPECT_EQ(sum->pmax, 6);
  rt::Ref<tstest::Expr> lines = p->parseString("a;\nb;", "s");
  EXPECT_EQ(lines->def.list[1]->line, 2);
}

// With resumeErrors set, a parse carries on after a syntax error and still returns a tree. The
// first text has three faults, a missing name, a stray bracket and an open string, and must still
// give a block.
TEST(Parser, ResumedErrorsLeaveGaps) {
  auto p = rt::make<Parser>();
  p->resumeErrors = true;
  rt::Ref<tstest::Expr> e = p->parseString("var = ; x = ) ; 'open", "s");
  ASSERT_TRUE(e);
  EXPECT_TRUE(e->is(tstest::ExprKind::EBlock));
  // Setting the flag again makes the next two checks independent of whether the first parse left
  // it on. Both texts break off in the middle of a construct, and only the absence of an exception
  // is checked, not the tree.
  p->resumeErrors = true;
  EXPECT_NO_THROW(p->parseString("switch (x) { case 1: new A<B", "s"));
  EXPECT_NO_THROW(p->parseString("{ a: 1, [ (", "s"));
}

// The number in a temporary's name keeps two comprehensions of one script apart: the first gets
// __a_0 and the second __a_1. The count starts again with each parse, so the same parser gives
// __a_0 once more for the next script.
TEST(Parser, ComprehensionNamesStartAgainEachParse) {
  auto p = rt::make<Parser>();
  std::string first = tstest::treeText(p->parseString("[for (i in a) i]; [for (j in b) j];").get());
  EXPECT_NE(first.find("__a_1"), std::string::npos);
  std::string again = tstest::treeText(p->parseString("[for (i in a) i];").get());
  EXPECT_NE(again.find("__a_0"), std::string::npos);
}

TEST(Parser, DeepNestingIsRefused) {
  // Too deep to parse is an error, never a crash or a parse that takes for ever.
  auto chain = [](std::string head, const std::string& step, int n = 20000) {
    // Appends step to head n times, so chain("a", ".b", 3) gives "a.b.b.b".
    for (int i = 0; i < n; ++i) head += step;
    return head;
  };
  // Each source nests in its own way: brackets, array literals, right operands, a run of "1e", and
  // chains that grow to the left. All of them are far past the limit and have to end in the same
  // error.
  for (const std::string& src : {std::string(5000, '(') + "1" + std::string(5000, ')'),
                                 std::string(3000, '[') + std::string(3000, ']'), [] {
                                   std::string s;
                                   for (int i = 0; i < 20000; ++i) s += "1+";
                                   return s + "1";
                                 }(),
                                 [] {
                                   std::string s;
                                   for (int i = 0; i < 20000; ++i) s += "1e";
                                   return s;
                                 }(),
                                 // Chains of fields, calls and postfix operators nest too.
                                 chain("a", ".b"), chain("f", "()"), chain("a", "++")}) {
    // The depth error has to come through with resumeErrors set as well. If it were swallowed like
    // other syntax errors, the parse would go on into the nesting it is meant to stop.
    for (bool resume : {false, true}) {
      // A new parser for each run keeps the line at 1, which the expected text relies on.
      auto p = rt::make<Parser>();
      p->resumeErrors = resume;
      try {
        p->parseString(src, "deep");
        // The sources run to tens of thousands of characters, so only the first 20 go into the
        // message.
        ADD_FAILURE() << "parsed " << src.substr(0, 20);
      } catch (const rt::Exception& e) {
        EXPECT_EQ(tstest::failureText(e), "deep:1: Too deeply nested");
      }
    }
  }
  // A long flat script is no nesting.
  std::string flat;
  // Statements side by side are entries of one block's list, so their number doesn't count towards
  // the depth: 20000 of them parse and all 20000 are in the list.
  for (int i = 0; i < 20000; ++i) flat += "x = 1;\n";
  EXPECT_EQ(rt::make<Parser>()->parseString(flat, "flat")->def.list.size(), 20000u);
  // Nor is a long chain within the limit, and a chain does not make what
  // follows it nest deeper: a sum of fields goes as deep as a sum of numbers.
  EXPECT_EQ(rt::make<Parser>()->parseString(chain("f", "().b", 300), "calls")->def.kind, tstest::ExprKind::EField);
  // Turns a refusal into false, so that two sources can be compared by whether they parse at all.
  auto parses = [](const std::string& src) {
    try {
      return rt::make<Parser>()->parseString(src, "sum") != nullptr;
    } catch (const rt::Exception&) {
      return false;
    }
  };
  // The check is that both sums have the same outcome, not that either parses. With 700 terms on
  // each side, a difference could only come from the field accesses using up depth of their own.
  EXPECT_EQ(parses(chain("", "o.b + ", 700) + "1"), parses(chain("", "1 + ", 700) + "1"));
}

TEST(Parser, ImportsResolveWhileParsing) {
  // The parser looks the class up as it reads the import and stores the class itself in the node,
  // so whoever runs the tree needs no lookup. With an alias, both name fields hold the alias and
  // the class keeps its own name.
  rt::Ref<tstest::Expr> e = tstest::parse("import StringBuf as B;");
  ASSERT_TRUE(e->def.any.isClass());
  EXPECT_EQ(e->def.any.asClass()->name, "StringBuf");
  EXPECT_EQ(e->def.name, "B");
  EXPECT_EQ(e->def.alt, "B");
  rt::Ref<tstest::Expr> c = tstest::parse("import test.Color.Rgb;");
  ASSERT_TRUE(c->def.any.isFunction());  // a constructor with arguments
  // Rgb was declared with three arguments in kColor, so the import yields a function that builds
  // the value. Red has none.
  rt::Value made = (*c->def.any.asFunction())(1, 2, 3);
  EXPECT_EQ(made.toString(), "Rgb(1,2,3)");
}

TEST(Parser, TreesAreReachableByName) {
  rt::Ref<tstest::Expr> e = tstest::parse("f(1, 'a')");
  // The value refers to the same node as e and not to a copy: the kind written through it further
  // down is seen when e is printed.
  rt::Value node(e);
  rt::Value kind = node.get("e");
  ASSERT_TRUE(kind.isEnum());
  EXPECT_EQ(kind.asEnum()->ctorName(), "ECall");
  EXPECT_EQ(node.get("pmin").toInt(), 0);
  EXPECT_EQ(node.get("line").toInt(), 1);
  // A kind written back by name replaces the node's kind.
  rt::EnumInfo* exprDef = rt::registry::findEnum("tidescriptBase.ExprDef");
  rt::EnumInfo* cnst = rt::registry::findEnum("tidescriptBase.Const");
  // Both pointers are used in the next statement, so a missing registration has to end the test
  // here.
  ASSERT_TRUE(exprDef && cnst);
  // A kind is an enumeration value whose arguments can be such values themselves: EConst holds a
  // CInt, which holds 7. After this the node no longer has anything of the call it was parsed as.
  node.set("e", rt::Value(exprDef->create("EConst", {rt::Value(cnst->create("CInt", {rt::Value(7)}))})));
  EXPECT_EQ(tstest::treeText(e.get()), "7");
  // These kinds must be found by name although the test builds no value of them, so a dropped
  // registration shows up here.
  for (const char* u : {"tidescriptBase.CType", "tidescriptBase.ErrorDef", "tidescriptBase.FieldAccess",
                        "tidescriptBase.FieldKind", "tidescriptBase.ModuleDecl", "tidescriptBase._Interp.Stop"})
    EXPECT_NE(rt::registry::findEnum(u), nullptr) << u;
  // The round trip of every kind through its value keeps the tree.
  rt::Ref<tstest::Expr> big = tstest::parse(
      "var a : Int = 1; final b = 2; function f(?x : Int = 3) : Bool return x; switch (a) { case 1 | 2 if (b > 0): 'x'; "
      "default: null; } try throw 1 catch (e : String) e; new A<B>(1); {k: [1 => 2]}; a ?? b; a?.c; "
      "do a++ while (false); for (i in 0...2) continue; import StringTools; using StringTools; (a : Int);");
  // The script packs many kinds of node into one tree. A kind that loses a part on the way to a
  // value and back changes the text. A new kind should be added to the script to be covered.
  std::string before = tstest::treeText(big.get());
  // The copy gets zero positions and no origin, because only the text of the two trees is
  // compared.
  rt::Ref<tstest::Expr> copy = rt::make<tstest::Expr>(tstest::ExprDef::fromValue(big->def.toValue()), 0, 0, rt::Value(), 0);
  EXPECT_EQ(tstest::treeText(copy.get()), before);
}

}  // namespace

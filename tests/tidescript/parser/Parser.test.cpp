// The expression, type and module parser: one row per text with the tree it
// gives or the error it reports.
#include <gtest/gtest.h>

#include "tidescript/Classic.h"

using namespace classictest;

namespace {

// In want, "_" stands for a part that is absent, so "if (a) b" gives EIf(a,b,_), while "[]" is a
// list that is present but empty. A trailing f marks a float, and "!" starts an error in place of
// a tree.
struct Case {
  const char* src;
  const char* want;
};

// Operators print with brackets around them, which makes the grouping visible; brackets written in
// the source show up as EParent instead. The two rows mixing % and * have to stay together: "a % b
// * c" and "a * b % c" both group the % first, which shows that it binds tighter and is not merely
// read from the left.
TEST(ClassicParser, Expressions) {
  // A brace opens an object when it is empty or a name and a colon follow, else a block; hence an
  // empty function body prints as EObject([]). A comprehension is rewritten as a block: declare
  // the array __a_0, run the loop with its innermost value wrapped in __a_0.push, then give __a_0
  // as the result. With "if (i > 1) i" the push lands inside the EIf, so elements that fail the
  // test add nothing. An arrow wraps its body in EReturn, which a plain function body does not
  // get.
  const Case cases[] = {
      // Precedence by rotation.
      {"1 + 2 * 3", "(1 + (2 * 3))"},
      {"1 - 2 - 3", "((1 - 2) - 3)"},
      {"a = b = c", "(a = (b = c))"},
      {"a % b * c", "((a % b) * c)"},
      {"a * b % c", "(a * (b % c))"},
      {"a & b == c", "((a & b) == c)"},
      {"a || b && c", "(a || (b && c))"},
      {"a += b * 2", "(a += (b * 2))"},
      {"(a + b) * c", "(EParent((a + b)) * c)"},
      // Prefix and postfix operators.
      {"-1", "-1"},
      {"-1.5", "-1.5f"},
      {"-x", "(-x)"},
      {"-2 * 3", "((-2) * 3)"},
      {"!a && b", "((!a) && b)"},
      {"~a", "(~a)"},
      {"x++", "(x++)"},
      {"++x", "(++x)"},
      {"(x)++;", "!EUnexpected(++)"},
      // The ternary operator.
      {"a ? b : c ? d : e", "ETernary(a,b,ETernary(c,d,e))"},
      {"x = a ? b : c", "(x = ETernary(a,b,c))"},
      {"a + b ? c : d", "ETernary((a + b),c,d)"},
      // Blocks and objects.
      {"{}", "EObject([])"},
      {"{a: 1}", "EObject([{a,1}])"},
      {"{a: 1, b: 2,}", "EObject([{a,1},{b,2}])"},
      {"{a;}", "EBlock([a])"},
      {"{a}", "!EUnexpected(})"},
      {"{\"a\": 1}", "!EUnexpected(:)"},
      {"", "EBlock([])"},
      {"1", "1"},
      {"a; b", "EBlock([a,b])"},
      // Statements.
      {"if (a) b; else c", "EIf(a,b,c)"},
      {"if (a) b", "EIf(a,b,_)"},
      {"if (a) b; c", "EBlock([EIf(a,b,_),c])"},
      {"var a = 1, b;", "EBlock([EVar(a,_,1),EVar(b,_,_)])"},
      {"function f() { return 1; } f();", "EBlock([EFunction([],EBlock([EReturn(1)]),f,_),ECall(f,[])])"},
      {"function f() {}", "EFunction([],EObject([]),f,_)"},
      {"while (a) b", "EWhile(EParent(a),b)"},
      {"do a while (b)", "EDoWhile(EParent(b),a)"},
      {"for (i in 0...3) a", "EFor(i,(0 ... 3),a)"},
      {"break", "EBreak"},
      {"return;", "EReturn(_)"},
      {"return 1", "EReturn(1)"},
      {"new a.b.C(1)", "ENew(a.b.C,[1])"},
      {"new Map<String, Int>()", "!EUnexpected(<)"},
      {"throw 'x'", "EThrow('x')"},
      {"try x catch (e : Dynamic) y", "ETry(x,e,_,y)"},
      {"try x catch (e : Int) y", "!EUnexpected(Int)"},
      {"switch (x) { case 1, 2: a; b; case 3: default: c; }",
       "ESwitch(EParent(x),[{[1,2],EBlock([a,b])},{[3],EBlock([])}],c)"},
      {"switch x { default: a; default: b; }", "!EUnexpected(default)"},
      {"else", "!EUnexpected(else)"},
      {"inline x", "!EUnexpected(inline)"},
      {"inline function() 1", "EFunction([],1,_,_)"},
      // Calls, fields, indexing.
      {"a.b(1, 2)[0]", "EArray(ECall(EField(a,b),[1,2]),0)"},
      {"f(a,)", "!EUnexpected())"},
      // Arrays and comprehensions.
      {"[1, 2, 3,]", "EArrayDecl([1,2,3])"},
      {"[1 2 3]", "EArrayDecl([1,2,3])"},
      {"[for (i in 0...3) i * 2]",
       "EBlock([EVar(__a_0,_,EArrayDecl([])),EFor(i,(0 ... 3),ECall(EField(__a_0,push),[(i * 2)])),__a_0])"},
      {"[for (i in a) if (i > 1) i]",
       "EBlock([EVar(__a_0,_,EArrayDecl([])),EFor(i,a,EIf((i > 1),ECall(EField(__a_0,push),[i]),_)),__a_0])"},
      {"[1 => 2, 3 => 4]", "EArrayDecl([(1 => 2),(3 => 4)])"},
      // Lambdas.
      {"x -> x + 1", "EFunction([{x}],EReturn((x + 1)),_,_)"},
      {"() -> 1", "EFunction([],EReturn(1),_,_)"},
      {"(a, b) -> a", "EFunction([{a},{b}],EReturn(a),_,_)"},
      {"(a : Int) -> a", "EFunction([{a,Int}],EReturn(a),_,_)"},
      {"(a : Int, b) -> a", "EFunction([{a,Int},{b}],EReturn(a),_,_)"},
      {"(1 + 2) -> 3", "!EUnexpected(->)"},
      // Metadata and preprocessor words.
      {"@meta x", "!EUnexpected(@meta)"},
      {"#foo", "!EUnexpected(#foo)"},
      {")", "!EUnexpected())"},
  };
  // Both comprehension rows expect __a_0, so the numbering of generated names must start afresh
  // for each text.
  for (const Case& c : cases) EXPECT_EQ(tree(c.src), c.want) << c.src;
}

TEST(ClassicParser, Options) {
  // Each value switches on a single option, so a row shows what that option alone allows: "catch
  // (e : Int)" is an error in the table above and parses here with types. Under resume a missing
  // operand becomes "_", as in "1 +", and an unclosed block ends with the text. For metadata,
  // "@meta x" has absent arguments and "@m() x" an empty list.
  Options json{.json = true}, types{.types = true}, meta{.meta = true}, resume{.resume = true};
  const struct {
    const char* src;
    Options o;
    const char* want;
  } cases[] = {
      {"{\"a b\": 1, c: 2}", json, "EObject([{a b,1},{c,2}])"},
      {"{1: 2}", json, "!EUnexpected(:)"},  // a number is no key: a block
      {"var x : Int = 1", types, "EVar(x,Int,1)"},
      {"var x : { a : Int }", types, "EVar(x,CTAnon([{a,Int,_}]),_)"},
      {"try x catch (e : Int) y", types, "ETry(x,e,Int,y)"},
      {"function (a, ?b, c = 1) {}", types, "EFunction([{a},{b,?},{c,1}],EObject([]),_,_)"},
      {"function (a, c = 1) {}", Options{}, "!EUnexpected(=)"},
      {"function (x : Int) : String return 'a'", types, "EFunction([{x,Int}],EReturn('a'),_,String)"},
      {"(x : Int)", Options{}, "ECheckType(x,Int)"},
      {"@meta x", meta, "EMeta(meta,_,x)"},
      {"@m(1, 2) x", meta, "EMeta(m,[1,2],x)"},
      {"@m() x", meta, "EMeta(m,[],x)"},
      {"1 +", resume, "(1 + _)"},
      {"{a", resume, "EBlock([a])"},
      {"-", resume, "_"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(tree(c.src, c.o), c.want) << c.src;
  }
}

TEST(ClassicParser, Types) {
  // A chain of arrows flattens into one function, so "Int -> String -> Void" takes two arguments,
  // but brackets keep a function whole: "(A -> B) -> C" takes one, itself a function. The lexer
  // joins neighbouring operator characters, yet in "Array<Array<Array<Int>>>" each ">" has to
  // close its own list.
  const Case cases[] = {
      {"Int", "Int"},
      {"a.b.Map<String, Int>", "a.b.Map<[String,Int]>"},
      {"Array<Array<Int>>", "Array<[Array<[Int]>]>"},
      {"Array<Array<Array<Int>>>", "Array<[Array<[Array<[Int]>]>]>"},
      {"Int -> Void", "CTFun([Int],Void)"},
      {"Int -> String -> Void", "CTFun([Int,String],Void)"},
      {"(Int, String) -> Void", "CTFun([Int,String],Void)"},
      {"(A -> B) -> C", "CTFun([CTParent(CTFun([A],B))],C)"},
      {"(Int)", "CTParent(Int)"},
      {"() -> Void", "CTFun([],Void)"},
      {"(x : Int, ?y : String) -> Void", "CTFun([CTNamed(x,Int),CTNamed(y,CTOpt(String))],Void)"},
      {"(x : Int = 1) -> Void", "!ECustom(Default values not allowed in function types)"},
      {"(?x : Int) -> Void", "!EUnexpected(?)"},
      {"(x, y) -> Void", "CTFun([x,y],Void)"},
      {"{ a : Int, b : String }", "CTAnon([{a,Int,_},{b,String,_}])"},
      {"{ var a : Int; var b : String; }", "CTAnon([{a,Int,_},{b,String,_}])"},
      {"{ @m a : Int, b : Int }", "CTAnon([{a,Int,[{m,_}]},{b,Int,_}])"},
      {"1", "!EUnexpected(1)"},
  };
  for (const Case& c : cases) {
    tidescript::Parser p;
    p.allowTypes = true;
    // parseType is called directly, so the parser is set up by hand first; the text goes in after
    // initParser.
    p.initParser("");
    p.input = c.src;
    p.readPos = 0;
    EXPECT_EQ(outcome([&] { return p.parseType(); }), c.want) << c.src;
  }
}

TEST(ClassicParser, Modules) {
  // The last two flags of DClass are both true for "private extern", while a typedef has one flag,
  // which "extern" leaves false. "import a.*" drops the star and sets its flag instead. A var
  // needs its semicolon, as "var x }" shows, unless its type or value ends in a closing brace.
  // Repeated modifiers are kept as written, so "override override" gives AOverride twice.
  const Case cases[] = {
      {"package a.b; import a.b.C; import a.*; class X extends Y implements Z { public static var v : Int = 1; function f() { } }",
       "[DPackage([a,b]),DImport([a,b,C],false),DImport([a],true),DClass({X,[],{},Y,[Z],"
       "[{v,[],[APublic,AStatic],KVar({_,_,Int,1})},{f,[],[],KFunction({[],EObject([]),_})}],false,false})]"},
      {"class X<T> {}", "!EInvalidOp(Unsupported class type parameters)"},
      {"private extern class X {}", "[DClass({X,[],{},_,[],[],true,true})]"},
      {"extern typedef T = Int", "[DTypedef({T,[],{},false,Int})]"},
      {"typedef T = Int;", "!EUnexpected(;)"},
      {"class X {};", "!EUnexpected(;)"},
      {"class X { var x; }", "[DClass({X,[],{},_,[],[{x,[],[],KVar({_,_,_,_})}],false,false})]"},
      {"class X { var x }", "!EUnexpected(})"},
      {"class X { var x = function() { } }", "[DClass({X,[],{},_,[],[{x,[],[],KVar({_,_,_,EFunction([],EObject([]),_,_)})}],false,false})]"},
      {"class X { var s : { a : Int } }", "[DClass({X,[],{},_,[],[{s,[],[],KVar({_,_,CTAnon([{a,Int,_}]),_})}],false,false})]"},
      {"class X { function f() return 1; }", "!EUnexpected(;)"},
      {"class X { function f() return 1 }", "[DClass({X,[],{},_,[],[{f,[],[],KFunction({[],EReturn(1),_})}],false,false})]"},
      {"class X { var x(get, never) : Int; }", "[DClass({X,[],{},_,[],[{x,[],[],KVar({get,never,Int,_})}],false,false})]"},
      {"class X { override override function f() 1 }",
       "[DClass({X,[],{},_,[],[{f,[],[AOverride,AOverride],KFunction({[],1,_})}],false,false})]"},
      {"import a;", "[DImport([a],false)]"},
      {"import a.1;", "!EUnexpected(0.1)"},  // ".1" is a number
      {"package;", "!EUnexpected(;)"},
      {"@:keep class X {}", "[DClass({X,[{:keep,_}],{},_,[],[],false,false})]"},
      {"enum E {}", "!EUnexpected(enum)"},
  };
  for (const Case& c : cases) {
    // allowTypes and the metadata option are left alone here, yet the rows use both types and
    // metadata: module declarations accept them regardless.
    tidescript::Parser p;
    EXPECT_EQ(outcome([&] { return p.parseModule(c.src); }), c.want) << c.src;
  }
}

TEST(ClassicParser, ResumedModulesEndAtTheEndOfInput) {
  tidescript::Parser p;
  p.resumeErrors = true;
  // "fn" starts no known field and the class is never closed. The field list gets "_" for it and
  // the loop has to stop at the end of the text, or it would go on adding empty fields.
  EXPECT_EQ(outcome([&] { return p.parseModule("class X { var a; fn"); }), "[DClass({X,[],{},_,[],[{a,[],[],KVar({_,_,_,_})},_],false,false})]");
}

TEST(ClassicParser, DeepNestingIsAnErrorAndTheParserGoesOn) {
  // One parser serves every step below: a depth count left over from a failed parse would make the
  // short texts that follow fail too.
  tidescript::Parser p;
  std::string deep = std::string(1000, '(') + "1" + std::string(1000, ')');
  EXPECT_EQ(outcome([&] { return p.parseString(deep); }), "!ECustom(Stack overflow)");
  std::string types = "var x : " + std::string(1000, '(') + "Int" + std::string(1000, ')');
  p.allowTypes = true;
  EXPECT_EQ(outcome([&] { return p.parseString(types); }), "!ECustom(Stack overflow)");
  EXPECT_EQ(outcome([&] { return p.parseString("(((1)))"); }), "EParent(EParent(EParent(1)))");
  // Chains of fields, calls, indices and postfix operators count their links.
  auto repeat = [](const std::string& s, int n) {
    std::string r;
    for (int i = 0; i < n; ++i) r += s;
    return r;
  };
  // Each link wraps the tree before it, so "a.b.b" is EField(EField(a,b),b) and 200000 links would
  // be a tree 200000 levels deep, even though the text has no nesting. The mixed chain has three
  // links per repeat, 150000 in total.
  for (const std::string& chain : {"a" + repeat(".b", 200000), "f" + repeat("()", 200000), "a" + repeat("[0]", 200000),
                                   "a" + repeat("++", 200000), "a" + repeat(".b(1)[2]", 50000) + " + 1"})
    EXPECT_EQ(outcome([&] { return p.parseString(chain); }), "!ECustom(Stack overflow)") << chain.substr(0, 12);
  // Four links on the left and one on the right are well within the bound, and the count must have
  // recovered from the chains above.
  EXPECT_EQ(outcome([&] { return p.parseString("a.b(1)[2]++ + c.d"); }),
            "((EArray(ECall(EField(a,b),[1]),2)++) + EField(c,d))");
  // A long sum of short chains is as deep as its sum, as before.
  EXPECT_NE(outcome([&] { return p.parseString("a.b" + repeat(" + a.b", 400)); }), "!ECustom(Stack overflow)");
}

}  // namespace

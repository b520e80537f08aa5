// The lexer and the preprocessor: one row per text with the tokens it gives
// or the error it reports.
#include <gtest/gtest.h>

#include "tidescript/Classic.h"

using namespace classictest;
using tidescript::Parser;
using tidescript::TokenK;

namespace {

// The tokens of a text up to the end, space-separated, or "!" and the error.
std::string lex(const std::string& src, bool json = false, std::vector<std::string> defined = {}) {
  // A name counts as defined by being set, whatever its value: "off" is stored as false, and "#if
  // off yes #else no #end" still takes the yes branch.
  Parser p;
  p.allowJSON = json;
  for (const std::string& d : defined) p.preprocesorValues->set(Value(d), d == "off" ? Value(false) : Value(1));
  // initParser comes first so that the text and position set after it are the ones token() reads.
  p.initParser("");
  p.input = src;
  p.readPos = 0;
  // out lives inside the lambda, so tokens read before an error are dropped: "x..y" gives just
  // "!EInvalidChar(121)", with no TId(x) in front.
  return outcome([&] {
    std::string out;
    // The bound ends the loop even if token() were never to give TEof; a row yielding more than
    // 100 tokens would be cut short here without notice.
    for (int i = 0; i < 100; ++i) {
      Parser::Token t = p.token();
      if (t.is(TokenK::TEof)) break;
      out += (out.empty() ? "" : " ") + show(t.toValue());
    }
    return Value(out);
  });
}

TEST(ClassicLexer, TokensOfEachText) {
  // EInvalidChar carries the code of the byte it reports: 101 is the "e" of "1e+3", 195 the first
  // of the two UTF-8 bytes of "é". Operators take the longest match, so "x-->y" splits into "--"
  // and ">". Integers are 32 bits wide: 0xFFFFFFFF wraps to -1, while the decimal 3000000000 is
  // above 2147483647 and becomes a float.
  struct Case {
    const char* src;
    const char* want;
  } cases[] = {
      {"", ""},
      {"a+=b", "TId(a) TOp(+=) TId(b)"},
      {"a!!b", "TId(a) TOp(!) TOp(!) TId(b)"},
      {"x-->y", "TId(x) TOp(--) TOp(>) TId(y)"},
      {"=> ==", "TOp(=>) TOp(==)"},
      {">>>= ...", "TOp(>>>=) TOp(...)"},
      {"1", "TConst(1)"},
      {"1.5", "TConst(1.5f)"},
      {"1.foo", "TConst(1f) TId(foo)"},
      {"0x1F", "TConst(31)"},
      {"0xFFFFFFFF", "TConst(-1)"},
      {"0X1F", "TConst(0) TId(X1F)"},
      {"0x", "TConst(0)"},
      {"3000000000", "TConst(3000000000f)"},
      {"1e3", "TConst(1000f)"},
      {"2.5e-1", "TConst(0.25f)"},
      {"1e 3", "TConst(1000f)"},
      {"1e+3", "!EInvalidChar(101)"},
      {"0...5", "TConst(0) TOp(...) TConst(5)"},
      {"8888888888...3", "TConst(8888888888f) TOp(...) TConst(3)"},
      {"1.5.3", "!EInvalidChar(46)"},
      {"x..y", "!EInvalidChar(121)"},
      {".5", "TConst(0.5f)"},
      {".1234567891", "TConst(0.1234567891f)"},
      {"a.b", "TId(a) TDot TId(b)"},
      {"( ) { } [ ] , ; ? :", "TPOpen TPClose TBrOpen TBrClose TBkOpen TBkClose TComma TSemicolon TQuestion TDoubleDot"},
      {"@meta @:native", "TMeta(meta) TMeta(:native)"},
      {"'it''s'", "TConst('it') TConst('s')"},
      {"\"a\\tb\"", "TConst('a\tb')"},
      {"'say \"hi\"'", "TConst('say \"hi\"')"},
      {"'a\\/b'", "!EInvalidChar(47)"},
      {"'\\u0041'", "!EInvalidChar(117)"},
      {"'\\q'", "!EInvalidChar(113)"},
      {"'open", "!EUnterminatedString"},
      {"/*/ x", "TId(x)"},
      {"a // rest", "TId(a)"},
      {"a /* b */ c", "TId(a) TId(c)"},
      {"/* never", "!EUnterminatedComment"},
      {"é", "!EInvalidChar(195)"},
      {"$", "!EInvalidChar(36)"},
      {"#foo", "TPrepro(foo)"},
      {"#end", "TPrepro(end)"},
  };
  for (const Case& c : cases) EXPECT_EQ(lex(c.src), c.want) << c.src;
}

TEST(ClassicLexer, JsonEscapes) {
  EXPECT_EQ(lex("'a\\/b'", true), "TConst('a/b')");
  EXPECT_EQ(lex("'\\u0041\\u00e9'", true), "TConst('A\xC3\xA9')");
  EXPECT_EQ(lex("'\\u00G1'", true), "!EInvalidChar(71)");
  EXPECT_EQ(lex("'\\u00", true), "!EUnterminatedString");
}

TEST(ClassicLexer, PreprocessorBranches) {
  // The first branch that holds wins, so with a and b both defined the #elseif row gives just x. A
  // condition without parentheses stops after one operand: in "#if a && b x #end" the "&& b" is
  // already branch content. Skipped text is still split into tokens, which is why 'open is an
  // error even in a branch not taken.
  struct Case {
    const char* src;
    std::vector<std::string> defined;
    const char* want;
  } cases[] = {
      {"#if debug a #else b #end", {"debug"}, "TId(a)"},
      {"#if !debug a #else b #end", {"debug"}, "TId(b)"},
      {"#if (debug && !mobile) a #end", {"debug"}, "TId(a)"},
      {"#if (debug || mobile) a #end c", {}, "TId(c)"},
      {"#if a x #elseif b y #else z #end", {"a", "b"}, "TId(x)"},
      {"#if a x #elseif b y #else z #end", {}, "TId(z)"},
      {"#if a x #elseif b y #else z #end", {"b"}, "TId(y)"},
      {"#if off yes #else no #end", {"off"}, "TId(yes)"},
      {"#if a #if b x #end y #end z", {}, "TId(z)"},
      {"#if a #if b x #else w #end y #end z", {"a"}, "TId(w) TId(y) TId(z)"},
      {"#if a && b x #end", {"a"}, "TOp(&&) TId(b) TId(x)"},
      {"#if x y", {}, "!EInvalidPreprocessor(Unclosed)"},
      {"#if x y", {"x"}, "TId(y)"},
      {"#if (1) y #end", {}, "!EInvalidPreprocessor(Can't eval EConst)"},
      {"#if x 'open #end", {}, "!EUnterminatedString"},
      // A condition whose own tokens close the conditional.
      {"#if a b #elseif (c #end) d", {"a"}, "TId(b) TId(d)"},
      {"#if a b #elseif (c #end) d", {}, "TId(d)"},
  };
  for (const Case& c : cases) EXPECT_EQ(lex(c.src, false, c.defined), c.want) << c.src;
}

TEST(ClassicLexer, LinesAreCounted) {
  // Lines count from 1 and a trailing newline opens another: "a\nb\n" has two newlines, so 3.
  struct Case {
    const char* src;
    int32_t line;
  } cases[] = {
      {"a\nb\n", 3},
      {"'x\ny' z", 2},
      {"/* a\n b */ c", 2},
      {"// c\nd", 2},
      {"a\n'open\nmore", 2},        // an unterminated string leaves the line where it began
      {"a\n/* open\nmore", 2},      // so does an unterminated comment
  };
  for (const Case& c : cases) {
    Parser p;
    // No outcome() wraps this parse, so a thrown error would end the test before the line is
    // checked.
    p.resumeErrors = true;
    p.parseString(c.src);
    EXPECT_EQ(p.line, c.line) << c.src;
  }
}

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST(ClassicLexer, RunsOfCommentsAndDirectivesTakeNoStackAndDeepOnesEndInTheNestingError) {
  // Each crashed the game's console off the end of its stack: every comment
  // and every directive read the token after it one call deeper, and so did
  // an exponent, a "!" of a condition and an #if inside a skipped branch.
  const int n = 200000;
  // src owns its text because repeat() builds it at run time; a const char* into that temporary
  // would dangle. In the row with 51 "!" the count is odd, so the undefined a, which is false,
  // turns true and x is kept.
  struct Case {
    std::string src;
    std::vector<std::string> defined;
    const char* want;
  } cases[] = {
      {repeat("/**/", n) + "x", {}, "TId(x)"},
      {repeat("// c\n", n) + "x", {}, "TId(x)"},
      {repeat("#if a #end ", n) + "x", {"a"}, "TId(x)"},
      {repeat("#if a y #end ", n) + "x", {}, "TId(x)"},
      {repeat("#foo ", 3) + "x", {}, "TPrepro(foo) TPrepro(foo) TPrepro(foo) TId(x)"},
      {repeat("1e", n) + "1", {}, "!ECustom(Stack overflow)"},
      {"#if " + repeat("!", n) + "a x #end", {}, "!ECustom(Stack overflow)"},
      {repeat("#if a ", n) + "x", {}, "!ECustom(Stack overflow)"},
      // Within the bound, as before.
      {repeat("1e", 50) + "0", {}, "!EInvalidChar(101)"},  // an exponent is an Int
      {"#if " + repeat("!", 51) + "a x #end", {}, "TId(x)"},
      {repeat("#if a ", 50) + "x" + repeat(" #end", 50) + " y", {}, "TId(y)"},
  };
  // Only the start of the text goes into the message, since a row can be over two million
  // characters long.
  for (const Case& c : cases) EXPECT_EQ(lex(c.src, false, c.defined), c.want) << c.src.substr(0, 16);
  // The console's parser reads one as it reads any text.
  Parser p;
  EXPECT_EQ(show(p.parseString(repeat("/* note */ ", n) + "1 + 2")), "(1 + 2)");
}

TEST(ClassicLexer, PushedTokensComeBackLastFirstAndTheEndRepeats) {
  Parser p;
  p.initParser("");
  p.push(Parser::id("a"));
  p.push(Parser::op("+"));
  EXPECT_TRUE(p.token().isOp("+"));
  EXPECT_TRUE(p.token().isId("a"));
  EXPECT_TRUE(p.token().is(TokenK::TEof));
  EXPECT_TRUE(p.token().is(TokenK::TEof));
  // Tokens built apart are equal when their content is, and a shared beginning is not enough.
  EXPECT_TRUE(Parser::op("=") == Parser::op("="));
  EXPECT_FALSE(Parser::id("else") == Parser::id("elseif"));
  // tokenString puts back the sign that the token's value leaves out: "foo" is stored, "#foo" is
  // printed.
  EXPECT_EQ(Parser::tokenString(Parser::tok(TokenK::TMeta, Value(":x"))), "@:x");
  EXPECT_EQ(Parser::tokenString(Parser::tok(TokenK::TPrepro, Value("foo"))), "#foo");
  EXPECT_EQ(Parser::tokenString(Parser::tok(TokenK::TEof)), "<eof>");
}

}  // namespace

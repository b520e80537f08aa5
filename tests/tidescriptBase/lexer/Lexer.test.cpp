// The lexer: tokens, their positions, lines and the lexer's failures.
#include <gtest/gtest.h>

#include "tidescriptBase/Script.h"

namespace {

using tidescriptBase::Const;
using tidescriptBase::Parser;
using tidescriptBase::Token;

// The kind is wrapped around the text so that tokens spelled alike stay apart: the name x gives
// "x", the literal 'x' gives "str(x)". Kinds not listed here take their text from tokenString.
std::string text(const Token& t) {
  switch (t.kind) {
    case Token::TId: return t.s;
    case Token::TOp: return "op(" + t.s + ")";
    case Token::TMeta: return "meta(" + t.s + ")";
    case Token::TConst:
      switch (t.c.kind) {
        case Const::CInt: return "int(" + std::to_string(t.c.i) + ")";
        case Const::CFloat: return "float(" + rt::floatToString(t.c.f) + ")";
        case Const::CString: return "str(" + t.c.s + ")";
      }
      return "?";
    default: return Token::tokenString(t);
  }
}

// The tokens of a text, or "error: " and the failure's text at the first failure.
std::string tokens(const std::string& src, bool json = false) {
  // A new parser for every text, so no line count or pushed-back token carries over from the case
  // before.
  auto p = rt::make<Parser>();
  p->allowJSON = json;
  p->initParser("lex");
  p->input = src;
  std::string out;
  try {
    while (true) {
      Token t = p->token();
      // The end must be tested for before the text is added: the lexer goes on giving TEof when
      // asked again, so without this break the loop would not finish.
      if (t.is(Token::TEof)) break;
      out += (out.empty() ? "" : " ") + text(t);
    }
  } catch (const rt::Exception& e) {
    // Tokens read before the failure are dropped, so "1.2.3" gives the error alone and not
    // "float(1.2)" in front of it.
    return "error: " + tstest::failureText(e);
  }
  return out;
}

struct LexCase {
  const char* src;
  const char* expected;
};

const LexCase kTokens[] = {
    {"a>>>=b", "a op(>>>=) b"},
    {"a+-b", "a op(+) op(-) b"},
    {"x--y", "x op(--) y"},
    {"a==b a=>b a=b a===b", "a op(==) b a op(=>) b a op(=) b a op(==) op(=) b"},
    {"a!==b -->", "a op(!=) op(=) b op(--) op(>)"},
    {"a?.b a??b a?\?=b a?b:c", "a ?. b a ?? b a ?\?= b a ? b : c"},
    {"x?.5:1", "x ?. int(5) : int(1)"},
    {"0x1F 0xFFFFFFFF 0x100000001", "int(31) int(-1) int(1)"},
    {"0X1F", "int(0) X1F"},
    {"2147483647 2147483648", "int(2147483647) float(2147483648)"},
    {"1.5 1. .5 .25 1.5e2 2e3 1e-2", "float(1.5) float(1) float(0.5) float(0.25) float(150) float(2000) float(0.01)"},
    {".5e2", "float(0.5) e2"},
    {"1.a", "float(1) a"},
    {"1...5", "int(1) op(...) int(5)"},
    {"a...b", "a op(...) b"},
    {"@:keep @keep @:", "meta(keep) meta(keep) meta()"},
    {"'a\\tb' \"q'\" 'q\"'", "str(a\tb) str(q') str(q\")"},
    {"is isx", "op(is) isx"},
    {"(){}[],;:.", "( ) { } [ ] , ; : ."},
    {"a // comment\nb", "a b"},
    {"a /* x\ny */ b /*/ c /**/ d", "a b c d"},
    {"+//x\n1", "op(+) int(1)"},
    {"a\0b", "a"},
    {"\t a \r\n", "a"},
};

TEST(Lexer, Tokens) {
  for (const LexCase& c : kTokens) EXPECT_EQ(tokens(c.src), c.expected) << c.src;
}

const LexCase kFailures[] = {
    {"1x", "error: lex:1: Invalid character: 'x' (120)"},
    {"1.2.3", "error: lex:1: Invalid character: '.' (46)"},
    {"1..5", "error: lex:1: Invalid character: '.' (46)"},
    {"a..b", "error: lex:1: Invalid character: 'b' (98)"},
    {"..", "error: lex:1: Invalid character: 'EOF' (0)"},
    {"1e+2", "error: lex:1: Invalid character: 'e' (101)"},
    {"1e", "error: lex:1: Invalid character: 'e' (101)"},
    {"\n#if x", "error: lex:2: Invalid character: '#' (35)"},
    {"$", "error: lex:1: Invalid character: '$' (36)"},
    {"`", "error: lex:1: Invalid character: '`' (96)"},
    // A byte of a UTF-8 sequence outside a literal (a typographic quote, a
    // byte-order mark) is named as the character of its code, in UTF-8.
    {"x = \xe2\x80\x9cq\xe2\x80\x9d;", "error: lex:1: Invalid character: '\xc3\xa2' (226)"},
    {"\xef\xbb\xbfvar a;", "error: lex:1: Invalid character: '\xc3\xaf' (239)"},
    {"@ x", "error: lex:1: Invalid character: ' ' (32)"},
    {"'\\q'", "error: lex:1: Invalid character: 'q' (113)"},
    {"'\\/'", "error: lex:1: Invalid character: '/' (47)"},
    {"'\\u0041'", "error: lex:1: Invalid character: 'u' (117)"},
    {"a\n\n'abc\nde\nf", "error: lex:3: Unterminated string"},
    {"a\n/* x\ny", "error: lex:2: Unterminated comment"},
    {"/*", "error: lex:1: Unterminated comment"},
};

TEST(Lexer, Failures) {
  for (const LexCase& c : kFailures) EXPECT_EQ(tokens(c.src), c.expected) << c.src;
}

TEST(Lexer, JsonEscapes) {
  EXPECT_EQ(tokens("'\\u0041\\/'", true), "str(A/)");
  EXPECT_EQ(tokens("'\\u00e9'", true), "str(\xc3\xa9)");
  EXPECT_EQ(tokens("'\\u00G1'", true), "error: lex:1: Invalid character: 'G' (71)");
}

TEST(Lexer, LinesInLiteralsAndComments) {
  auto p = rt::make<Parser>();
  p->initParser("lex");
  // The first literal holds a backslash and an n, the second a real line feed, and the comment
  // another, so the line goes 1, 2, 3.
  p->input = std::string("'a\\nb' 'c\nd' /* \n */ x");
  EXPECT_EQ(p->token().c.s, "a\nb");  // an escaped line feed counts no line
  EXPECT_EQ(p->line, 1);
  EXPECT_EQ(p->token().c.s, "c\nd");
  EXPECT_EQ(p->line, 2);
  EXPECT_EQ(p->token().s, "x");
  EXPECT_EQ(p->line, 3);
}

TEST(Lexer, PositionsAndPushBack) {
  auto p = rt::make<Parser>();
  p->initParser("lex");
  // Offsets count from 0 and tokenMax is the last character's own place, not the one after: "ab"
  // is 0 to 1, "c" is 3 to 3.
  p->input = std::string("ab c  (");
  Token ab = p->token();
  EXPECT_EQ(ab.s, "ab");
  EXPECT_EQ(p->tokenMin, 0);
  EXPECT_EQ(p->tokenMax, 1);
  Token c = p->token();
  EXPECT_EQ(p->tokenMin, 3);
  EXPECT_EQ(p->tokenMax, 3);
  // Given back in reverse order, tokens come again in reading order with their ranges.
  p->push(c);
  // Giving c back also restores the range of the token before it, here the start of "ab".
  EXPECT_EQ(p->tokenMin, 0);
  Token again = p->token();
  EXPECT_EQ(again.s, "c");
  EXPECT_EQ(p->tokenMin, 3);
  EXPECT_EQ(p->tokenMax, 3);
  EXPECT_TRUE(p->token().is(Token::TPOpen));
  EXPECT_EQ(p->tokenMin, 6);
  EXPECT_TRUE(p->token().is(Token::TEof));
  EXPECT_TRUE(p->token().is(Token::TEof));
}

TEST(Lexer, MaybeAndGetIdent) {
  auto p = rt::make<Parser>();
  p->initParser("lex");
  p->input = std::string("= == 5 x");
  // A match takes the token, so the next request already meets "==".
  EXPECT_TRUE(p->maybe(Token::op("=")));
  EXPECT_FALSE(p->maybe(Token::op("=")));  // "==" is read again by the next request
  EXPECT_TRUE(p->token().isOp("=="));
  EXPECT_EQ(p->getIdent(false), std::nullopt);  // reports nothing and keeps nothing
  // The 5 was consumed by the failed request, not pushed back, which is why x comes next.
  EXPECT_EQ(p->getIdent(false), "x");
}

TEST(Lexer, TokenTexts) {
  EXPECT_EQ(Token::tokenString(Token(Token::TEof)), "<eof>");
  EXPECT_EQ(Token::tokenString(Token::meta("m")), "@m");
  EXPECT_EQ(Token::tokenString(Token(Token::TQDoubleAssign)), "?\?=");
  EXPECT_EQ(Token::tokenString(Token::constant(Const::ofInt(-3))), "-3");
  EXPECT_EQ(Token::tokenString(Token::constant(Const::ofFloat(2.5))), "2.5");
  // A token made by constructor name, through the union's dotted name.
  rt::EnumInfo* info = rt::registry::findEnum("tidescriptBase.Token");
  // An ASSERT, since info is dereferenced below and a null must end the test here.
  ASSERT_NE(info, nullptr);
  Token t = Token::fromValue(rt::Value(info->create("TId", {rt::Value("x")})));
  EXPECT_TRUE(t.isId("x"));
  // A constructor called without its argument throws; it does not make a token with an empty name.
  EXPECT_THROW(info->create("TId", {}), rt::Exception);
}

}  // namespace

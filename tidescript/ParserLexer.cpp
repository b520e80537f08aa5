// The lexer and the preprocessor of the classic script language.
#include <cmath>
#include <optional>

#include "tidescript/Nesting.h"
#include "tidescript/Parser.h"
#include "tidescriptBase/StackGuard.h"

namespace tidescript {

using rt::Value;
using T = TokenK;

// A token kind declared without parameters becomes a bare enum value; one with a payload passes
// `a` as its single parameter. `fromValue` reads the same layout back.
Value Parser::Token::toValue() const {
  if (tokenInfo().ctors[size_t(k)].arity == 0) return Value(tokenInfo().create(int32_t(k)));
  return Value(tokenInfo().create(int32_t(k), {a}));
}

// A value that is not of the token enum gives a default Token, which is TEof, rather than an
// error.
Parser::Token Parser::Token::fromValue(const Value& v) {
  if (!v.isEnum() || v.asEnum()->enumInfo != &tokenInfo()) return Token{};
  const rt::EnumValue& e = *v.asEnum();
  Token t{TokenK(e.index), e.params.empty() ? Value() : e.params[0]};
  // The payloads of TId, TOp, TMeta and TPrepro are read with `asString()` by `isOp`, `isId` and
  // `tokenString`, so anything else found there is turned into a string first. A TConst keeps its
  // Const value.
  if (t.k != T::TConst && !e.params.empty() && !t.a.isString()) t.a = Value(t.a.toString());
  return t;
}

// Clears what an earlier run left behind and rebuilds the character tables from `opChars` and
// `identChars`, so a change to those strings takes effect at the next call. `line`, `input` and
// `readPos` are not touched here; `parseModule` sets the last two itself.
void Parser::initParser(const std::string&) {
  preprocStack.clear();
  tokens.clear();
  char_ = -1;
  uid = 0;
  nesting_ = 0;
  stackLimit_ = tidescriptBase::StackGuard::limit();
  ops.assign(256, false);
  idents.assign(256, false);
  // The loop variable is unsigned so that a byte of 128 or more indexes the upper half of the
  // table instead of going negative.
  for (unsigned char c : opChars) ops[c] = true;
  for (unsigned char c : identChars) idents[c] = true;
}

// With `resumeErrors` on this returns, so the code after each call has to leave the lexer in a
// state it can go on from.
void Parser::error(const Value& err) {
  if (!resumeErrors) raise(err);
}

void Parser::invalidChar(int32_t c) { error(mkError(ErrorK::EInvalidChar, Value(c))); }

// Returns 0 past the end, which the lexer treats as end of input, and advances `readPos` even
// then, so that stepping back by one undoes any read. It does not look at `char_`: a character
// stored there has to be taken first, as `lexOne` and `resumeChar` do.
int32_t Parser::readChar() {
  int32_t p = readPos++;
  if (p < 0 || size_t(p) >= input.size()) return 0;
  return int32_t(static_cast<unsigned char>(input[size_t(p)]));
}

// Pushed-back tokens come out last in, first out. A caller that looked at two tokens must push the
// second one first, as `parseType` does.
Parser::Token Parser::token() {
  if (!tokens.empty()) {
    Token t = std::move(tokens.back());
    tokens.pop_back();
    return t;
  }
  return lex();
}

Parser::Token Parser::lex() {
  // A directive read, the text goes on in this loop: a script of thousands
  // of them in a row takes no more stack than one.
  for (;;) {
    if (std::optional<Token> t = lexOne()) return std::move(*t);
    // A directive can leave tokens pushed back, such as the TEof that `skipFrom` returns when
    // errors are resumed. They come before any text not yet read.
    if (!tokens.empty()) return token();
  }
}

// Unlike `token()`, this stops after one directive, so that `skipFrom` can look at `preprocStack`
// before any more text is read.
bool Parser::next(Token& out) {
  if (!tokens.empty()) {
    out = std::move(tokens.back());
    tokens.pop_back();
    return true;
  }
  std::optional<Token> t = lexOne();
  if (t) out = std::move(*t);
  return t.has_value();
}

std::optional<Parser::Token> Parser::lexOne() {
  int32_t c;
  // -1 means nothing is stored. 0 is a real stored character, the end of input, hence the test for
  // >= 0.
  if (char_ >= 0) {
    c = char_;
    char_ = -1;
  } else {
    c = readChar();
  }
  for (;;) {
    switch (c) {
      // The end is stored again, so every further call yields TEof and no caller can read past it.
      case 0: char_ = 0; return tok(T::TEof);
      case 9: case 13: case 32: break;
      case 10: ++line; break;
      case '0': case '1': case '2': case '3': case '4': case '5': case '6': case '7': case '8': case '9':
        return lexNumber(c);
      case ';': return tok(T::TSemicolon);
      case '(': return tok(T::TPOpen);
      case ')': return tok(T::TPClose);
      case ',': return tok(T::TComma);
      case '{': return tok(T::TBrOpen);
      case '}': return tok(T::TBrClose);
      case '[': return tok(T::TBkOpen);
      case ']': return tok(T::TBkClose);
      case '?': return tok(T::TQuestion);
      case ':': return tok(T::TDoubleDot);
      case '.': {
        int32_t d = readChar();
        if (d >= '0' && d <= '9') {
          // For ".25" the 2 gives n = 2 and scale = 10, the 5 gives n = 25 and scale = 100, and
          // the result is 25 / 100 = 0.25.
          double n = d - '0';
          double scale = 10;
          for (;;) {
            d = readChar();
            if (d < '0' || d > '9') break;
            n = n * 10 + (d - '0');
            scale *= 10;
          }
          char_ = d;
          return tok(T::TConst, mkConst(ConstK::CFloat, Value(n / scale)));
        }
        if (d == '.') {
          d = readChar();
          if (d != '.') invalidChar(d);
          return op("...");
        }
        char_ = d;
        return tok(T::TDot);
      }
      case '"': case '\'': return tok(T::TConst, mkConst(ConstK::CString, Value(readString(c))));
      // Handled apart from the other operator characters, so "==" and "=>" are recognised whatever
      // `opPriority` holds, and no other operator starts with "=". One that merely contains it,
      // such as "+=", goes through `lexOperator`.
      case '=': {
        int32_t d = readChar();
        if (d == '=') return op("==");
        if (d == '>') return op("=>");
        char_ = d;
        return op("=");
      }
      case '@': {
        int32_t d = readChar();
        // A colon is accepted as the first character though it is no identifier character, and it
        // stays in the name: "@:keep" gives a TMeta with the text ":keep".
        if (isIdentChar(d) || d == ':') return tok(T::TMeta, Value(readIdent(d)));
        invalidChar(d);
        break;
      }
      case '#': {
        int32_t d = readChar();
        if (isIdentChar(d)) {
          Token word;
          if (directive(readIdent(d), word)) return word;
          // The directive was carried out and has no token of its own; `lex` and `skipFrom` decide
          // how to go on.
          return std::nullopt;
        }
        invalidChar(d);
        break;
      }
      default:
        if (isOpChar(c)) {
          Token o;
          if (lexOperator(c, o)) return o;
          // A comment skipped: the text goes on in this loop.
          c = resumeChar();
          // `c` already holds the next character, so the `readChar` at the foot of the loop must
          // be passed over or that character would be lost.
          continue;
        }
        if (isIdentChar(c)) return tok(T::TId, Value(readIdent(c)));
        invalidChar(c);
        break;
    }
    c = readChar();
  }
}

int32_t Parser::resumeChar() {
  if (char_ < 0) return readChar();
  const int32_t c = char_;
  char_ = -1;
  return c;
}

// `first` is taken unchecked, which is what lets a metadata name begin with a colon. The character
// that ends the name is kept in `char_` for the next token.
std::string Parser::readIdent(int32_t first) {
  std::string name(1, char(first));
  int32_t d;
  while (isIdentChar(d = readChar())) name += char(d);
  char_ = d;
  return name;
}

namespace {
// An integer literal: an Int when it fits in 32 bits, else a Float.
Parser::Token integer(double n) {
  // The range is tested before the cast because converting a double outside the range of int32_t
  // is undefined. 2147483647 stays an Int, 2147483648 becomes a Float.
  if (n >= -2147483648.0 && n <= 2147483647.0 && double(int32_t(n)) == n)
    return Parser::tok(T::TConst, mkConst(ConstK::CInt, Value(int32_t(n))));
  return Parser::tok(T::TConst, mkConst(ConstK::CFloat, Value(n)));
}
}  // namespace

// `n` collects all digits as if there were no dot. `s` is 0 until a dot sets it to 1, and grows
// tenfold with each character read after that, including the one that ends the number. For "1.25",
// n ends at 125 and s at 1000, and n * 10 / s is 1.25. `fraction` counts the digits after the dot
// for the exponent form.
Parser::Token Parser::lexNumber(int32_t first) {
  double n = first - '0';
  double s = 0;
  int32_t fraction = 0;
  for (;;) {
    int32_t c = readChar();
    s *= 10;
    if (c >= '0' && c <= '9') {
      n = n * 10 + (c - '0');
      if (s > 0) ++fraction;
      continue;
    }
    if (c == '.') {
      if (s == 0) {
        s = 1;
        continue;
      }
      // `s` is exactly 10 only when this dot directly follows the first one. A third dot makes it
      // an interval: "0...5" returns the Int 0 here, and the pushed "..." is the next token.
      if (s == 10) {
        int32_t d = readChar();
        if (d == '.') {
          push(op("..."));
          return integer(n);
        }
        // `d` was read past the second dot and is not stored in `char_`, so stepping back makes it
        // the next character again.
        --readPos;  // look-ahead only
      }
      invalidChar(c);
      continue;
    }
    if (c == 'e' || c == 'E') {
      NestGuard guard(nesting_, stackLimit_);  // the exponent is read as a token, which may be a number again
      Token t = token();
      int32_t exp = 0;
      bool ok = false;
      // Accepts an integer constant only; an exponent that was itself lexed as a Float is refused.
      auto intOf = [](const Token& k, int32_t& out) {
        if (!k.is(T::TConst) || k.a.asEnum()->index != int32_t(ConstK::CInt)) return false;
        out = k.a.asEnum()->params[0].asInt();
        return true;
      };
      if (intOf(t, exp)) {
        ok = true;
      } else if (t.isOp("-")) {
        Token u = token();
        if (intOf(u, exp)) {
          exp = -exp;
          ok = true;
        } else {
          t = u;
        }
      }
      // When errors are resumed, the token that is no exponent goes back to be read as ordinary
      // text, and the number keeps its value with an exponent of 0.
      if (!ok) {
        push(t);
        invalidChar(c);
        exp = 0;
      }
      // The fraction digits are already part of `n`, so their count comes off the exponent:
      // "1.5e3" has n = 15 and fraction = 1, giving 15 * 10^2 = 1500.
      double v = n * std::pow(10.0, double(exp) - double(fraction));
      return tok(T::TConst, mkConst(ConstK::CFloat, Value(v)));
    }
    if (c == 'x') {
      // The prefix must be zero and without a dot, as in "0x1F".
      if (n > 0 || s > 0) invalidChar(c);
      uint32_t h = 0;
      for (;;) {
        int32_t d = readChar();
        int32_t digit;
        if (d >= '0' && d <= '9') digit = d - '0';
        else if (d >= 'A' && d <= 'F') digit = d - 'A' + 10;
        else if (d >= 'a' && d <= 'f') digit = d - 'a' + 10;
        else {
          char_ = d;
          break;
        }
        h = h * 16 + uint32_t(digit);
      }
      // Hex digits build up in an unsigned value, so overflow wraps and the bits are then taken as
      // signed: 0xFFFFFFFF is the Int -1. Unlike a decimal literal, a hex one never becomes a
      // Float.
      return tok(T::TConst, mkConst(ConstK::CInt, Value(int32_t(h))));
    }
    char_ = c;
    if (s > 0) return tok(T::TConst, mkConst(ConstK::CFloat, Value(n * 10 / s)));
    return integer(n);
  }
}

// Takes the longest operator it can build one character at a time, where each longer form must
// itself be a key of `opPriority`. An operator of three characters is therefore found only if its
// first two are a key as well. The comment openers are tested after that lookup, so they must not
// be registered as operators.
bool Parser::lexOperator(int32_t c, Token& out) {
  std::string cur(1, char(c));
  for (;;) {
    int32_t d = readChar();
    if (!isOpChar(d)) {
      char_ = d;
      out = tok(T::TOp, Value(cur));
      return true;
    }
    std::string ext = cur + char(d);
    if (opPriority.count(ext)) {
      cur = std::move(ext);
      continue;
    }
    if (ext == "//" || ext == "/*") {
      skipComment(ext, d);
      return false;
    }
    // This character does not extend the operator, so it starts the next token.
    char_ = d;
    out = tok(T::TOp, Value(cur));
    return true;
  }
}

std::string Parser::readString(int32_t until) {
  std::string b;
  // An unterminated string would otherwise be reported at the end of the text; `line` is set back
  // to where the string opened.
  int32_t startLine = line;
  for (;;) {
    int32_t c = readChar();
    if (c == 0) {
      line = startLine;
      error(mkError(ErrorK::EUnterminatedString));
      // Makes the next token a TEof when errors are resumed.
      char_ = 0;
      return b;
    }
    if (c == '\\') {
      c = readChar();
      switch (c) {
        case 'n': b += '\n'; break;
        case 'r': b += '\r'; break;
        case 't': b += '\t'; break;
        case '"': case '\'': case '\\': b += char(c); break;
        case '/':
          if (allowJSON) b += '/';
          else invalidChar(c);
          break;
        case 'u': {
          if (!allowJSON) invalidChar(c);
          uint32_t code = 0;
          bool ended = false;
          for (int k = 0; k < 4; ++k) {
            int32_t d = readChar();
            if (d == 0) {
              line = startLine;
              error(mkError(ErrorK::EUnterminatedString));
              invalidChar(0);
              ended = true;
              break;
            }
            int32_t v;
            if (d >= '0' && d <= '9') v = d - '0';
            else if (d >= 'A' && d <= 'F') v = d - 'A' + 10;
            else if (d >= 'a' && d <= 'f') v = d - 'a' + 10;
            else {
              invalidChar(d);
              v = 0;
            }
            code = code * 16 + uint32_t(v);
          }
          if (ended) {
            char_ = 0;
            return b;
          }
          // Without `allowJSON` the digits are still consumed when errors are resumed, but nothing
          // is added to the string.
          if (allowJSON) {
            // The code as UTF-8.
            if (code < 0x80) {
              b += char(code);
            } else if (code < 0x800) {
              b += char(0xC0 | (code >> 6));
              b += char(0x80 | (code & 0x3F));
            } else {
              b += char(0xE0 | (code >> 12));
              b += char(0x80 | ((code >> 6) & 0x3F));
              b += char(0x80 | (code & 0x3F));
            }
          }
          break;
        }
        case 0:
          line = startLine;
          error(mkError(ErrorK::EUnterminatedString));
          char_ = 0;
          return b;
        default: invalidChar(c); break;
      }
      continue;
    }
    // Escapes were dealt with above, so an escaped quote never ends the string. The other kind of
    // quote is plain text.
    if (c == until) return b;
    if (c == 10) ++line;
    b += char(c);
  }
}

void Parser::skipComment(const std::string& opener, int32_t c) {
  if (opener == "//") {
    for (;;) {
      c = readChar();
      if (c == 13 || c == 10 || c == 0) break;
    }
    // The line end is kept rather than swallowed, so that `lexOne` meets the newline and counts
    // it.
    char_ = c;
    return;
  }
  int32_t startLine = line;
  // The search starts at the opener's own star, so "/*/" is a whole comment.
  int32_t prev = c;
  for (;;) {
    c = readChar();
    if (c == 0) {
      line = startLine;
      error(mkError(ErrorK::EUnterminatedComment));
      char_ = 0;
      return;
    }
    if (c == 10) ++line;
    if (prev == '*' && c == '/') break;
    prev = c;
  }
}

Parser::Token Parser::tokenComment(const std::string& opener, int32_t c) {
  skipComment(opener, c);
  return token();
}

std::string Parser::tokenString(const Token& t) {
  switch (t.k) {
    case T::TEof: return "<eof>";
    case T::TConst: return constString(t.a);
    case T::TId: case T::TOp: return t.a.asString();
    case T::TPOpen: return "(";
    case T::TPClose: return ")";
    case T::TBrOpen: return "{";
    case T::TBrClose: return "}";
    case T::TDot: return ".";
    case T::TComma: return ",";
    case T::TSemicolon: return ";";
    case T::TBkOpen: return "[";
    case T::TBkClose: return "]";
    case T::TQuestion: return "?";
    case T::TDoubleDot: return ":";
    case T::TMeta: return "@" + t.a.asString();
    case T::TPrepro: return "#" + t.a.asString();
  }
  return "";
}

// Preprocessor.

Parser::Token Parser::preprocess(const std::string& word) {
  Token t;
  return directive(word, t) ? t : token();
}

bool Parser::directive(const std::string& word, Token& out) {
  if (word == "if") {
    Value cond = parsePreproCond();
    bool r = evalPreproCond(cond);
    // The entry goes on the stack before the skip, since the skip watches this very entry to learn
    // when to stop. Both flags start out as the result of the condition.
    preprocStack.push_back({r, r});
    if (!r) {
      // The skip reads the text, and an #if in it skips inside this skip.
      NestGuard guard(nesting_, stackLimit_);
      skipTokens();
    }
    return false;
  }
  if ((word == "elseif" || word == "else") && !preprocStack.empty()) {
    // A condition is parsed as an expression, whose tokens may open or close
    // conditionals of their own: the entry is found again by its place.
    const size_t at = preprocStack.size() - 1;
    if (preprocStack[at].taken) {
      // An earlier branch was taken, so this one is dropped. With `r` false and `taken` still
      // true, every later branch of this conditional is dropped too, up to its #end.
      preprocStack[at].r = false;
      // The condition's tokens must be consumed, or they would be mistaken for text of the branch.
      if (word == "elseif") parsePreproCond();  // read, not evaluated
      if (at < preprocStack.size()) skipFrom(at);
      return false;
    }
    bool r = word == "else" ? true : evalPreproCond(parsePreproCond());
    if (at >= preprocStack.size()) return false;
    preprocStack[at].r = r;
    preprocStack[at].taken = r;
    if (!r) skipFrom(at);
    return false;
  }
  if (word == "end" && !preprocStack.empty()) {
    preprocStack.pop_back();
    return false;
  }
  out = tok(T::TPrepro, Value(word));
  return true;
}

// A condition is a name, a "!" before another condition, or a parenthesised expression. In "#if a
// && b" without parentheses only `a` is the condition, and the rest stays in the text.
Value Parser::parsePreproCond() {
  // Each "!" is a level of the condition's tree, bounded as brackets are.
  NestGuard guard(nesting_, stackLimit_);
  Token t = token();
  if (t.is(T::TId)) return mkExpr(ExprK::EIdent, {t.a});
  if (t.isOp("!")) return mkExpr(ExprK::EUnop, {Value("!"), Value(true), parsePreproCond()});
  if (t.is(T::TPOpen)) {
    // `parseExpr` has to see the opening parenthesis itself.
    push(t);
    return parseExpr();
  }
  return unexpected(t);
}

// A name holds when it maps to any non-null value, so one set to false still counts as defined. A
// null node, left by a syntax error when errors are resumed, evaluates to false.
bool Parser::evalPreproCond(const Value& e) {
  const rt::EnumValue* n = exprNode(e);
  if (!n) return false;
  switch (ExprK(n->index)) {
    case ExprK::EIdent: return !preprocValue(n->params[0].toString()).isNull();
    case ExprK::EUnop:
      if (n->params[0].toString() == "!") return !evalPreproCond(n->params[2]);
      break;
    case ExprK::EParent: return evalPreproCond(n->params[0]);
    case ExprK::EBinop: {
      std::string o = n->params[0].toString();
      if (o == "&&") return evalPreproCond(n->params[1]) && evalPreproCond(n->params[2]);
      if (o == "||") return evalPreproCond(n->params[1]) || evalPreproCond(n->params[2]);
      break;
    }
    default: break;
  }
  error(mkError(ErrorK::EInvalidPreprocessor, Value("Can't eval " + n->ctorName())));
  return false;
}

Value Parser::preprocValue(const std::string& name) {
  return preprocesorValues ? preprocesorValues->get(Value(name)) : Value();
}

// Needs a non-empty `preprocStack`; on an empty one the index would wrap around. `directive` calls
// it right after pushing an entry.
void Parser::skipTokens() { skipFrom(preprocStack.size() - 1); }

// Reads and drops tokens until the entry at `spos` is closed or has a branch taken. An #if inside
// the skipped text pushes its own entry above `spos`; even if its condition holds, its tokens are
// dropped here, as the entry at `spos` is still not taken.
void Parser::skipFrom(size_t spos) {
  for (;;) {
    // A token, or a directive taken (which reads no token after it, so that
    // a skip ends before the next #if is met).
    Token t;
    const bool got = next(t);
    // The conditional's own #elseif, #else or #end ends the skip: it was
    // processed as it was read, and either closed the entry or took a branch.
    if (preprocStack.size() <= spos || preprocStack[spos].r) {
      if (got) push(t);
      return;
    }
    if (got && t.is(T::TEof)) {
      if (resumeErrors) {
        // The TEof goes back so that the parser sees the end of the text as usual.
        push(t);
        return;
      }
      error(mkError(ErrorK::EInvalidPreprocessor, Value("Unclosed")));
      return;
    }
  }
}

}  // namespace tidescript

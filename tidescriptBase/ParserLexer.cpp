// The lexer: cuts the script text into tokens, one per request, with one
// character of look-ahead.
#include <cmath>

#include "runtime/text/Utf8.h"

#include "tidescriptBase/ErrorDef.h"
#include "tidescriptBase/Parser.h"

namespace tidescriptBase {

namespace {

bool isDigit(int32_t c) { return c >= '0' && c <= '9'; }

// The -1 also covers the 0 that marks the end of the input, so loops over hex digits stop there.
int32_t hexValue(int32_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Whole numbers that fit 32 bits become CInt and the rest CFloat: 2147483647 is an integer,
// 2147483648 a float. The range test comes first because converting an out-of-range double to
// int32_t is undefined.
Const intOrFloat(double n) {
  if (n >= -2147483648.0 && n <= 2147483647.0 && n == std::trunc(n)) return Const::ofInt(int32_t(n));
  return Const::ofFloat(n);
}

}  // namespace

// Returns one byte, not one code point, and 0 past the end; a zero byte in the text therefore
// reads as the end too. readPos advances even past the end, so "readPos - 1" is the position of
// the byte just requested.
int32_t Parser::readChar() {
  int32_t pos = readPos++;
  if (!input || pos < 0 || size_t(pos) >= input->size()) return 0;
  return static_cast<unsigned char>((*input)[size_t(pos)]);
}

// Reads one token from the text itself and does not consult the push-back stack. A character read
// too far is left in char_ and is used first by the next call. tokenMin moves forward over skipped
// blanks, so it has to point at the first unread character on entry.
Token Parser::_token() {
  int32_t c;
  if (char_ < 0) {
    c = readChar();
  } else {
    c = char_;
    char_ = -1;
  }
  while (true) {
    if (c == 0) {
      // Holding the 0 makes every further request report the end again without reading on.
      char_ = 0;
      return Token(Token::TEof);
    }
    switch (c) {
      case ' ':
      case '\t':
      case '\r':
        ++tokenMin;
        c = readChar();
        continue;
      case '\n':
        ++line;
        ++tokenMin;
        c = readChar();
        continue;
      case '"':
      case '\'': return Token::constant(Const::ofString(readString(c)));
      case '(': return Token(Token::TPOpen);
      case ')': return Token(Token::TPClose);
      case '{': return Token(Token::TBrOpen);
      case '}': return Token(Token::TBrClose);
      case '[': return Token(Token::TBkOpen);
      case ']': return Token(Token::TBkClose);
      case ',': return Token(Token::TComma);
      case ';': return Token(Token::TStatement);
      case ':': return Token(Token::TDoubleDot);
      case '.': return dot();
      // Handled before the general operator loop, so "=" combines only with "=" or ">": "a=-1"
      // gives "=" and then "-".
      case '=': {
        int32_t c2 = readChar();
        if (c2 == '=') return Token::op("==");
        if (c2 == '>') return Token::op("=>");
        char_ = c2;
        return Token::op("=");
      }
      case '?': {
        int32_t c2 = readChar();
        if (c2 == '.') return Token(Token::TQDot);
        if (c2 == '?') {
          int32_t c3 = readChar();
          if (c3 == '=') return Token(Token::TQDoubleAssign);
          // Steps back so that c3 is read again, which does the same job as holding it in char_.
          --readPos;
          return Token(Token::TQDouble);
        }
        char_ = c2;
        return Token(Token::TQuestion);
      }
      case '@': {
        int32_t c2 = readChar();
        // The ":" is not kept, so "@name" and "@:name" produce the same token.
        if (isIdentChar(c2) || c2 == ':') {
          std::string name = c2 == ':' ? std::string() : std::string(1, char(c2));
          while (true) {
            int32_t ch = readChar();
            if (!isIdentChar(ch)) {
              char_ = ch;
              return Token::meta(std::move(name));
            }
            name += char(ch);
          }
        }
        invalidChar(c2);
        c = readChar();
        continue;
      }
      default: break;
    }
    // Has to come before the identifier test, because identChars contains the digits too and "12"
    // would otherwise become a name.
    if (isDigit(c)) return number(c);
    if (isOpChar(c)) {
      std::string op(1, char(c));
      bool comment = false;
      while (true) {
        int32_t c2 = readChar();
        if (!isOpChar(c2)) {
          char_ = c2;
          return Token::op(std::move(op));
        }
        std::string cand = op + char(c2);
        if (!opPriority.count(cand) && opPriority.count(op)) {
          if (cand == "//" || cand == "/*") {
            skipComment(cand, c2);
            comment = true;
            break;
          }
          char_ = c2;
          return Token::op(std::move(op));
        }
        op = std::move(cand);
      }
      if (comment) {
        // What follows the comment is read as a token of its own, with the
        // positions a fresh token request would give it.
        oldTokenMin = tokenMin;
        oldTokenMax = tokenMax;
        tokenMin = char_ < 0 ? readPos : readPos - 1;
        if (char_ < 0) {
          c = readChar();
        } else {
          c = char_;
          char_ = -1;
        }
        continue;
      }
    }
    if (isIdentChar(c)) {
      std::string name(1, char(c));
      while (true) {
        int32_t ch = readChar();
        if (!isIdentChar(ch)) {
          char_ = ch;
          return Token::id(std::move(name));
        }
        name += char(ch);
      }
    }
    invalidChar(c);
    c = readChar();
  }
}

// Called after a "." was read: a digit makes a fraction, a second dot the range operator, anything
// else a field access. ".25" collects n = 25 and count = 2, giving 25 / 100.
Token Parser::dot() {
  int32_t c2 = readChar();
  if (isDigit(c2)) {
    double n = c2 - '0';
    double count = 1;
    int32_t ch;
    while (isDigit(ch = readChar())) {
      n = n * 10 + (ch - '0');
      ++count;
    }
    char_ = ch;
    return Token::constant(Const::ofFloat(n / std::pow(10.0, count)));
  }
  if (c2 == '.') {
    int32_t c3 = readChar();
    if (c3 != '.') invalidChar(c3);
    return Token::op("...");
  }
  char_ = c2;
  return Token(Token::TDot);
}

// n collects all digits without regard to the point. exp is 0 until a point is seen, then starts
// at 1 and grows tenfold with each character read, including the one that ends the number. "1.5"
// ends with n = 15 and exp = 100, and (15 * 10) / 100 is 1.5.
Token Parser::number(int32_t first) {
  double n = first - '0';
  double exp = 0;
  while (true) {
    int32_t c = readChar();
    exp *= 10;
    if (isDigit(c)) {
      n = n * 10 + (c - '0');
      continue;
    }
    if (c == '.') {
      if (exp > 0) {
        // exp is exactly 10 only when the second dot directly follows the first, as in "0...5".
        // The integer is returned now and the pushed "..." is the next token.
        if (exp == 10) {
          int32_t c3 = readChar();
          if (c3 == '.') {
            push(Token::op("..."));
            return Token::constant(intOrFloat(n));
          }
        }
        invalidChar('.');
      }
      exp = 1;
      continue;
    }
    if (c == 'x') {
      if (n > 0 || exp > 0) invalidChar('x');
      // Unsigned arithmetic wraps, so 0xFFFFFFFF becomes -1 and digits beyond eight push the
      // highest ones out.
      uint32_t v = 0;
      int32_t ch;
      int32_t d;
      while ((d = hexValue(ch = readChar())) >= 0) v = v * 16 + uint32_t(d);
      char_ = ch;
      return Token::constant(Const::ofInt(int32_t(v)));
    }
    if (c == 'e' || c == 'E') {
      Nest nest(*this);  // the exponent is read as a token, which may be a number again
      Token tk = token();
      bool found = false;
      double p = 0;
      if (tk.is(Token::TConst) && tk.c.kind == Const::CInt) {
        p = tk.c.i;
        found = true;
      } else if (tk.isOp("-")) {
        Token tk2 = token();
        if (tk2.is(Token::TConst) && tk2.c.kind == Const::CInt) {
          p = -double(tk2.c.i);
          found = true;
        } else {
          push(tk2);
        }
      } else {
        push(tk);
      }
      if (!found) invalidChar(c);
      // Using 10 when there was no point cancels the final "* 10": "2e3" is 1000 / 10 * 2 * 10 =
      // 2000. For "1.5e3" exp is 100, so 1000 / 100 * 15 * 10 = 1500.
      double d = exp > 0 ? exp : 10;
      return Token::constant(Const::ofFloat(((std::pow(10.0, p) / d) * n) * 10));
    }
    char_ = c;
    if (exp > 0) return Token::constant(Const::ofFloat((n * 10) / exp));
    return Token::constant(intOrFloat(n));
  }
}

// Called with the opening quote consumed, and ends at the same quote character, so the other kind
// needs no escape inside. Bytes are copied unchanged, which keeps UTF-8 text intact, and line
// breaks are allowed and counted.
std::string Parser::readString(int32_t until) {
  int32_t old = line;
  int32_t p1 = readPos - 1;
  std::string buf;
  bool esc = false;
  while (true) {
    int32_t c = readChar();
    if (c == 0) {
      // Points the error at the line where the string began, not at the end of the script.
      line = old;
      error(ErrorDef::make(ErrorDef::EUnterminatedString), p1, p1);
      return buf;
    }
    if (esc) {
      esc = false;
      switch (c) {
        case 'n': buf += '\n'; break;
        case 'r': buf += '\r'; break;
        case 't': buf += '\t'; break;
        case '\'':
        case '"':
        case '\\': buf += char(c); break;
        case '/':
          if (allowJSON) buf += '/';
          else invalidChar(c);
          break;
        case 'u': {
          if (!allowJSON) invalidChar(c);
          uint32_t k = 0;
          for (int i = 0; i < 4; ++i) {
            int32_t h = readChar();
            int32_t d = hexValue(h);
            if (d < 0) {
              if (h == 0) {
                line = old;
                error(ErrorDef::make(ErrorDef::EUnterminatedString), p1, p1);
              }
              invalidChar(h);
              continue;
            }
            k = k * 16 + uint32_t(d);
          }
          rt::utf8::append(buf, char32_t(k));
          break;
        }
        default: invalidChar(c); break;
      }
    } else if (c == '\\') {
      esc = true;
    } else if (c == until) {
      return buf;
    } else {
      if (c == '\n') ++line;
      buf += char(c);
    }
  }
}

// Here c is the second character of the comment mark. After a line comment the line break is left
// in char_, so that _token counts it; after a block comment nothing is held and reading goes on at
// readPos.
void Parser::skipComment(const std::string& op, int32_t c) {
  if (op == "//") {
    while (c != '\r' && c != '\n') {
      c = readChar();
      if (c == 0) break;
    }
    char_ = c;
    return;
  }
  int32_t old = line;
  while (true) {
    while (c != '*') {
      if (c == '\n') ++line;
      c = readChar();
      if (c == 0) {
        line = old;
        error(ErrorDef::make(ErrorDef::EUnterminatedComment), tokenMin, tokenMin);
        break;
      }
    }
    c = readChar();
    if (c == 0) {
      line = old;
      error(ErrorDef::make(ErrorDef::EUnterminatedComment), tokenMin, tokenMin);
      return;
    }
    if (c == '/') return;
  }
}

// Continues through token() rather than _token(), so the caller receives the token after the
// comment by the ordinary route.
Token Parser::tokenComment(const std::string& op, int32_t c) {
  skipComment(op, c);
  return token();
}

}  // namespace tidescriptBase

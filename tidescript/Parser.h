// Parser: the lexer with its preprocessor, and the expression, type and
// module parser of the classic script language. Script text becomes a tree
// of `Expr` values (Syntax.h); syntax errors are thrown as `Error` values
// unless `resumeErrors` is on, in which case the tree holds null where a
// part failed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/Object.h"
#include "runtime/Value.h"
#include "runtime/ds/Map.h"
#include "tidescript/Syntax.h"

namespace tidescript {

class PX_TIDESCRIPT_API Parser : public rt::Object {
  RT_CLASS(Parser, rt::Object)

 public:
  struct Token {
    TokenK k = TokenK::TEof;
    rt::Value a;  // the Const of TConst; the text of TId, TOp, TMeta, TPrepro
    bool is(TokenK kind) const noexcept { return k == kind; }
    bool isOp(std::string_view o) const noexcept { return k == TokenK::TOp && a.asString() == o; }
    bool isId(std::string_view n) const noexcept { return k == TokenK::TId && a.asString() == n; }
    bool operator==(const Token& o) const noexcept { return k == o.k && a == o.a; }
    rt::Value toValue() const;
    static Token fromValue(const rt::Value& v);
  };
  struct PreprocEntry {
    bool r = false;      // the branch being read is taken
    bool taken = false;  // a branch of this conditional was taken
  };

  Parser();

  // Lexer state and options.
  int32_t line = 1;
  std::string opChars = "+*/-=!><&|^%~";
  std::string identChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_";
  std::unordered_map<std::string, int32_t> opPriority;
  std::unordered_map<std::string, bool> opRightAssoc;
  rt::Ref<rt::StringMap> preprocesorValues;
  bool allowJSON = false;
  bool allowTypes = false;
  bool allowMetadata = false;
  bool resumeErrors = false;
  std::string input;
  int32_t readPos = 0;
  int32_t char_ = -1;  // "char"
  std::vector<bool> ops;
  std::vector<bool> idents;
  int32_t uid = 0;
  std::vector<Token> tokens;
  std::vector<PreprocEntry> preprocStack;

  // Entry points.
  rt::Value parseString(const std::string& text, const std::string& origin = "tidescript");
  rt::Value parseModule(const std::string& text, const std::string& origin = "tidescript");

  // Lexer.
  void initParser(const std::string& origin);
  Token token();
  void push(Token t) { tokens.push_back(std::move(t)); }
  int32_t readChar();
  std::string readString(int32_t until);
  Token tokenComment(const std::string& op, int32_t c);
  static std::string tokenString(const Token& t);
  static std::string constString(const rt::Value& c) { return tidescript::constString(c); }
  Token preprocess(const std::string& word);
  rt::Value parsePreproCond();
  bool evalPreproCond(const rt::Value& e);
  rt::Value preprocValue(const std::string& name);
  void skipTokens();
  void invalidChar(int32_t c);
  void error(const rt::Value& err);

  // Expressions.
  void parseFullExpr(std::vector<rt::Value>& exprs);
  rt::Value parseExpr();
  rt::Value parseExprNext(rt::Value e1);
  rt::Value parseStructure(const std::string& id);
  std::vector<rt::Value> parseExprList(TokenK close);
  rt::Value parseObject();
  rt::Value parseLambda(std::vector<rt::Value> args);
  rt::Value parseMetaArgs();
  rt::Value makeBinop(const std::string& op, rt::Value e1, rt::Value e);
  rt::Value makeUnop(const std::string& op, rt::Value e);
  rt::Value mapCompr(const std::string& tmp, const rt::Value& e);
  static bool isBlock(const rt::Value& e);
  rt::Value getIdent();
  void ensure(TokenK k);
  void ensureToken(const Token& t);
  bool maybe(const Token& t);
  rt::Value unexpected(const Token& t);

  // Types, functions and modules.
  rt::Value parseType();
  rt::Value parseTypeNext(rt::Value t);
  std::vector<std::string> parsePath();
  rt::Value parseFunctionDecl();  // a record: args, ret, body
  std::vector<rt::Value> parseFunctionArgs();
  rt::Value parseMetadata();
  rt::Value parseParams();
  rt::Value parseModuleDecl();
  rt::Value parseField();

  static Token tok(TokenK k, rt::Value a = {}) { return Token{k, std::move(a)}; }
  static Token op(const char* o) { return Token{TokenK::TOp, rt::Value(o)}; }
  static Token id(const char* n) { return Token{TokenK::TId, rt::Value(n)}; }

 private:
  Token lex();
  // One token, or none when a directive was taken.
  std::optional<Token> lexOne();
  // The next token, pushed back or lexed; false when a directive was taken instead.
  bool next(Token& out);
  Token lexNumber(int32_t c);
  // An operator into `out` (true), or false when its first characters opened
  // a comment, which is skipped.
  bool lexOperator(int32_t c, Token& out);
  void skipComment(const std::string& opener, int32_t c);
  // A directive: false when it was taken (the text goes on after it), true
  // with the TPrepro token of a word that is none.
  bool directive(const std::string& word, Token& out);
  int32_t resumeChar();  // the stored-back character, else the next one read
  std::string readIdent(int32_t first);  // the first and all following identifier characters
  rt::Value parseVarRest(const rt::Value& name);
  rt::Value parseSwitch();
  void skipFrom(size_t at);  // skips the branch of the conditional at that place
  rt::Value parseCaseBody(std::vector<rt::Value>& stmts);
  bool isIdentChar(int32_t c) const noexcept { return c >= 0 && size_t(c) < idents.size() && idents[size_t(c)]; }
  bool isOpChar(int32_t c) const noexcept { return c >= 0 && size_t(c) < ops.size() && ops[size_t(c)]; }
  friend class NestGuard;
  int32_t nesting_ = 0;
  uintptr_t stackLimit_ = 0;
};

}  // namespace tidescript

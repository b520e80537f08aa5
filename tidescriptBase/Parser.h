// Parser: turns the text of a script into one syntax tree. It holds the
// lexer (ParserLexer.cpp), the token stream with its push-back
// (Parser.cpp), and the parsing steps for expressions (ParserExpr.cpp),
// statements (ParserStatement.cpp), functions, literals and comprehensions
// (ParserFunction.cpp) and types (ParserType.cpp); they call each other
// recursively, and nesting deeper than a fixed limit is reported instead of
// exhausting the stack.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/Object.h"
#include "runtime/Value.h"
#include "tidescriptBase/Expr.h"
#include "tidescriptBase/Token.h"

namespace tidescriptBase {

// A function's head and body, as "function" reads them.
struct PX_TIDESCRIPTBASE_API FunctionDecl {
  std::vector<Argument> args;
  rt::Ref<CType> ret;
  rt::Ref<Expr> body;
};

class PX_TIDESCRIPTBASE_API Parser final : public rt::Object {
  RT_CLASS(Parser, rt::Object)

 public:
  Parser();
  ~Parser() override;

  // Settings and state, readable and writable by name.
  int32_t line = 1;
  std::string opChars = "+*/-=!><&|^%~";
  std::string identChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_";
  std::unordered_map<std::string, int32_t> opPriority;
  std::unordered_map<std::string, bool> opRightAssoc;
  bool packaged = false;
  bool allowJSON = false;
  bool allowTypes = true;
  bool resumeErrors = false;
  std::optional<std::string> input;
  int32_t readPos = 0;
  int32_t char_ = -1;  // one character of look-ahead; -1 when none is held
  std::vector<bool> ops;
  std::vector<bool> idents;
  int32_t uid = 0;
  std::string origin;
  int32_t tokenMin = 0;
  int32_t tokenMax = 0;
  int32_t oldTokenMin = 0;
  int32_t oldTokenMax = 0;
  struct Pushed {
    Token t;
    int32_t min;
    int32_t max;
  };
  std::vector<Pushed> tokens;  // the push-back stack, top at the back
  std::vector<rt::Value> preprocStack;

  // The reserved words that "var" and "final" refuse as names.
  static const std::vector<std::string>& notAllowedFieldNames();

  // The whole script as one node; origin "VUzirud" when none is given.
  rt::Ref<Expr> parseString(const std::string& s, std::optional<std::string> origin = std::nullopt);
  void initParser(const std::string& origin);

  // Token stream.
  Token token();
  void push(const Token& tk);
  void ensure(Token::Kind k);
  void ensureToken(const Token& tk);
  bool maybe(const Token& tk);
  std::optional<std::string> getIdent(bool report = true);
  std::nullptr_t unexpected(const Token& tk);
  void error(const rt::Value& kind, int32_t pmin, int32_t pmax);
  void invalidChar(int32_t c);
  rt::Ref<Expr> mk(ExprDef e, std::optional<int32_t> pmin = std::nullopt, std::optional<int32_t> pmax = std::nullopt);
  rt::Ref<Expr> mk(ExprKind k) { return mk(ExprDef(k)); }
  static const ExprDef* expr(const Expr* e) { return defOf(e); }
  static int32_t pmin(const Expr* e) { return e ? e->pmin : 0; }
  static int32_t pmax(const Expr* e) { return e ? e->pmax : 0; }
  void skipTokens();

  // Lexer.
  Token _token();
  int32_t readChar();
  std::string readString(int32_t until);
  Token tokenComment(const std::string& op, int32_t c);

  // Expressions.
  rt::Ref<Expr> parseExpr();
  rt::Ref<Expr> parseExprNext(rt::Ref<Expr> e1);
  std::vector<rt::Ref<Expr>> parseExprList(Token::Kind etk);
  rt::Ref<Expr> makeBinop(const std::string& op, rt::Ref<Expr> e1, rt::Ref<Expr> e);
  rt::Ref<Expr> makeUnop(const std::string& op, rt::Ref<Expr> e);

  // Statements.
  rt::Ref<Expr> parseStructure(const std::string& id, std::optional<bool> flags = std::nullopt);
  void parseFullExpr(std::vector<rt::Ref<Expr>>& exprs);
  static bool isBlock(const Expr* e);

  // Functions, lambdas, object literals, metadata, comprehensions, paths.
  std::vector<Argument> parseFunctionArgs();
  FunctionDecl parseFunctionDecl();
  rt::Ref<Expr> parseLambda(std::vector<Argument> args, int32_t pmin);
  rt::Ref<Expr> parseObject(int32_t p1);
  rt::Ref<Expr> mapCompr(const std::string& tmp, const rt::Ref<Expr>& e);
  std::optional<std::vector<rt::Ref<Expr>>> parseMetaArgs();
  std::vector<std::string> parsePath();
  rt::Ref<Expr> parsePreproCond();

  // Types.
  rt::Ref<CType> parseType();
  rt::Ref<CType> parseTypeNext(rt::Ref<CType> t);

  // The deepest nesting of expressions and types one parse accepts.
  static constexpr int32_t kMaxNesting = 1000;

 private:
  bool isOpChar(int32_t c) const noexcept { return c >= 0 && size_t(c) < ops.size() && ops[size_t(c)]; }
  bool isIdentChar(int32_t c) const noexcept { return c >= 0 && size_t(c) < idents.size() && idents[size_t(c)]; }
  int32_t priority(const std::string& op) const;
  bool rightAssoc(const std::string& op) const { return opRightAssoc.count(op) > 0; }
  rt::Value originValue();
  // Lexer steps: a comment's text, and the literals that start with a digit or a point.
  void skipComment(const std::string& op, int32_t c);
  Token number(int32_t first);
  Token dot();

  // Nesting guard of the recursive steps.
  struct Nest {
    explicit Nest(Parser& p);
    ~Nest() { --p.depth_; }
    Parser& p;
  };
  // The same for the steps of a chain read in a loop (fields, calls,
  // indexes): each step one level deeper, all of them left at release.
  struct Chain {
    explicit Chain(Parser& parser) : p(parser) {}
    ~Chain() { release(); }
    void step();
    void release() noexcept {
      p.depth_ -= steps;
      steps = 0;
    }
    Parser& p;
    int32_t steps = 0;
  };
  void nestDeeper();
  int32_t depth_ = 0;
  rt::Value originValue_;  // origin as a shared text value for the nodes of one parse
};

}  // namespace tidescriptBase

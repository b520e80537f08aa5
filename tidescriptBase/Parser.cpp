// Parser set-up, the token stream with its push-back, positions and lines,
// node making and error reporting.
#include "tidescriptBase/Parser.h"

#include "runtime/Array.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Record.h"
#include "tidescriptBase/Error.h"
#include "tidescriptBase/ErrorDef.h"
#include "tidescriptBase/StackGuard.h"
#include "tidescriptBase/Tools.h"
#include "tidescriptBase/Unions.h"

namespace tidescriptBase {

// Fills the operator tables once for each parser; initParser leaves them alone, so they last over
// several parses.
Parser::Parser() {
  registerUnions();
  // The row number is the priority: "is" gets 0, "*" gets 2, "+" gets 3, "&&" gets 8 and "->" gets
  // 11. Moving or adding a row renumbers those after it.
  static const std::vector<std::vector<const char*>> levels = {
      {"is"},
      {"%"},
      {"*", "/"},
      {"+", "-"},
      {"<<", ">>", ">>>"},
      {"|", "&", "^"},
      {"==", "!=", ">", "<", ">=", "<="},
      {"..."},
      {"&&"},
      {"||"},
      {"=", "+=", "-=", "*=", "/=", "%=", "<<=", ">>=", ">>>=", "|=", "&=", "^=", "=>"},
      {"->"},
  };
  for (size_t i = 0; i < levels.size(); ++i)
    for (const char* op : levels[i]) {
      opPriority[op] = int32_t(i);
      // Row 10 holds the assignments and "=>", the only operators marked right associative. The
      // index is tied to the order above, so a row added before it must raise this number as well.
      if (i == 10) opRightAssoc[op] = true;
    }
  // These four stand in no row and get negative numbers, below every binary operator. "-" is
  // absent here and keeps its 3 from the table.
  opPriority["!"] = -2;
  opPriority["++"] = -1;
  opPriority["--"] = -1;
  opPriority["~"] = -2;
}

Parser::~Parser() = default;

const std::vector<std::string>& Parser::notAllowedFieldNames() {
  // Built on the first call and shared by all parsers afterwards: the words from Tools::keys and
  // four more.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n = Tools::keys();
    for (const char* w : {"this", "null", "true", "false"}) n.emplace_back(w);
    return n;
  }();
  return names;
}

Parser::Nest::Nest(Parser& parser) : p(parser) { p.nestDeeper(); }

void Parser::Chain::step() {
  // Counted before nestDeeper, which may throw after raising depth_; this way both counters have
  // gone up by one in either case.
  ++steps;
  p.nestDeeper();
}

// Two limits apply: a count of levels and the stack space really left. The count is raised first
// in the test, so it goes up on every call; level kMaxNesting itself is still accepted and the
// next one fails.
void Parser::nestDeeper() {
  // Each thread has its own stack, so the limit is worked out once for each thread.
  static thread_local uintptr_t limit = StackGuard::limit();
  // Raised whatever resumeErrors says: going on would only nest deeper.
  if (++depth_ > kMaxNesting || StackGuard::below(limit))
    Error(ErrorDef::make(ErrorDef::ECustom, "Too deeply nested"), tokenMin, tokenMax, originValue(), line).raise();
}

int32_t Parser::priority(const std::string& op) const {
  auto it = opPriority.find(op);
  // An unknown operator gets 0, the same number as "is", so the result does not show whether an
  // operator exists.
  return it == opPriority.end() ? 0 : it->second;
}

// Keeps the origin as a ready value, so that nodes and errors need not each build the string
// again. The comparison is needed because origin can be changed at any time, from scripts too.
rt::Value Parser::originValue() {
  if (!originValue_.isString() || originValue_.asString() != origin) originValue_ = rt::Value(origin);
  return originValue_;
}

// Puts the state of one parse back to its start. The input is not touched, and neither is line, so
// line numbers go on from the value it holds.
void Parser::initParser(const std::string& o) {
  preprocStack.clear();
  origin = o;
  readPos = 0;
  tokenMin = tokenMax = oldTokenMin = oldTokenMax = 0;
  tokens.clear();
  // A negative value means that no character is held back; token relies on this when it works out
  // positions.
  char_ = -1;
  // One flag for each byte value, rebuilt here from opChars and identChars, so a change to those
  // strings takes effect with the next parse.
  ops.assign(256, false);
  idents.assign(256, false);
  uid = 0;
  // A plain char may be signed: byte 0xE9 would then be -23 and index before the table, while the
  // cast gives 233.
  for (char c : opChars) ops[static_cast<unsigned char>(c)] = true;
  for (char c : identChars) idents[static_cast<unsigned char>(c)] = true;
  // A parse that ended in an exception can leave the count raised, because a Nest whose
  // constructor throws is never destroyed.
  depth_ = 0;
}

// Reads full expressions up to the end of the text. A single one is returned as it is; several, or
// none for an empty text, are wrapped in an EBlock that starts at position 0.
rt::Ref<Expr> Parser::parseString(const std::string& s, std::optional<std::string> o) {
  initParser(o ? *o : std::string("VUzirud"));
  input = s;
  readPos = 0;
  std::vector<rt::Ref<Expr>> list;
  while (true) {
    Token tk = token();
    if (tk.is(Token::TEof)) break;
    // The token was taken only to test for the end, so it goes back for parseFullExpr to read.
    push(tk);
    parseFullExpr(list);
  }
  if (list.size() == 1) return list[0];
  ExprDef d(ExprKind::EBlock);
  d.list = std::move(list);
  return mk(std::move(d), 0, tokenMax);
}

// Pushed-back tokens come first, the last pushed before the others, each with the range it had
// when pushed. Only a newly scanned token moves the current range into oldTokenMin and
// oldTokenMax.
Token Parser::token() {
  if (!tokens.empty()) {
    Pushed p = std::move(tokens.back());
    tokens.pop_back();
    tokenMin = p.min;
    tokenMax = p.max;
    // The move is written out because a member of a local is not moved by a plain return; the
    // token would be copied.
    return std::move(p.t);
  }
  oldTokenMin = tokenMin;
  oldTokenMax = tokenMax;
  // When a character is held in char_, readPos is already one past it. Take "a+b" with "+" held
  // after "a" was scanned: readPos is 2, so "a" ends at 2 - 2 = 0 and the next token starts at 2 -
  // 1 = 1.
  tokenMin = char_ < 0 ? readPos : readPos - 1;
  Token t = _token();
  // Makes the word an operator, so that it is found in the priority table and getIdent does not
  // take it for a name. _token called directly still gives the identifier.
  if (t.isId("is")) t = Token::op("is");
  tokenMax = char_ < 0 ? readPos - 1 : readPos - 2;
  return t;
}

// Stores the token with its range and steps the current range back to the token before. With "a"
// at 0 to 0 and "+" at 1 to 1, pushing "+" makes the range 0 to 0 again. Just one earlier range is
// remembered, so a second push in a row does not step back further.
void Parser::push(const Token& tk) {
  tokens.push_back({tk, tokenMin, tokenMax});
  tokenMin = oldTokenMin;
  tokenMax = oldTokenMax;
}

void Parser::ensure(Token::Kind k) {
  Token t = token();
  // Only the kind is compared here, while ensureToken compares the whole token. With resumeErrors
  // set, unexpected returns and the wrong token stays consumed.
  if (t.kind != k) unexpected(t);
}

void Parser::ensureToken(const Token& tk) {
  Token t = token();
  if (!(t == tk)) unexpected(t);
}

bool Parser::maybe(const Token& tk) {
  Token t = token();
  if (t == tk) return true;
  // On a mismatch the token goes back, so a caller can try one alternative after another.
  push(t);
  return false;
}

// The token is consumed even when it is not an identifier; with report false, the empty result is
// the only sign of that.
std::optional<std::string> Parser::getIdent(bool report) {
  Token t = token();
  if (t.is(Token::TId)) return t.s;
  if (report) unexpected(t);
  return std::nullopt;
}

// The null result converts to an empty node reference, so a parsing method can return this call
// directly. It comes back only when resumeErrors is set.
std::nullptr_t Parser::unexpected(const Token& tk) {
  error(ErrorDef::make(ErrorDef::EUnexpected, Token::tokenString(tk)), tokenMin, tokenMax);
  return nullptr;
}

void Parser::error(const rt::Value& kind, int32_t mn, int32_t mx) {
  // In this mode errors are dropped without a record, so code after a call to error must cope with
  // going on.
  if (resumeErrors) return;
  Error(kind, mn, mx, originValue(), line).raise();
}

// readPos is already past the character, so the range covers just the one before it.
void Parser::invalidChar(int32_t c) { error(ErrorDef::invalidChar(c), readPos - 1, readPos - 1); }

// A missing bound is taken from the current token. The test is for presence and not for a value
// other than zero, so the 0 passed by parseString counts as given.
rt::Ref<Expr> Parser::mk(ExprDef e, std::optional<int32_t> mn, std::optional<int32_t> mx) {
  return rt::make<Expr>(std::move(e), mn ? *mn : tokenMin, mx ? *mx : tokenMax, originValue(), line);
}

// Drops tokens until the entry that was on top of preprocStack changes or goes away, which happens
// as a side effect of reading tokens. Entries added above it for nested conditions do not end the
// skip, since the watched index stays the same.
void Parser::skipTokens() {
  // The element at index s (null when there is none) is watched until it changes.
  auto at = [this](size_t i) { return i < preprocStack.size() ? preprocStack[i] : rt::Value(); };
  // With an empty stack the index is out of range, so `at` gives null; the skip then runs to the
  // end of the text unless the stack reaches that index, and no error follows if it is still
  // empty.
  size_t s = preprocStack.empty() ? SIZE_MAX : preprocStack.size() - 1;
  rt::Value v = at(s);
  // Kept so that an unclosed condition is reported where the skipping began, not at the end of the
  // text.
  int32_t p = readPos;
  while (true) {
    Token tk = token();
    if (tk.is(Token::TEof)) {
      if (!preprocStack.empty()) error(ErrorDef::make(ErrorDef::EInvalidPreprocessor, "Unclosed"), p, p);
      return;
    }
    if (!(at(s) == v)) {
      // This token was read after the change and belongs to the code that is kept, so it goes
      // back.
      push(tk);
      return;
    }
  }
}

namespace {

// Builds a new record each time, so a script that changes it does not change the parser's
// priorities.
rt::Value opTable(const std::unordered_map<std::string, int32_t>& m) {
  auto r = rt::make<rt::Record>();
  for (const auto& [k, v] : m) r->set(k, rt::Value(v));
  return rt::Value(r);
}

std::vector<rt::Value> exprValues(const std::vector<rt::Ref<Expr>>& list) {
  std::vector<rt::Value> out;
  for (const auto& e : list) out.emplace_back(e);
  return out;
}

// Null stands for no text, which keeps it apart from an empty string.
rt::Value optText(const std::optional<std::string>& s) { return s ? rt::Value(*s) : rt::Value(); }

std::vector<bool> flagsOf(const rt::Value& v) {
  std::vector<bool> out;
  if (v.isArray())
    for (const rt::Value& f : v.asArray()->items) out.push_back(f.toBool());
  return out;
}

}  // namespace

// Tokens, constants, types and arguments cross to scripts as plain values, by pairs of
// conversions, while nodes pass as references. ensure and parseExprList take a whole token but use
// only its kind. A missing report flag for getIdent counts as true.
RT_REFLECT(Parser, "tidescriptBase.Parser") {
  c.field("line", &Parser::line)
      .field("opChars", &Parser::opChars)
      .field("identChars", &Parser::identChars)
      .readonly("opPriority", [](Parser& p) { return opTable(p.opPriority); })
      .readonly("opRightAssoc", [](Parser& p) {
        auto r = rt::make<rt::Record>();
        for (const auto& [k, v] : p.opRightAssoc) r->set(k, rt::Value(v));
        return rt::Value(r);
      })
      .field("packaged", &Parser::packaged)
      .field("allowJSON", &Parser::allowJSON)
      .field("allowTypes", &Parser::allowTypes)
      .field("resumeErrors", &Parser::resumeErrors)
      .property("input", [](Parser& p) { return optText(p.input); },
                [](Parser& p, rt::Value v) { p.input = v.isNull() ? std::nullopt : std::optional(v.toString()); })
      .field("readPos", &Parser::readPos)
      .field("char", &Parser::char_)
      .property("ops", [](Parser& p) { return p.ops; }, [](Parser& p, rt::Value v) { p.ops = flagsOf(v); })
      .property("idents", [](Parser& p) { return p.idents; }, [](Parser& p, rt::Value v) { p.idents = flagsOf(v); })
      .field("uid", &Parser::uid)
      .field("origin", &Parser::origin)
      .field("tokenMin", &Parser::tokenMin)
      .field("tokenMax", &Parser::tokenMax)
      .field("oldTokenMin", &Parser::oldTokenMin)
      .field("oldTokenMax", &Parser::oldTokenMax)
      // The pushed-back tokens as records {t, min, max}, the top last.
      .property("tokens",
                [](Parser& p) {
                  std::vector<rt::Value> out;
                  for (const Parser::Pushed& t : p.tokens)
                    out.push_back(rt::record({{"t", t.t.toValue()}, {"min", rt::Value(t.min)}, {"max", rt::Value(t.max)}}));
                  return out;
                },
                [](Parser& p, rt::Value v) {
                  // The whole stack is replaced, and a value that is not an array just empties it.
                  // The array is read bottom first, so its last record is the next token returned.
                  p.tokens.clear();
                  if (v.isArray())
                    for (const rt::Value& r : v.asArray()->items)
                      p.tokens.push_back({Token::fromValue(r.get("t")), r.get("min").toInt(), r.get("max").toInt()});
                })
      .property("preprocStack", [](Parser& p) { return p.preprocStack; },
                [](Parser& p, rt::Value v) { p.preprocStack = v.isArray() ? v.asArray()->items : std::vector<rt::Value>(); })
      .staticProperty("notAllowedFieldNames", [] { return Parser::notAllowedFieldNames(); }, nullptr)
      .method("parseString", [](Parser& p, std::string s, std::optional<std::string> o) { return p.parseString(s, o); })
      .method("initParser", &Parser::initParser)
      .method("token", [](Parser& p) { return p.token().toValue(); })
      .method("push", [](Parser& p, rt::Value t) { p.push(Token::fromValue(t)); })
      .method("ensure", [](Parser& p, rt::Value t) { p.ensure(Token::fromValue(t).kind); })
      .method("ensureToken", [](Parser& p, rt::Value t) { p.ensureToken(Token::fromValue(t)); })
      .method("maybe", [](Parser& p, rt::Value t) { return p.maybe(Token::fromValue(t)); })
      .method("getIdent", [](Parser& p, std::optional<bool> report) { return optText(p.getIdent(report.value_or(true))); })
      .method("unexpected", [](Parser& p, rt::Value t) { p.unexpected(Token::fromValue(t)); return rt::Value(); })
      .method("error", [](Parser& p, rt::Value k, int32_t mn, int32_t mx) { p.error(k, mn, mx); })
      .method("invalidChar", &Parser::invalidChar)
      .method("mk", [](Parser& p, rt::Value e, std::optional<int32_t> mn, std::optional<int32_t> mx) {
        // A null definition gives a null node, so fromValue is not asked to convert it.
        return e.isNull() ? rt::Ref<Expr>() : p.mk(ExprDef::fromValue(e), mn, mx);
      })
      .method("expr", [](Parser&, rt::Ref<Expr> e) { return e ? e->def.toValue() : rt::Value(); })
      .method("pmin", [](Parser&, rt::Ref<Expr> e) { return Parser::pmin(e.get()); })
      .method("pmax", [](Parser&, rt::Ref<Expr> e) { return Parser::pmax(e.get()); })
      .method("skipTokens", &Parser::skipTokens)
      .method("readChar", &Parser::readChar)
      .method("readString", &Parser::readString)
      .method("tokenComment", [](Parser& p, std::string op, int32_t c) { return p.tokenComment(op, c).toValue(); })
      .method("_token", [](Parser& p) { return p._token().toValue(); })
      .method("parseExpr", &Parser::parseExpr)
      .method("parseExprNext", &Parser::parseExprNext)
      .method("parseExprList", [](Parser& p, rt::Value t) { return exprValues(p.parseExprList(Token::fromValue(t).kind)); })
      .method("makeBinop", &Parser::makeBinop)
      .method("makeUnop", &Parser::makeUnop)
      .method("parseStructure", [](Parser& p, std::string id, rt::Value flags) {
        // Three cases are kept apart: null means that no flag was given, else the field v of the
        // record says true or false.
        return p.parseStructure(id, flags.isNull() ? std::nullopt : std::optional<bool>(flags.get("v").toBool()));
      })
      .method("parseFullExpr", [](Parser& p, rt::Ref<rt::Array> list) {
        // The nodes are gathered in a new list and then added to the script's array, so entries
        // already there stay in front. With a null array the text is still consumed and the nodes
        // are dropped.
        std::vector<rt::Ref<Expr>> out;
        p.parseFullExpr(out);
        if (list)
          for (auto& e : out) list->push(rt::Value(e));
      })
      .method("isBlock", [](Parser&, rt::Ref<Expr> e) { return Parser::isBlock(e.get()); })
      .method("parseFunctionArgs", [](Parser& p) {
        std::vector<rt::Value> out;
        for (const Argument& a : p.parseFunctionArgs()) out.push_back(argumentToValue(a));
        return out;
      })
      .method("parseFunctionDecl", [](Parser& p) {
        FunctionDecl d = p.parseFunctionDecl();
        std::vector<rt::Value> args;
        for (const Argument& a : d.args) args.push_back(argumentToValue(a));
        return rt::record({{"args", rt::toValue(args)}, {"ret", CType::toValue(d.ret.get())}, {"body", rt::Value(d.body)}});
      })
      .method("parseLambda",
              [](Parser& p, rt::Value given, int32_t pmin) {
                // Arguments already parsed by the caller are converted first; a value that is not
                // an array counts as no arguments.
                std::vector<Argument> args;
                if (given.isArray())
                  for (const rt::Value& a : given.asArray()->items) args.push_back(argumentFromValue(a));
                return p.parseLambda(std::move(args), pmin);
              })
      .method("parseObject", &Parser::parseObject)
      .method("mapCompr", [](Parser& p, std::string tmp, rt::Ref<Expr> e) { return p.mapCompr(tmp, e); })
      .method("parseMetaArgs", [](Parser& p) {
        auto a = p.parseMetaArgs();
        // No argument list at all gives null, while an empty one gives an empty array.
        return a ? rt::toValue(exprValues(*a)) : rt::Value();
      })
      .method("parsePath", &Parser::parsePath)
      .method("parsePreproCond", &Parser::parsePreproCond)
      .method("parseType", [](Parser& p) { return CType::toValue(p.parseType().get()); })
      .method("parseTypeNext", [](Parser& p, rt::Value t) { return CType::toValue(p.parseTypeNext(CType::fromValue(t)).get()); })
      .staticMethod("tokenString", [](rt::Value t) { return Token::tokenString(Token::fromValue(t)); })
      .staticMethod("constString", [](rt::Value c) { return Token::constString(Const::fromValue(c)); })
      .constructor<>();
}

}  // namespace tidescriptBase

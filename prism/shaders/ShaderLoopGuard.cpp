#include "prism/shaders/ShaderLoopGuard.h"

#include <vector>

namespace prism {

namespace {

bool wordStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool wordChar(char c) { return wordStart(c) || (c >= '0' && c <= '9'); }
bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }
bool loopWord(std::string_view w) { return w == "for" || w == "while" || w == "do"; }

// One loop condition to count: the text [from, to) of the source.
struct Condition {
  size_t from, to;
  bool empty;
};

class Reader {
 public:
  explicit Reader(std::string_view s) : s_(s) {}

  bool read() {
    while (i_ < s_.size()) {
      const char c = s_[i_];
      if (c == '\n') {
        lineStart_ = true;
        ++i_;
      } else if (blank(c)) {
        ++i_;
      } else if (comment(i_)) {
        if (!why_.empty()) return false;
      } else if (c == '#') {
        if (!lineStart_) return fail("a '#' stands inside a line");
        if (!directive()) return false;
      } else {
        lineStart_ = false;
        if (!code()) return false;
      }
    }
    return true;
  }

  std::vector<Condition> conditions;
  size_t declareAt = std::string_view::npos;
  size_t firstLoop = std::string_view::npos;
  std::string why_;

 private:
  bool fail(std::string reason) {
    if (why_.empty()) why_ = std::move(reason);
    return false;
  }

  // Skips the comment that starts at `at` (moving i_ past it); false when none
  // starts there. An unclosed block comment leaves the reason.
  bool comment(size_t at) {
    if (at + 1 >= s_.size() || s_[at] != '/') return false;
    if (s_[at + 1] == '/') {
      const size_t end = s_.find('\n', at);
      i_ = end == std::string_view::npos ? s_.size() : end;
      return true;
    }
    if (s_[at + 1] == '*') {
      const size_t end = s_.find("*/", at + 2);
      if (end == std::string_view::npos) {
        fail("a comment is not closed");
        i_ = s_.size();
      } else {
        i_ = end + 2;
      }
      return true;
    }
    return false;
  }

  // A directive line, with its continued lines and its comments. No loop word
  // and no token pasting may stand in one, so that no loop comes out of the
  // preprocessor that this reader has not seen in the text.
  bool directive() {
    ++i_;
    std::string name;
    bool first = true;
    // A macro whose brackets do not balance could close the bracket the
    // count is put in and leave a loop's condition without it.
    int depth = 0;
    bool balanced = true;
    while (i_ < s_.size() && s_[i_] != '\n') {
      const char c = s_[i_];
      if (c == '\\' && i_ + 1 < s_.size() && (s_[i_ + 1] == '\n' || s_[i_ + 1] == '\r')) {
        i_ += s_[i_ + 1] == '\r' && i_ + 2 < s_.size() && s_[i_ + 2] == '\n' ? 3 : 2;
      } else if (comment(i_)) {
        if (!why_.empty()) return false;
      } else if (c == '#') {
        return fail("a directive pastes tokens");
      } else if (wordStart(c)) {
        const size_t from = i_;
        while (i_ < s_.size() && wordChar(s_[i_])) ++i_;
        const std::string_view word = s_.substr(from, i_ - from);
        if (loopWord(word)) return fail("a directive holds the loop word \"" + std::string(word) + "\"");
        if (word == ShaderLoopGuard::counter) return fail("the source names the program's loop count");
        if (first) name = word;
        first = false;
      } else {
        if (!blank(c)) first = false;
        if (c == '(') ++depth;
        else if (c == ')' && --depth < 0) balanced = false;
        ++i_;
      }
    }
    if (!balanced || depth != 0) return fail("a directive's brackets do not balance");
    if (name == "if" || name == "ifdef" || name == "ifndef") ++ifDepth_;
    else if (name == "endif" && ifDepth_ > 0) --ifDepth_;
    return true;
  }

  // One token of code at i_.
  bool code() {
    const char c = s_[i_];
    if (wordStart(c)) {
      const size_t from = i_;
      while (i_ < s_.size() && wordChar(s_[i_])) ++i_;
      const std::string_view word = s_.substr(from, i_ - from);
      if (word == ShaderLoopGuard::counter) return fail("the source names the program's loop count");
      // The count is declared where a declaration may begin outside every
      // block, bracket and conditional part, before the first loop.
      if (declareAt == std::string_view::npos && ifDepth_ == 0 && parens_ == 0 && braces_ == 0 &&
          (!anyToken_ || afterBoundary_))
        declareAt = from;
      anyToken_ = true;
      afterBoundary_ = afterParen_ = false;
      if (word == "for" || word == "while") {
        // No statement can stand in an expression, so neither can a loop.
        if (from < headerEnd_) return fail("a loop stands in a loop's header");
        return loop(word == "for");
      }
      return true;
    }
    anyToken_ = true;
    // A declaration ends with ";" or with the "}" of a function's body (a
    // structure's "}" is followed by its declarators).
    afterBoundary_ = c == ';' || (c == '}' && braces_ == 1 && functionBody_);
    if (c == '{' && braces_ == 0) functionBody_ = afterParen_;
    afterParen_ = c == ')';
    if ((c >= '0' && c <= '9') || (c == '.' && i_ + 1 < s_.size() && s_[i_ + 1] >= '0' && s_[i_ + 1] <= '9')) {
      // A number, read as the preprocessor reads one ("1e-5", "0x1F", "2for").
      for (++i_; i_ < s_.size(); ++i_) {
        const char d = s_[i_];
        const char before = s_[i_ - 1];
        if (!(wordChar(d) || d == '.' || ((d == '+' || d == '-') && (before == 'e' || before == 'E')))) break;
      }
      return true;
    }
    if (c == '(') ++parens_;
    else if (c == ')') --parens_;
    else if (c == '{') ++braces_;
    else if (c == '}') --braces_;
    ++i_;
    return true;
  }

  // The loop word just read: its header must follow as a parenthesised list
  // (of three parts for `for`) written out in the text. Its condition is kept;
  // the scan goes on inside the header.
  bool loop(bool isFor) {
    if (firstLoop == std::string_view::npos) firstLoop = i_;
    const size_t resume = i_;
    size_t at = i_;
    bool atLineStart = false;
    for (;;) {  // to the header's "("
      if (at >= s_.size()) return fail("a loop has no header");
      const char c = s_[at];
      if (c == '\n') atLineStart = true, ++at;
      else if (blank(c)) ++at;
      else if (c == '/' && at + 1 < s_.size() && (s_[at + 1] == '/' || s_[at + 1] == '*')) {
        comment(at);
        if (!why_.empty()) return false;
        at = i_;
      } else if (c == '(') break;
      else return fail(atLineStart && c == '#' ? "a directive stands in a loop's header" : "a loop's header is not written out");
    }
    const size_t open = at;
    std::vector<size_t> semicolons;
    int depth = 0;
    size_t close = std::string_view::npos;
    for (; at < s_.size(); ++at) {
      const char c = s_[at];
      if (c == '\n' || blank(c)) continue;
      if (c == '/' && at + 1 < s_.size() && (s_[at + 1] == '/' || s_[at + 1] == '*')) {
        comment(at);
        if (!why_.empty()) return false;
        at = i_ - 1;
        continue;
      }
      if (c == '#') return fail("a directive stands in a loop's header");
      if (c == '(') ++depth;
      else if (c == ')' && --depth == 0) {
        close = at;
        break;
      } else if (c == ';' && depth == 1) {
        semicolons.push_back(at);
      }
    }
    i_ = resume;
    if (close == std::string_view::npos) return fail("a loop's header is not closed");
    size_t from = open + 1, to = close;
    if (isFor) {
      if (semicolons.size() != 2) return fail("a for loop's header does not have three parts");
      from = semicolons[0] + 1;
      to = semicolons[1];
    } else if (!semicolons.empty()) {
      return fail("a while loop's condition holds a ';'");
    }
    bool empty = true;
    for (size_t k = from; k < to && empty; ++k) {
      if (s_[k] == '/' && k + 1 < to && (s_[k + 1] == '/' || s_[k + 1] == '*')) {
        comment(k);
        k = i_ - 1;
        i_ = resume;
        continue;
      }
      if (!blank(s_[k]) && s_[k] != '\n') empty = false;
    }
    if (empty && !isFor) return fail("a while loop has no condition");
    conditions.push_back({from, to, empty});
    headerEnd_ = close;
    return true;
  }

  std::string_view s_;
  size_t i_ = 0;
  size_t headerEnd_ = 0;  // the ")" of the last loop header met
  bool lineStart_ = true;
  int ifDepth_ = 0, parens_ = 0, braces_ = 0;
  bool anyToken_ = false, afterBoundary_ = false, afterParen_ = false, functionBody_ = false;
};

}  // namespace

std::string ShaderLoopGuard::joinLines(std::string_view source) {
  std::string out;
  if (source.find('\\') == std::string_view::npos) return std::string(source);
  out.reserve(source.size());
  std::string moved;  // the line ends taken out since the last line end
  for (size_t i = 0; i < source.size(); ++i) {
    const char c = source[i];
    if (c == '\\' && i + 1 < source.size() && (source[i + 1] == '\n' || source[i + 1] == '\r')) {
      // One line end: "\r\n" and "\n\r" as well as either alone.
      const char first = source[++i];
      moved += first;
      if (i + 1 < source.size() && (source[i + 1] == '\n' || source[i + 1] == '\r') && source[i + 1] != first)
        moved += source[++i];
      continue;
    }
    out += c;
    if (c == '\n') {
      out += moved;
      moved.clear();
    }
  }
  out += moved;
  return out;
}

std::optional<std::string> ShaderLoopGuard::bound(std::string_view given, std::string* why, int32_t turns) {
  // The compiler joins continued lines before it reads anything else, so a
  // loop word may be cut in two by one ("whi\" and "le" on the next line):
  // the joined text is read, and is what the compiler is given.
  const std::string joined = joinLines(given);
  const std::string_view source = joined;
  Reader r(source);
  if (!r.read()) {
    if (why) *why = r.why_;
    return std::nullopt;
  }
  if (r.conditions.empty()) return std::string(source);
  if (r.declareAt == std::string_view::npos || r.declareAt > r.firstLoop) {
    if (why) *why = "the loop count has no place to be declared before the first loop";
    return std::nullopt;
  }
  for (size_t k = 0; k < r.conditions.size(); ++k)  // in the order of the text, apart
    if (r.conditions[k].from < r.declareAt || (k > 0 && r.conditions[k].from < r.conditions[k - 1].to)) {
      if (why) *why = "the loops' conditions overlap";
      return std::nullopt;
    }
  const std::string name(counter), limit = std::to_string(turns);
  std::string out;
  out.reserve(source.size() + 32 + r.conditions.size() * (name.size() + 24));
  size_t at = 0;
  auto copyTo = [&](size_t p) {
    out.append(source.substr(at, p - at));
    at = p;
  };
  // On the line of the first declaration, so the source keeps its line numbers.
  copyTo(r.declareAt);
  out += "int " + name + " = 0; ";
  for (const Condition& c : r.conditions) {
    copyTo(c.from);
    if (c.empty) {
      out += "++" + name + " < " + limit;
    } else {
      out += '(';
      copyTo(c.to);
      out += ") && (++" + name + " < " + limit + ")";
    }
  }
  copyTo(source.size());
  return out;
}

}  // namespace prism

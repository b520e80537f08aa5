#include "prism/shaders/ShaderSizeGuard.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace prism {

// Named, not anonymous: the build joins sources whose helpers share these names.
namespace shadersize {

bool wordStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool wordChar(char c) { return wordStart(c) || (c >= '0' && c <= '9'); }
bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

struct Token {
  std::string_view text;
  size_t at;  // where it starts in the source
  bool word;
  size_t partner = std::string_view::npos;  // for a "(", where its ")" is in the same list
};
using Tokens = std::vector<Token>;

// Finds each "("'s ")" once, so that no call is looked for again and again.
void pairBrackets(Tokens& tokens) {
  std::vector<size_t> open;
  for (size_t k = 0; k < tokens.size(); ++k) {
    tokens[k].partner = std::string_view::npos;
    if (tokens[k].text == "(") {
      open.push_back(k);
    } else if (tokens[k].text == ")" && !open.empty()) {
      tokens[open.back()].partner = k;
      open.pop_back();
    }
  }
}

struct Directive {
  size_t before;  // the code token it stands before
  Tokens tokens;  // after the "#"
};

// The source's code tokens, and its directives with their tokens, comments
// left out; false as soon as there are more than `most` (a source that
// long is refused whatever its macros do, and a huge one is not held).
bool lex(std::string_view s, Tokens& code, std::vector<Directive>& directives, uint64_t most) {
  bool lineStart = true;
  Tokens* into = &code;
  uint64_t tokens = 0;
  for (size_t i = 0; i < s.size();) {
    const char c = s[i];
    if (c == '\n') {
      lineStart = true;
      into = &code;
      ++i;
    } else if (blank(c)) {
      ++i;
    } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '/') {
      const size_t end = s.find('\n', i);
      i = end == std::string_view::npos ? s.size() : end;
    } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
      const size_t end = s.find("*/", i + 2);
      i = end == std::string_view::npos ? s.size() : end + 2;
    } else if (c == '#' && lineStart) {
      directives.push_back({code.size(), {}});
      into = &directives.back().tokens;
      lineStart = false;
      ++i;
    } else {
      lineStart = false;
      const size_t from = i;
      const bool word = wordStart(c);
      if (word) {
        while (i < s.size() && wordChar(s[i])) ++i;
      } else if ((c >= '0' && c <= '9') || (c == '.' && i + 1 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '9')) {
        // A number as the preprocessor reads one ("1e-5", "0x1F").
        for (++i; i < s.size(); ++i) {
          const char d = s[i], before = s[i - 1];
          if (!(wordChar(d) || d == '.' || ((d == '+' || d == '-') && (before == 'e' || before == 'E')))) break;
        }
      } else {
        ++i;
      }
      if (++tokens > most) return false;
      into->push_back({s.substr(from, i - from), from, word});
    }
  }
  pairBrackets(code);
  for (Directive& d : directives) pairBrackets(d.tokens);
  return true;
}

struct Macro {
  bool function = false;
  std::unordered_map<std::string_view, size_t> params;  // name, place in the list
  size_t arity = 0;
  Tokens body;
};

// What a function-like macro's parameters stand for in its body: the counts
// of the tokens of its arguments once expanded.
struct Binding {
  const std::unordered_map<std::string_view, size_t>* params;
  const std::vector<uint64_t>* sizes;
};

class Counter {
 public:
  bool run(std::string_view source) {
    Tokens code;
    std::vector<Directive> directives;
    if (!lex(source, code, directives, ShaderSizeGuard::mostTokens)) return add(cap);
    size_t next = 0;
    uint64_t statement = 0;
    for (size_t i = 0; i < code.size();) {
      while (next < directives.size() && directives[next].before <= i)
        if (!apply(directives[next++].tokens)) return false;
      // One token, or a macro's call with its arguments.
      size_t end = i + 1;
      if (called(code, i, code.size())) {
        if (const size_t close = closing(code, i + 1, code.size()); close != std::string_view::npos) end = close + 1;
        if (next < directives.size() && directives[next].before < end)
          return fail("a directive stands in the arguments of the macro \"" + std::string(code[i].text) + "\"");
      }
      uint64_t n = 0;
      if (!expand(code, i, end, nullptr, 0, n) || !add(n)) return false;
      statement = std::min(cap, statement + n);
      if (statement > ShaderSizeGuard::mostInAStatement)
        return fail("a statement comes to more than " + std::to_string(ShaderSizeGuard::mostInAStatement) +
                    " tokens");
      const std::string_view t = code[i].text;
      if (end == i + 1 && (t == ";" || t == "{" || t == "}")) statement = 0;
      i = end;
    }
    while (next < directives.size())
      if (!apply(directives[next++].tokens)) return false;
    return true;
  }

  std::string why;

 private:
  static constexpr uint64_t cap = uint64_t(1) << 40;  // counts saturate here

  bool fail(std::string reason) {
    if (why.empty()) why = std::move(reason);
    return false;
  }

  bool add(uint64_t n) {
    total_ = std::min(cap, total_ + n);
    if (total_ <= ShaderSizeGuard::mostTokens) return true;
    return fail("the source comes to more than " + std::to_string(ShaderSizeGuard::mostTokens) +
                " tokens once its macros are expanded");
  }

  bool active(std::string_view name) const { return std::find(active_.begin(), active_.end(), name) != active_.end(); }

  // The function-like macro called at `i` of `seq` (its name followed by "("), or null.
  const Macro* called(const Tokens& seq, size_t i, size_t end) const {
    if (!seq[i].word || i + 1 >= end || seq[i + 1].text != "(") return nullptr;
    auto m = macros_.find(seq[i].text);
    return m != macros_.end() && m->second.function && !active(seq[i].text) ? &m->second : nullptr;
  }

  // The ")" before `end` that closes the "(" at `open`, or npos.
  static size_t closing(const Tokens& seq, size_t open, size_t end) {
    const size_t close = seq[open].partner;
    return close < end ? close : std::string_view::npos;
  }

  bool apply(const Tokens& d) {
    if (!add(d.size())) return false;
    if (d.empty()) return true;
    const std::string_view name = d[0].text;
    if (name == "undef" && d.size() > 1) {
      macros_.erase(d[1].text);
    } else if (name == "define" && d.size() > 1 && d[1].word) {
      Macro m;
      size_t k = 2;
      // A "(" right after the name, with no space, makes a function-like macro.
      if (k < d.size() && d[k].text == "(" && d[k].at == d[1].at + d[1].text.size()) {
        m.function = true;
        for (++k; k < d.size() && d[k].text != ")"; ++k)
          if (d[k].word) m.params.emplace(d[k].text, m.arity++);
        ++k;
      }
      if (k < d.size()) m.body.assign(d.begin() + std::ptrdiff_t(k), d.end());
      pairBrackets(m.body);
      macros_[d[1].text] = std::move(m);
    } else if (name == "if" || name == "elif") {
      uint64_t n = 0;
      if (!expand(d, 1, d.size(), nullptr, 0, n) || !add(n)) return false;
    }
    return true;
  }

  // Adds to `out` the tokens [from, to) of `seq` give, with its macros
  // expanded and its parameters standing for what `bind` gives.
  bool expand(const Tokens& seq, size_t from, size_t to, const Binding* bind, int depth, uint64_t& out) {
    if (depth > ShaderSizeGuard::deepestMacros)
      return fail("the macros nest deeper than " + std::to_string(ShaderSizeGuard::deepestMacros));
    for (size_t i = from; i < to; ++i) {
      // Every token read counts, so that the count ends soon on any source.
      if (++read_ > 4 * ShaderSizeGuard::mostTokens) return add(cap);
      const Token& t = seq[i];
      out = std::min(cap, out + 1);
      if (!t.word) continue;
      if (bind) {
        if (auto p = bind->params->find(t.text); p != bind->params->end()) {
          out = std::min(cap, out + (*bind->sizes)[p->second]);
          continue;
        }
      }
      auto found = macros_.find(t.text);
      if (found == macros_.end() || active(t.text)) continue;
      const Macro& m = found->second;
      if (!m.function) {
        active_.push_back(t.text);
        const bool ok = expand(m.body, 0, m.body.size(), nullptr, depth + 1, out);
        active_.pop_back();
        if (!ok) return false;
        continue;
      }
      const bool call = called(seq, i, to) != nullptr;
      const size_t close = call ? closing(seq, i + 1, to) : std::string_view::npos;
      if (close == std::string_view::npos) {
        if (depth > 0 && (i + 1 == to || call))
          return fail("the function-like macro \"" + std::string(t.text) +
                      "\" takes its arguments from outside the macro it stands in");
        continue;
      }
      // The arguments are expanded once, each standing for its parameter wherever it is used.
      std::vector<uint64_t> sizes;
      size_t start = i + 2;
      int nested = 0;
      for (size_t k = i + 2; k <= close; ++k) {
        const std::string_view a = seq[k].text;
        if (k == close || (a == "," && nested == 0)) {
          uint64_t n = 0;
          if (!expand(seq, start, k, bind, depth + 1, n)) return false;
          sizes.push_back(n);
          start = k + 1;
        } else if (a == "(") {
          ++nested;
        } else if (a == ")") {
          --nested;
        }
      }
      sizes.resize(std::max(sizes.size(), m.arity), 0);
      const Binding inner{&m.params, &sizes};
      active_.push_back(t.text);
      const bool ok = expand(m.body, 0, m.body.size(), &inner, depth + 1, out);
      active_.pop_back();
      if (!ok) return false;
      i = close;
    }
    return true;
  }

  std::unordered_map<std::string_view, Macro> macros_;
  std::vector<std::string_view> active_;
  uint64_t total_ = 0, read_ = 0;
};

}  // namespace shadersize

bool ShaderSizeGuard::check(std::string_view source, std::string* why) {
  shadersize::Counter c;
  if (c.run(source)) return true;
  if (why) *why = c.why;
  return false;
}

}  // namespace prism

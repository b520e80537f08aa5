#include "runtime/regex/EReg.h"

#include <pcre2.h>

#include <cstdint>
#include <new>

#include "runtime/Array.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"
#include "runtime/Record.h"
#include "runtime/sys/ScriptAccount.h"
#include "runtime/text/Utf8.h"

namespace rt {

namespace {

// PCRE2 bounds each try at one starting place, not the whole search: a
// pattern that backtracks just under that bound at every place of a text a
// few hundred characters long takes minutes in one call. Patterns are
// compiled with a callout before each item; while a script's code runs, the
// match is given this one, which asks now and then whether the script has
// spent its time and ends the match once it has.
constexpr int kOutOfTime = PCRE2_ERROR_CALLOUT;

int askTime(pcre2_callout_block*, void* data) {
  uint32_t& calls = *static_cast<uint32_t*>(data);
  if (calls++ % 1024 != 0) return 0;
  return ScriptAccount::runningOutOfTime() ? kOutOfTime : 0;
}

// This thread's match context with the callout, made at its first use.
pcre2_match_context* timedContext() {
  struct Held {
    uint32_t calls = 0;
    pcre2_match_context* context = nullptr;
    ~Held() { pcre2_match_context_free(context); }
  };
  thread_local Held held;
  if (!held.context) {
    held.context = pcre2_match_context_create(nullptr);
    if (!held.context) throw std::bad_alloc();
    pcre2_set_callout(held.context, askTime, &held.calls);
  }
  return held.context;
}

}  // namespace

EReg::EReg(std::string pattern, std::string options) {
  uint32_t flags = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF | PCRE2_AUTO_CALLOUT;
  for (char o : options) {
    switch (o) {
      case 'i': flags |= PCRE2_CASELESS; break;
      case 'g': global_ = true; break;
      case 'm': flags |= PCRE2_MULTILINE; break;
      case 's': flags |= PCRE2_DOTALL; break;
      case 'u': break;  // always UTF-8
      default: throw Exception(std::string("EReg: unknown option '") + o + "'");
    }
  }
  int err = 0;
  PCRE2_SIZE at = 0;
  code_ = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), flags, &err, &at, nullptr);
  if (!code_) {
    PCRE2_UCHAR msg[256];
    pcre2_get_error_message(err, msg, sizeof msg);
    throw Exception("EReg: invalid pattern \"" + pattern + "\": " + reinterpret_cast<char*>(msg) + " at " +
                    std::to_string(at));
  }
  data_ = pcre2_match_data_create_from_pattern(code_, nullptr);
  pcre2_pattern_info(code_, PCRE2_INFO_CAPTURECOUNT, &groups_);
}

EReg::~EReg() {
  pcre2_match_data_free(data_);
  pcre2_code_free(code_);
}

bool EReg::run(std::string_view s, size_t start, size_t end, uint32_t flags) {
  pcre2_match_context* context = ScriptAccount::running() ? timedContext() : nullptr;
  int rc = pcre2_match(code_, reinterpret_cast<PCRE2_SPTR>(s.data()), end, start, flags, data_, context);
  if (rc == kOutOfTime && context) {
    matched_ = false;
    throw Exception("EReg: the match was stopped: the script ran out of time");
  }
  if (rc < PCRE2_ERROR_NOMATCH && rc != PCRE2_ERROR_PARTIAL)
    throw Exception("EReg: matching failed (" + std::to_string(rc) + ")");
  matched_ = rc >= 0;
  return matched_;
}

bool EReg::match(std::string_view s) {
  subject_.assign(s);
  text_ = subject_;
  return run(subject_, 0, subject_.size(), 0);
}

bool EReg::matchSub(std::string_view s, int32_t pos, int32_t len) {
  subject_.assign(s);
  text_ = subject_;
  size_t start = std::min<size_t>(size_t(std::max(pos, 0)), subject_.size());
  size_t end = len < 0 ? subject_.size() : std::min(subject_.size(), start + size_t(len));
  return run(subject_, start, end, 0);
}

bool EReg::matchIn(std::string_view s, size_t pos) {
  text_ = s;
  return run(s, std::min(pos, s.size()), s.size(), 0);
}

bool EReg::matchWhole(std::string_view s) {
  subject_.assign(s);
  text_ = subject_;
  return run(subject_, 0, subject_.size(), PCRE2_ANCHORED | PCRE2_ENDANCHORED);
}

void EReg::requireMatch() const {
  if (!matched_) throw Exception("EReg: no match");
}

std::optional<std::string> EReg::matched(int32_t n) const {
  requireMatch();
  if (n < 0 || uint32_t(n) > groups_) throw Exception("EReg::matched: invalid group " + std::to_string(n));
  PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data_);
  if (ov[2 * n] == PCRE2_UNSET) return std::nullopt;
  return std::string(text_.substr(ov[2 * n], ov[2 * n + 1] - ov[2 * n]));
}

std::string EReg::matchedLeft() const {
  requireMatch();
  return std::string(text_.substr(0, pcre2_get_ovector_pointer(data_)[0]));
}

std::string EReg::matchedRight() const {
  requireMatch();
  return std::string(text_.substr(pcre2_get_ovector_pointer(data_)[1]));
}

EReg::Pos EReg::matchedPos() const {
  requireMatch();
  PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data_);
  return {int32_t(ov[0]), int32_t(ov[1] - ov[0])};
}

template <class F>
std::string EReg::eachMatch(std::string_view s, F each) {
  subject_.assign(s);
  text_ = subject_;
  std::string out;
  size_t from = 0;  // end of the last match: the text from here on is copied
  size_t pos = 0;   // where the next search starts
  bool afterEmpty = false;
  while (pos <= subject_.size()) {
    // After an empty match, first look for a non-empty one at the same place,
    // then search on from the next code point, so no match repeats forever.
    bool found = run(subject_, pos, subject_.size(), afterEmpty ? PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED : 0);
    if (!found && afterEmpty) {
      if (pos >= subject_.size()) break;
      utf8::decode(subject_, pos);
      afterEmpty = false;
      continue;
    }
    if (!found) break;
    PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data_);
    size_t a = ov[0], b = ov[1];
    out.append(subject_, from, a - from);
    each(out);
    from = b;
    if (!global_) break;
    pos = b;
    afterEmpty = a == b;
  }
  out.append(subject_, from, std::string::npos);
  return out;
}

std::string EReg::replace(std::string_view s, std::string_view by) {
  return eachMatch(s, [&](std::string& out) {
    PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data_);
    for (size_t i = 0; i < by.size(); ++i) {
      char c = by[i];
      if (c == '$' && i + 1 < by.size()) {
        char d = by[i + 1];
        if (d == '$') {
          out += '$';
          ++i;
          continue;
        }
        if (d >= '0' && d <= '9' && uint32_t(d - '0') <= groups_) {
          uint32_t n = uint32_t(d - '0');
          if (ov[2 * n] != PCRE2_UNSET) out.append(subject_, ov[2 * n], ov[2 * n + 1] - ov[2 * n]);
          ++i;
          continue;
        }
      }
      out += c;
    }
  });
}

std::string EReg::map(std::string_view s, const std::function<std::string(EReg&)>& f) {
  return eachMatch(s, [&](std::string& out) {
    // The callback may look at the groups; it gets its own copy of nothing else.
    out += f(*this);
  });
}

std::vector<std::string> EReg::split(std::string_view s) {
  std::vector<std::string> pieces;
  std::string last = eachMatch(s, [&](std::string& out) {
    pieces.push_back(std::move(out));
    out.clear();
  });
  pieces.push_back(std::move(last));
  return pieces;
}

std::string EReg::escape(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (std::string_view("\\^$.|?*+()[]{}/-").find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  return out;
}

RT_REFLECT(EReg, "EReg") {
  using S = const std::string&;
  c.method("match", [](EReg& r, S s) { return r.match(s); })
      .method("matchSub", [](EReg& r, S s, int32_t pos, std::optional<int32_t> len) { return r.matchSub(s, pos, len.value_or(-1)); })
      .method("matchWhole", [](EReg& r, S s) { return r.matchWhole(s); })
      .method("matched", &EReg::matched)
      .method("matchedLeft", &EReg::matchedLeft)
      .method("matchedRight", &EReg::matchedRight)
      .method("matchedPos", [](EReg& r) {
        EReg::Pos p = r.matchedPos();
        return record({{"pos", Value(p.pos)}, {"len", Value(p.len)}});
      })
      .method("replace", [](EReg& r, S s, S by) { return r.replace(s, by); })
      .method("map", [](EReg& r, S s, Ref<Function> f) {
        if (!f) throw NullReference();
        return r.map(s, [&](EReg& self) { return f->call(Args(std::vector<Value>{Value(&self)})).toString(); });
      })
      .method("split", [](EReg& r, S s) { return r.split(s); })
      .staticMethod("escape", [](S s) { return EReg::escape(s); })
      .constructor<std::string, std::string>({Value("")});
}

}  // namespace rt

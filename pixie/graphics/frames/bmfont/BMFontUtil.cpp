#include "pixie/graphics/frames/bmfont/BMFontUtil.h"

#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"
#include "runtime/Number.h"
#include "runtime/regex/EReg.h"
#include "runtime/text/Utf8.h"

#include <algorithm>
#include <string_view>

namespace pixie {

rt::EReg& BMFontUtil::attFinder() {
  static rt::Ref<rt::EReg> finder = rt::make<rt::EReg>(R"((\w+?)=("?)(.*?)\2(?=\s|$))", "");
  return *finder;
}

namespace {

// The matches of attFinder's pattern, (\w+?)=("?)(.*?)\2(?=\s|$), found in one
// pass. Run as a backtracking pattern over a long line of unclosed quotes it
// would scan to the end of the line for every attribute; here each
// question is answered by a cursor that only moves forward.
//
// What the pattern means, by byte: a key is a run of [A-Za-z0-9_] right
// before "="; the leftmost such run (from the search start) is taken. A value
// in quotes ends at the first '"' that white space or the end follows; when
// there is none before the value would have to cross a line break or a
// broken UTF-8 sequence (which "." does not match), the value is unquoted:
// up to the first white space or the end, and it too cannot cross a broken
// sequence (then the key fails, and the search goes on after its "=").
class AttributeScan {
 public:
  explicit AttributeScan(std::string_view t) : t_(t) {}

  // The next key and value at or after `from`; false when there is none.
  bool next(size_t& from, std::string_view& key, std::string_view& value) {
    for (size_t eq = t_.find('=', from); eq != std::string_view::npos; eq = t_.find('=', eq + 1)) {
      size_t k = eq;
      while (k > from && isWord(t_[k - 1])) --k;
      if (k == eq) continue;  // no key before this "="
      const size_t v = eq + 1;
      if (v < t_.size() && t_[v] == '"') {
        const size_t q = goodQuote(v + 1);
        if (q != npos && q < barrier(v + 1)) {
          key = t_.substr(k, eq - k);
          value = t_.substr(v + 1, q - v - 1);
          from = q + 1;
          return true;
        }
      }
      const size_t w = space(v);
      if (barrier(v) < w) continue;  // a broken sequence before the end of the value
      key = t_.substr(k, eq - k);
      value = t_.substr(v, w - v);
      from = w;
      return true;
    }
    return false;
  }

 private:
  static constexpr size_t npos = std::string_view::npos;
  static bool isWord(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  }
  static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

  // The first '"' at or after i that white space or the end of the text follows.
  size_t goodQuote(size_t i) {
    if (quoteAt_ != npos && quoteAt_ >= i) return quoteAt_;
    if (quoteDone_ && quoteFrom_ <= i) return npos;
    for (size_t p = std::max(i, quoteFrom_); p < t_.size(); ++p)
      if (t_[p] == '"' && (p + 1 == t_.size() || isSpace(t_[p + 1]))) {
        quoteAt_ = p;
        quoteFrom_ = p + 1;
        return p;
      }
    quoteAt_ = npos;
    quoteFrom_ = std::max(i, quoteFrom_);
    quoteDone_ = true;
    return npos;
  }
  // The first white space at or after i (the length when none).
  size_t space(size_t i) {
    if (spaceAt_ >= i && spaceAt_ != npos) return spaceAt_;
    size_t p = i;
    while (p < t_.size() && !isSpace(t_[p])) ++p;
    spaceAt_ = p;
    return p;
  }
  // The first line break or broken UTF-8 sequence at or after i (the length when none).
  size_t barrier(size_t i) {
    if (barrierAt_ != npos && barrierAt_ >= i) return barrierAt_;
    size_t p = std::max(i, barrierFrom_);
    while (p < t_.size()) {
      if (t_[p] == '\n') break;
      size_t next = p;
      const char32_t cp = rt::utf8::decode(t_, next);
      if ((cp == 0xFFFD && !t_.substr(p).starts_with("\xEF\xBF\xBD")) || (cp >= 0xD800 && cp < 0xE000)) break;
      p = next;
    }
    barrierAt_ = p;
    barrierFrom_ = p;
    if (p == t_.size()) barrierAt_ = npos, barrierFrom_ = p;
    return p;
  }

  std::string_view t_;
  size_t quoteAt_ = npos, quoteFrom_ = 0;
  bool quoteDone_ = false;
  size_t barrierAt_ = npos, barrierFrom_ = 0;
  size_t spaceAt_ = npos;
};

}  // namespace

void BMFontUtil::forEachAttribute(const std::string& text,
                                  const std::function<void(const std::string&, const std::string&)>& each) {
  AttributeScan scan(text);
  std::string_view key, value;
  for (size_t from = 0; scan.next(from, key, value);) each(std::string(key), std::string(value));
}

int32_t BMFontUtil::readInt(std::string_view text) { return rt::number::parseInt(text).value_or(0); }

std::string BMFontUtil::decodeUtf8(std::string_view bytes) {
  if (rt::utf8::isValid(bytes)) return std::string(bytes);
  std::string out;
  for (size_t pos = 0; pos < bytes.size();) rt::utf8::append(out, rt::utf8::decode(bytes, pos));
  return out;
}

}  // namespace pixie

using pixie::BMFontUtil;

RT_STATIC_REFLECT(BMFontUtil, "pixie.graphics.frames.bmfont.BMFontUtil") {
  c.staticProperty("attFinder", [] { return rt::Ref<rt::EReg>(&BMFontUtil::attFinder()); }, nullptr)
      .staticMethod("forEachAttribute",
                    [](const std::string& text, std::function<void(std::string, std::string)> each) {
                      BMFontUtil::forEachAttribute(text, [&](const std::string& k, const std::string& v) {
                        if (each) each(k, v);
                      });
                    });
}

#include "runtime/json/Json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <forward_list>
#include <limits>
#include <span>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <fast_float/fast_float.h>
#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

#include "runtime/Array.h"
#include "runtime/Bytes.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Enum.h"
#include "runtime/Record.h"
#include "runtime/Reflect.h"
#include "runtime/sys/ScriptAccount.h"
#include "runtime/ds/Map.h"
#include "runtime/text/Utf8.h"
#include "runtime/time/Date.h"

namespace rt {

namespace {

// The value of a number text whose grammar has been checked: whole numbers
// that fit 32 bits are ints, everything else a correctly rounded double. A
// magnitude past the double range is refused (false).
bool numberValue(const char* s, const char* end, Value& out) {
  const bool negative = *s == '-';
  const char* digits = s + (negative ? 1 : 0);
  // Up to ten digits and nothing else: a whole number read here. "-0" keeps
  // its sign as a float, so the writer's "-0" reads back the same.
  if (end - digits <= 10) {
    uint64_t whole = 0;
    const char* p = digits;
    for (; p < end && unsigned(*p - '0') < 10; ++p) whole = whole * 10 + unsigned(*p - '0');
    if (p == end && (negative ? whole - 1 < uint64_t(INT32_MAX) + 1 : whole <= uint64_t(INT32_MAX))) {
      out = Value(int32_t(negative ? -int64_t(whole) : int64_t(whole)));
      return true;
    }
  }
  double d = 0;
  auto r = fast_float::from_chars(s, end, d);
  if (r.ec != std::errc() || r.ptr != end || !std::isfinite(d)) return false;
  out = Value(d);
  return true;
}

// A container closes: its members, the last ones on the flat stacks, move
// into it and it takes their place.
void closeList(std::vector<Value>& values, size_t base) {
  auto a = make<Array>(std::vector<Value>(std::make_move_iterator(values.begin() + ptrdiff_t(base)),
                                          std::make_move_iterator(values.end())));
  values.resize(base);
  values.emplace_back(a);
}

void closeRecord(std::vector<Value>& values, size_t vbase, std::vector<std::string_view>& keys, size_t kbase) {
  Ref<Record> r = Record::of(std::span(keys).subspan(kbase), std::span(values).subspan(vbase));
  values.resize(vbase);
  keys.resize(kbase);
  values.emplace_back(r);
}

// Builds values straight from the parser's events: finished children wait on
// a flat stack and are moved into their list or record when it closes, so a
// document that fails half-way leaves no deep chain of containers behind.
class Builder : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, Builder> {
 public:
  std::vector<Value> values;
  // Views into the parsed buffer, which outlives the builder.
  std::vector<std::string_view> keys;
  int depth = 0;
  bool tooDeep = false;
  bool badNumber = false;

  bool Null() { values.emplace_back(); return true; }
  bool Bool(bool b) { values.emplace_back(b); return true; }
  // Numbers come as their text (the parser has checked its grammar).
  bool RawNumber(const char* s, rapidjson::SizeType n, bool) {
    Value v;
    if (!numberValue(s, s + n, v)) {
      badNumber = true;
      return false;
    }
    values.push_back(std::move(v));
    return true;
  }
  bool String(const char* s, rapidjson::SizeType n, bool) {
    values.emplace_back(std::string_view(s, n));
    return true;
  }
  bool Key(const char* s, rapidjson::SizeType n, bool) {
    keys.emplace_back(s, n);
    return true;
  }
  bool open() {
    if (++depth > Json::kMaxDepth) {
      tooDeep = true;
      return false;
    }
    return true;
  }
  bool StartObject() { return open(); }
  bool StartArray() { return open(); }
  bool EndObject(rapidjson::SizeType n) {
    --depth;
    closeRecord(values, values.size() - n, keys, keys.size() - n);
    return true;
  }
  bool EndArray(rapidjson::SizeType n) {
    --depth;
    closeList(values, values.size() - n);
    return true;
  }
};

// In place, over a copy of the text: texts and numbers are read where they
// lie, so the parser never grows its own stack (whose first growth does
// arithmetic on a null pointer in this RapidJSON).
constexpr unsigned kReadFlags =
    rapidjson::kParseStopWhenDoneFlag | rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseInsituFlag;

// Space, tab, line feed and carriage return, in one test of a mask.
bool isJsonSpace(char c) {
  constexpr uint64_t kSpaces = (1ull << ' ') | (1ull << '\t') | (1ull << '\n') | (1ull << '\r');
  return static_cast<unsigned char>(c) <= ' ' && (kSpaces >> static_cast<unsigned char>(c) & 1);
}

bool isDigit(char c) { return unsigned(c - '0') < 10; }

// The first byte in [p, end) that a JSON string cannot hold as it is (a
// quote, a backslash or a control character), or end.
[[gnu::always_inline]] inline const char* plainEnd(const char* p, const char* end) {
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi8('"'), backslash = _mm_set1_epi8('\\'), control = _mm_set1_epi8(0x1F);
  for (; end - p >= 16; p += 16) {
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i stop = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(b, quote), _mm_cmpeq_epi8(b, backslash)),
                                      _mm_cmpeq_epi8(_mm_max_epu8(b, control), control));
    if (const int mask = _mm_movemask_epi8(stop)) return p + __builtin_ctz(unsigned(mask));
  }
#endif
  for (; p != end; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c == '"' || c == '\\' || c < 0x20) return p;
  }
  return p;
}

// A container being read: where its members start on the stacks. Made in
// place, never copied whole: a copy through the stack of a struct whose last
// field was just written byte-wide stalls the processor.
struct Open {
  Open(size_t values, size_t keys, bool object) : values(values), keys(keys), object(object) {}
  size_t values, keys;
  bool object;
};

// The quick reader's stacks, kept from read to read on each thread: a read
// then makes no large allocation of its own before its values are made
// (which would have the allocator sort every block freed since, just when
// the values want small ones fast). Room past kKeep is let go after a read.
struct Stacks {
  std::vector<Value> values;
  std::vector<std::string_view> keys;
  std::vector<Open> open;
  std::string scratch;
  static constexpr size_t kKeep = 4096;
  // Empty after every read, whatever ended it.
  void clear() {
    values.clear();
    keys.clear();
    open.clear();
    if (values.capacity() > kKeep) std::vector<Value>().swap(values);
    if (keys.capacity() > kKeep) std::vector<std::string_view>().swap(keys);
    if (open.capacity() > kKeep) std::vector<Open>().swap(open);
    if (scratch.capacity() > kKeep) std::string().swap(scratch);
  }
};

Stacks& threadStacks() {
  thread_local Stacks stacks;
  return stacks;
}

// The quick reader of well-formed documents: one pass over the text in
// place, values built as it goes, with no copy of the text and no events.
// It takes only what the general reader takes and reads it to the same
// values; anything else (bad input, a lone half of a surrogate pair, a number at
// the edge of the double range, nesting past the limit) makes it give up,
// and the general reader then reads the text again and says what is wrong.
class QuickReader {
 public:
  explicit QuickReader(std::string_view text)
      : p_(text.data()),
        end_(text.data() + text.size()),
        stacks_(threadStacks()),
        values_(stacks_.values),
        keys_(stacks_.keys),
        open_(stacks_.open),
        scratch_(stacks_.scratch) {
    stacks_.clear();  // a read on this thread cannot be under way: nothing it calls reads JSON
  }
  ~QuickReader() { stacks_.clear(); }
  QuickReader(const QuickReader&) = delete;
  QuickReader& operator=(const QuickReader&) = delete;

  bool read(Value& out) {
    for (;;) {
      if (!value()) return false;
      if (opened_) {  // its first member comes next
        opened_ = false;
        continue;
      }
      // After a value: close what ends here, or move on to the next member.
      for (;;) {
        skipSpace();
        if (open_.empty()) {
          if (p_ != end_) return false;
          out = std::move(values_.back());
          return true;
        }
        if (p_ == end_) return false;
        const Open o = open_.back();
        const char c = *p_++;
        if (c == ',') {
          if (o.object && !key()) return false;
          break;
        }
        if (c != (o.object ? '}' : ']')) return false;
        close(o);
      }
    }
  }

 private:
  void skipSpace() {
    while (p_ != end_ && isJsonSpace(*p_)) ++p_;
  }

  void close(const Open o) {
    open_.pop_back();
    if (o.object) closeRecord(values_, o.values, keys_, o.keys);
    else closeList(values_, o.values);
  }

  // Opens a container; an empty one closes at once.
  bool open(bool object) {
    if (open_.size() >= size_t(Json::kMaxDepth)) return false;
    open_.emplace_back(values_.size(), keys_.size(), object);
    skipSpace();
    if (p_ != end_ && *p_ == (object ? '}' : ']')) {
      ++p_;
      close(open_.back());
      return true;
    }
    opened_ = true;
    return !object || key();
  }

  // One value onto the stack (a container only opened).
  bool value() {
    skipSpace();
    if (p_ == end_) return false;
    switch (*p_) {
      case '{': ++p_; return open(true);
      case '[': ++p_; return open(false);
      case '"': {
        ++p_;
        const std::string_view text = string();
        if (!text.data()) return false;
        values_.emplace_back(text);
        return true;
      }
      case 't': return word("true", Value(true));
      case 'f': return word("false", Value(false));
      case 'n': return word("null", Value());
      default: return number();
    }
  }

  bool word(std::string_view w, Value v) {
    if (size_t(end_ - p_) < w.size() || std::memcmp(p_, w.data(), w.size()) != 0) return false;
    p_ += w.size();
    values_.push_back(std::move(v));
    return true;
  }

  // A member's name and its colon; the value follows.
  bool key() {
    skipSpace();
    if (p_ == end_ || *p_ != '"') return false;
    ++p_;
    std::string_view name = string();
    if (!name.data()) return false;
    // A decoded name lives in the scratch text, which the next string reuses.
    if (name.data() == scratch_.data()) keys_.push_back(decodedKeys_.emplace_front(scratch_));
    else keys_.push_back(name);
    skipSpace();
    if (p_ == end_ || *p_ != ':') return false;
    ++p_;
    return true;
  }

  // A string's text after its opening quote: a view into the document, or
  // into the scratch text when it holds escapes; a view of nothing (no
  // bytes at all, not even an empty text) when it is not plain. Handed back
  // in registers: a view written through a reference and read back at once
  // stalls the processor.
  std::string_view string() {
    const char* run = p_;
    bool decoded = false;
    for (;;) {
      const char* q = plainEnd(p_, end_);
      if (q == end_) return {};
      const unsigned char c = static_cast<unsigned char>(*q);
      if (c == '"') {
        p_ = q + 1;
        if (!decoded) return std::string_view(run, size_t(q - run));
        scratch_.append(run, size_t(q - run));
        return scratch_;
      }
      if (c != '\\') return {};  // a raw control character
      if (!decoded) scratch_.clear();
      decoded = true;
      scratch_.append(run, size_t(q - run));
      if (end_ - q < 2) return {};
      p_ = q + 2;
      switch (q[1]) {
        case '"': scratch_ += '"'; break;
        case '\\': scratch_ += '\\'; break;
        case '/': scratch_ += '/'; break;
        case 'b': scratch_ += '\b'; break;
        case 'f': scratch_ += '\f'; break;
        case 'n': scratch_ += '\n'; break;
        case 'r': scratch_ += '\r'; break;
        case 't': scratch_ += '\t'; break;
        case 'u': {
          char32_t code = hex4();
          if (code >= 0xDC00 && code <= 0xDFFF) return {};  // a low half alone: the general reader's
          if (code >= 0xD800 && code <= 0xDBFF) {
            // A high half takes the low half escaped right after it.
            if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return {};
            p_ += 2;
            const char32_t low = hex4();
            if (low < 0xDC00 || low > 0xDFFF) return {};
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
          }
          if (code > 0x10FFFF) return {};  // no hex digits there
          utf8::append(scratch_, code);
          break;
        }
        default: return {};
      }
      run = p_;
    }
  }

  // The four hex digits at p_, read past; past U+10FFFF when they are not that.
  char32_t hex4() {
    if (end_ - p_ < 4) return kNoCode;
    char32_t code = 0;
    for (int i = 0; i < 4; ++i) {
      const char h = p_[i], lower = char(h | 0x20);
      const int d = isDigit(h) ? h - '0' : lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
      if (d < 0) return kNoCode;
      code = code * 16 + char32_t(d);
    }
    p_ += 4;
    return code;
  }
  static constexpr char32_t kNoCode = 0x110000;

  // A number in the strict grammar, -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?,
  // its digits gathered as it is checked. Very long whole parts and large
  // positive exponents are the general reader's to judge: it refuses some of
  // them before their value is known.
  bool number() {
    const char* q = p_;
    const bool negative = *q == '-';
    if (negative) ++q;
    if (q == end_ || !isDigit(*q)) return false;
    const char* first = q;
    uint64_t digits = 0;  // exact while there are at most 19 of them
    if (*q == '0') ++q;
    else
      for (; q != end_ && isDigit(*q); ++q) digits = digits * 10 + unsigned(*q - '0');
    const ptrdiff_t wholeDigits = q - first;
    if (wholeDigits > 300) return false;
    ptrdiff_t fractionDigits = 0;
    bool plain = true;  // whole, without a fraction or an exponent
    if (q != end_ && *q == '.') {
      plain = false;
      const char* fraction = ++q;
      if (q == end_ || !isDigit(*q)) return false;
      for (; q != end_ && isDigit(*q); ++q) digits = digits * 10 + unsigned(*q - '0');
      fractionDigits = q - fraction;
    }
    int exponent = 0;
    if (q != end_ && (*q == 'e' || *q == 'E')) {
      plain = false;
      ++q;
      bool minus = false;
      if (q != end_ && (*q == '+' || *q == '-')) minus = *q++ == '-';
      if (q == end_ || !isDigit(*q)) return false;
      for (; q != end_ && isDigit(*q); ++q)
        if (exponent < 100000) exponent = exponent * 10 + (*q - '0');
      if (!minus && exponent > 300) return false;
      if (minus) exponent = -exponent;
    }
    const char* start = p_;
    p_ = q;
    if (plain && wholeDigits <= 10 &&
        (negative ? digits - 1 < uint64_t(INT32_MAX) + 1 : digits <= uint64_t(INT32_MAX))) {
      values_.emplace_back(int32_t(negative ? -int64_t(digits) : int64_t(digits)));
      return true;
    }
    // Few digits and a small power of ten: one exact operation on two exact
    // doubles, so one rounding, to the nearest (the quick path of every
    // correct reader). The rest goes to the full conversion.
    const ptrdiff_t power = exponent - fractionDigits;
    if (wholeDigits + fractionDigits <= 19 && digits <= (uint64_t(1) << 53) && power >= -22 && power <= 22) {
      double d = double(digits);
      d = power < 0 ? d / kPowersOfTen[-power] : d * kPowersOfTen[power];
      values_.emplace_back(negative ? -d : d);
      return true;
    }
    Value v;
    if (!numberValue(start, q, v)) return false;
    values_.push_back(std::move(v));
    return true;
  }

  static constexpr double kPowersOfTen[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                              1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

  const char* p_;
  const char* const end_;
  Stacks& stacks_;
  std::vector<Value>& values_;
  std::vector<std::string_view>& keys_;
  std::vector<Open>& open_;
  std::string& scratch_;
  std::forward_list<std::string> decodedKeys_;  // made only when a name has escapes
  bool opened_ = false;  // the last value() opened a container that has members
};

}  // namespace

bool Json::tryParse(std::string_view text, Value& out, std::string* error) {
  if (QuickReader(text).read(out)) return true;
  return tryParseGeneral(text, out, error);
}

bool Json::tryParseGeneral(std::string_view text, Value& out, std::string* error) {
  Builder b;
  b.values.reserve(16);
  // The copy ends in a NUL, where the parser stops; a NUL inside the text stops it
  // there too, and the check below finds what follows.
  std::string buffer(text);
  rapidjson::InsituStringStream ms(buffer.data());
  rapidjson::Reader reader;
  rapidjson::ParseResult res = reader.Parse<kReadFlags>(ms, b);
  size_t offset = res ? size_t(ms.Tell()) : res.Offset();
  const char* why = nullptr;
  if (!res)
    why = b.tooDeep     ? "nesting too deep"
          : b.badNumber ? rapidjson::GetParseError_En(rapidjson::kParseErrorNumberTooBig)
                        : rapidjson::GetParseError_En(res.Code());
  else {
    // The parser stops after the root value; only white space may follow
    // (a NUL byte would otherwise pass for the end of the text).
    while (offset < text.size() && isJsonSpace(text[offset])) ++offset;
    if (offset < text.size()) why = "The document root must not be followed by other values.";
  }
  if (why) {
    if (error) *error = std::string(why) + " at offset " + std::to_string(offset);
    return false;
  }
  out = std::move(b.values.back());
  return true;
}

Value Json::parse(std::string_view text) {
  Value v;
  std::string err;
  if (!tryParse(text, v, &err)) throw Exception(Value(err), "Invalid JSON: " + err);
  return v;
}

namespace {

// The JSON text of a string, quotes included, onto `out` (a std::string or
// the writer's Text: anything with append(const char*, size_t) and +=).
template <class Out>
void quoteOnto(Out& out, std::string_view s) {
  static const char* hex = "0123456789abcdef";
  out += '"';
  const char* p = s.data();
  const char* const end = p + s.size();
  for (;;) {
    const char* q = plainEnd(p, end);
    out.append(p, size_t(q - p));
    if (q == end) break;
    const unsigned char c = static_cast<unsigned char>(*q);
    p = q + 1;
    switch (c) {
      case '"': out.append("\\\"", 2); break;
      case '\\': out.append("\\\\", 2); break;
      case '\n': out.append("\\n", 2); break;
      case '\r': out.append("\\r", 2); break;
      case '\t': out.append("\\t", 2); break;
      case '\b': out.append("\\b", 2); break;
      case '\f': out.append("\\f", 2); break;
      default: {
        // Other control characters are not allowed raw in JSON text: written
        // raw they would make the file unreadable by the strict reader.
        const char escape[] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 15]};
        out.append(escape, sizeof escape);
      }
    }
  }
  out += '"';
}

}  // namespace

void Json::quote(std::string& out, std::string_view s) { quoteOnto(out, s); }

namespace {

// "%.15g" of a finite number, as printf writes it in the C locale, without
// printf, from the shortest digits that read back as d:
// - 15 or fewer are the 15-digit rounding of d with its trailing zeros
//   dropped (d lies within half a unit of their 17th digit, so well within
//   half a unit of the 15th), and only need laying out;
// - 16 or 17 round to the same 15 digits as d itself: a halfway point
//   between two 15-digit numbers lying strictly between d and them would be
//   a 16-digit text of d nearer to it, which the shortest digits are not.
//   Only when they are that halfway point (16 digits ending in 5) is d's
//   side unknown: the standard conversion, specified to print what printf
//   prints, rounds those.
// (Both hold for normal numbers, whose unit in the last place is at most
// 2^-52 of them; subnormal ones go to the standard conversion.)
char* printG15(char* out, double d) {
  if (d != 0 && std::fabs(d) < std::numeric_limits<double>::min())
    return std::to_chars(out, out + 32, d, std::chars_format::general, 15).ptr;
  char sci[32];
  const char* end = std::to_chars(sci, sci + sizeof sci, d, std::chars_format::scientific).ptr;
  const char* p = sci;
  char digits[20];
  int n = 0;
  const bool negative = *p == '-';
  if (negative) ++p;
  digits[n++] = *p++;
  if (*p == '.')
    for (++p; *p != 'e'; ++p) digits[n++] = *p;
  if (n == 16 && digits[15] == '5') return std::to_chars(out, out + 32, d, std::chars_format::general, 15).ptr;
  ++p;  // past 'e'
  const bool negativeExponent = *p++ == '-';
  int exponent = 0;
  for (; p != end; ++p) exponent = exponent * 10 + (*p - '0');
  if (negativeExponent) exponent = -exponent;
  if (n > 15) {
    const bool up = digits[15] >= '5';  // past a 5 there is always more: the digits end in no zero
    n = 15;
    if (up) {
      while (n > 0 && digits[n - 1] == '9') --n;
      if (n == 0) {  // 999... became 1000...
        digits[n++] = '1';
        ++exponent;
      } else {
        ++digits[n - 1];
      }
    }
    while (n > 1 && digits[n - 1] == '0') --n;
  }

  char* o = out;
  if (negative) *o++ = '-';
  if (exponent < -4 || exponent >= 15) {
    *o++ = digits[0];
    if (n > 1) {
      *o++ = '.';
      std::memcpy(o, digits + 1, size_t(n - 1));
      o += n - 1;
    }
    *o++ = 'e';
    *o++ = exponent < 0 ? '-' : '+';
    const int e = exponent < 0 ? -exponent : exponent;
    if (e >= 100) *o++ = char('0' + e / 100);
    *o++ = char('0' + e / 10 % 10);
    *o++ = char('0' + e % 10);
  } else if (exponent < 0) {
    *o++ = '0';
    *o++ = '.';
    for (int i = -1; i > exponent; --i) *o++ = '0';
    std::memcpy(o, digits, size_t(n));
    o += n;
  } else {
    const int whole = exponent + 1;
    for (int i = 0; i < whole; ++i) *o++ = i < n ? digits[i] : '0';
    if (n > whole) {
      *o++ = '.';
      std::memcpy(o, digits + whole, size_t(n - whole));
      o += n - whole;
    }
  }
  return o;
}

// The writer's output: a text grown ahead in large steps and written into in
// place, cut to its length when taken.
class Text {
 public:
  [[gnu::always_inline]] void append(const char* p, size_t n) {
    std::memcpy(room(n), p, n);
    used_ += n;
  }
  // The first n of kShort readable bytes at p: copied whole in one move.
  static constexpr size_t kShort = 32;
  [[gnu::always_inline]] void appendShort(const char* p, size_t n) {
    std::memcpy(room(kShort), p, kShort);
    used_ += n;
  }
  [[gnu::always_inline]] Text& operator+=(char c) {
    *room(1) = c;
    ++used_;
    return *this;
  }
  [[gnu::always_inline]] Text& operator+=(std::string_view s) {
    append(s.data(), s.size());
    return *this;
  }
  std::string take() {
    text_.resize(used_);
    return std::move(text_);
  }

 private:
  [[gnu::always_inline]] char* room(size_t n) {
    if (text_.size() - used_ < n) grow(n);
    return text_.data() + used_;
  }
  void grow(size_t n) {
    const size_t size = std::max(text_.size() * 2, used_ + n + 240);
    // A value that holds another many times over is written out as often:
    // while a script's code runs, the text is held to its mod's room as it
    // grows, and its making reads the run's clock.
    if (size >= kRoomCheckFrom && ScriptAccount::running()) {
      ScriptAccount::admitBuilt(size, "Json.stringify");
      ScriptAccount::runningOutOfTime();
    }
    text_.resize(size);
  }
  static constexpr size_t kRoomCheckFrom = size_t(1) << 20;

  std::string text_;
  size_t used_ = 0;
};

// Writes one value as JSON text. Without a replacer nothing is copied or
// made on the way: no keys for it, no handles to what is written.
class Writer {
 public:
  Writer(std::string_view indent, Function* replacer) : indent_(indent), replacer_(replacer) { breaks_ += '\n'; }
  Text out;

  void value(const Value& raw, const Value& key, int depth) {
    if (!replacer_) return write<false>(raw, depth);
    checkDepth(depth);
    Value args[] = {key, raw};
    write<true>(replacer_->call(Args(args, 2)), depth);
  }

 private:
  static void checkDepth(int depth) {
    if (depth > Json::kMaxDepth) throw Exception("Cannot stringify: nesting too deep (a value that holds itself?)");
  }

  // `v` may lie in the list or record being written one level up; a
  // container is held while its members are written, in case code run on
  // the way (a class's getter, a map key's text) lets go of it.
  template <bool Replace>
  void write(const Value& v, int depth) {
    checkDepth(depth);
    if (v.isHeap() && v.kind() != Kind::String) return writeHeld<Replace>(Value(v), depth);
    switch (v.kind()) {
      case Kind::Null: out += "null"; break;
      case Kind::Bool: out += v.asBool() ? "true" : "false"; break;
      case Kind::Int: {
        char buf[Text::kShort] = {};
        out.appendShort(buf, size_t(std::to_chars(buf, buf + sizeof buf, v.asInt()).ptr - buf));
        break;
      }
      case Kind::Float: number(v.asFloat()); break;
      case Kind::String: quoteOnto(out, v.asString()); break;
      default: break;
    }
  }

  template <bool Replace>
  void writeHeld(const Value v, int depth) {
    switch (v.kind()) {
      case Kind::Array: {
        const auto& items = v.asArray()->items;
        out += '[';
        for (size_t i = 0; i < items.size(); ++i) {
          if (i) out += ',';
          newline(depth + 1);
          if constexpr (Replace) value(items[i], Value(int32_t(i)).toString(), depth + 1);
          else write<false>(items[i], depth + 1);
        }
        if (!items.empty()) newline(depth);
        out += ']';
        break;
      }
      case Kind::Record: {
        const auto& fields = v.asRecord()->fields();
        object<Replace>(fields.size(), [&](size_t i) -> const std::string& { return fields[i].first; },
                        [&](size_t i) -> const Value& { return fields[i].second; }, depth);
        break;
      }
      case Kind::Object: {
        if (auto* m = v.asObject()->as<Map>()) {
          // A map is written as the object of its entries, keys as text.
          const auto& entries = m->entries();
          object<Replace>(entries.size(), [&](size_t i) { return entries[i].first.toString(); },
                          [&](size_t i) -> const Value& { return entries[i].second; }, depth);
          break;
        }
        if (v.asObject()->as<Date>()) {
          quoteOnto(out, v.toString());
          break;
        }
        // A class instance is written as the object of its fields.
        std::vector<std::string> names = reflect::fields(v);
        object<Replace>(names.size(), [&](size_t i) -> const std::string& { return names[i]; },
                        [&](size_t i) { return reflect::getField(v, names[i]); }, depth);
        break;
      }
      case Kind::Function: out += "null"; break;
      default: quoteOnto(out, v.toString()); break;  // bytes, enum values, classes: their text
    }
  }

  // "{", then each member as "name": value (one per line when indented), then "}".
  template <bool Replace, class Name, class Item>
  void object(size_t count, Name name, Item item, int depth) {
    out += '{';
    for (size_t i = 0; i < count; ++i) {
      if (i) out += ',';
      newline(depth + 1);
      const auto& key = name(i);
      quoteOnto(out, key);
      if (indent_.empty()) out += ':';
      else out.append(": ", 2);
      if constexpr (Replace) value(item(i), Value(key), depth + 1);
      else write<false>(item(i), depth + 1);
    }
    if (count) newline(depth);
    out += '}';
  }
  // A line break and the indent of a level, cut from one text of breaks_
  // (never shorter than a short copy).
  void newline(int depth) {
    if (indent_.empty()) return;
    const size_t n = 1 + size_t(depth) * indent_.size();
    while (breaks_.size() < std::max(n, Text::kShort)) breaks_ += indent_;
    if (n <= Text::kShort) out.appendShort(breaks_.data(), n);
    else out.append(breaks_.data(), n);
  }
  void number(double d) {
    if (!std::isfinite(d)) {
      out += "null";
      return;
    }
    char buf[Text::kShort] = {};
    out.appendShort(buf, size_t(printG15(buf, d) - buf));
  }

  std::string_view indent_;
  Function* replacer_;
  std::string breaks_;  // "\n" and the indent as many times as the deepest level so far
};

}  // namespace

std::string Json::stringify(const Value& v, std::string_view indent, Function* replacer) {
  Writer w(indent, replacer);
  w.value(v, Value(""), 0);
  return w.out.take();
}

RT_STATIC_REFLECT(Json, "Json") {
  c.staticMethod("parse", [](const std::string& text) { return Json::parse(text); })
      .staticMethod("stringify",
                    [](Value v, std::optional<Value> replacer, std::optional<std::string> space) {
                      Function* f = replacer && replacer->isFunction() ? replacer->asFunction() : nullptr;
                      return Json::stringify(v, space.value_or(""), f);
                    });
}

}  // namespace rt

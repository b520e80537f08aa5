#include "laxjson/LaxJSONParser.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "laxjson/LaxJSON.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Record.h"
#include "runtime/Reflect.h"
#include "runtime/text/Utf8.h"

namespace laxjson {

namespace {

constexpr const char* kFloatPattern = "^-?[0-9]*\\.[0-9]+$";
constexpr const char* kIntPattern = "^-?[0-9]+$";

bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "^-?[0-9]+$". Kept out of line: inlined into the by-name wrappers, GCC
// takes the argument text for uninitialized.
[[gnu::noinline]] bool intForm(std::string_view s) {
  size_t i = (!s.empty() && s[0] == '-') ? 1 : 0;
  if (i == s.size()) return false;
  for (; i < s.size(); ++i)
    if (!isDigit(s[i])) return false;
  return true;
}

// "^-?[0-9]*\.[0-9]+$"
[[gnu::noinline]] bool fractionForm(std::string_view s) {
  size_t i = (!s.empty() && s[0] == '-') ? 1 : 0;
  while (i < s.size() && isDigit(s[i])) ++i;
  if (i == s.size() || s[i] != '.') return false;
  if (++i == s.size()) return false;
  for (; i < s.size(); ++i)
    if (!isDigit(s[i])) return false;
  return true;
}

// The value of an integer-form text when it fits 32 bits (leading zeros allowed).
bool fitsInt32(std::string_view s, int32_t& out) {
  bool neg = !s.empty() && s[0] == '-';
  size_t i = neg ? 1 : 0;
  while (i + 1 < s.size() && s[i] == '0') ++i;
  if (s.size() - i > 10) return false;
  int64_t v = 0;
  for (; i < s.size(); ++i) v = v * 10 + (s[i] - '0');
  if (neg) v = -v;
  if (v > INT32_MAX || v < INT32_MIN) return false;
  out = int32_t(v);
  return true;
}

double parseDouble(std::string_view s) {
  double d = 0;
  if (std::from_chars(s.data(), s.data() + s.size(), d).ec == std::errc::result_out_of_range) {
    // Past the largest double (hundreds of digits) a number is endless,
    // below the smallest it is zero; the conversion leaves both unread.
    // (A script's own number pattern may let an exponent through.)
    const bool negative = !s.empty() && s[0] == '-';
    const size_t e = s.find_first_of("eE"), point = s.find('.');
    const bool tiny = e != std::string_view::npos
                          ? e + 1 < s.size() && s[e + 1] == '-'
                          : point != std::string_view::npos && s.find_first_of("123456789") > point;
    d = tiny ? 0.0 : HUGE_VAL;
    if (negative) d = -d;
  }
  return d;
}

// The value of a text in one of the default number forms, "^-?[0-9]+$" and
// "^-?[0-9]*\.[0-9]+$", read in one pass; false when it is in neither. Short
// forms are worked out here (a whole number of up to nine digits, or at most
// 19 digits and 22 decimals: one exact division of two exact doubles, so one
// rounding, as a full conversion gives); the rest as before.
bool defaultNumber(std::string_view s, rt::Value& out) {
  static constexpr double kPowersOfTen[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                              1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  const bool negative = !s.empty() && s[0] == '-';
  size_t i = negative ? 1 : 0;
  uint64_t digits = 0;
  const size_t start = i;
  for (; i < s.size() && isDigit(s[i]); ++i)
    if (i - start < 19) digits = digits * 10 + unsigned(s[i] - '0');
  const size_t whole = i - start;
  if (i == s.size()) {
    if (whole == 0) return false;
    int32_t n = 0;
    if (whole <= 9) out = rt::Value(int32_t(negative ? -int64_t(digits) : int64_t(digits)));
    else out = fitsInt32(s, n) ? rt::Value(n) : rt::Value(parseDouble(s));
    return true;
  }
  if (s[i] != '.') return false;
  const size_t fraction = ++i;
  for (; i < s.size() && isDigit(s[i]); ++i)
    if (i - fraction + whole < 19) digits = digits * 10 + unsigned(s[i] - '0');
  if (i != s.size() || i == fraction) return false;
  const size_t decimals = i - fraction;
  if (whole + decimals <= 19 && decimals <= 22 && digits <= (uint64_t(1) << 53)) {
    const double d = double(digits) / kPowersOfTen[decimals];
    out = rt::Value(negative ? -d : d);
  } else {
    out = rt::Value(parseDouble(s));
  }
  return true;
}

// Leading digits after an optional sign; no number reads as 0.
int64_t leadingInt(std::string_view s) {
  size_t i = 0;
  bool neg = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) neg = s[i++] == '-';
  int64_t v = 0;
  for (; i < s.size() && isDigit(s[i]); ++i)
    if (v < (int64_t(1) << 40)) v = v * 10 + (s[i] - '0');
  return neg ? -v : v;
}

bool equalsNoCase(std::string_view s, const char* word) {
  size_t n = std::strlen(word);
  if (s.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = char(c + 32);
    if (c != word[i]) return false;
  }
  return true;
}

bool isUnquoted(const LaxJSONParser& p, std::string_view sym, char c) {
  return !p.lastSymbolQuoted && sym.size() == 1 && sym[0] == c;
}

// A member named by a class instance, as a method or a field that holds something.
bool hasMember(const rt::Value& obj, std::string_view name) {
  if (rt::ClassInfo* cls = rt::reflect::classOf(obj))
    if (cls->findMethod(name)) return true;
  return !rt::reflect::getProperty(obj, name).isNull();
}

}  // namespace

LaxJSONParser::LaxJSONParser(std::string json, std::optional<std::string> fileName,
                             rt::Ref<rt::Function> stringProcessor)
    : json(std::move(json)), cache(rt::make<rt::Array>()), strProcessor(std::move(stringProcessor)) {
  if (fileName) this->fileName = *fileName;
}

rt::Ref<rt::EReg> LaxJSONParser::get_floatRegex() {
  if (!floatRegex_) floatRegex_ = rt::make<rt::EReg>(kFloatPattern, "");
  return floatRegex_;
}

rt::Ref<rt::EReg> LaxJSONParser::set_floatRegex(rt::Ref<rt::EReg> r) {
  floatRegex_ = std::move(r);
  customFloat_ = true;
  return floatRegex_;
}

rt::Ref<rt::EReg> LaxJSONParser::get_intRegex() {
  if (!intRegex_) intRegex_ = rt::make<rt::EReg>(kIntPattern, "");
  return intRegex_;
}

rt::Ref<rt::EReg> LaxJSONParser::set_intRegex(rt::Ref<rt::EReg> r) {
  intRegex_ = std::move(r);
  customInt_ = true;
  return intRegex_;
}

bool LaxJSONParser::looksLikeInt(std::string_view text) {
  if (customInt_) return intRegex_ && intRegex_->match(text);
  return intForm(text);
}

bool LaxJSONParser::looksLikeFloat(std::string_view text) {
  if (customFloat_) {
    if (floatRegex_ && floatRegex_->match(text)) return true;
  } else if (fractionForm(text)) {
    return true;
  }
  // Whole numbers beyond 32 bits are read as doubles.
  int32_t unused;
  return intForm(text) && looksLikeInt(text) && !fitsInt32(text, unused);
}

int32_t LaxJSONParser::columnOf(size_t offset) const {
  offset = std::min(offset, json.size());
  size_t lineStart = 0;
  if (offset > 0) {
    size_t nl = json.rfind('\n', offset - 1);
    if (nl != std::string::npos) lineStart = nl + 1;
  }
  return int32_t(rt::utf8::length(std::string_view(json).substr(lineStart, offset - lineStart))) + 1;
}

size_t LaxJSONParser::skipComment(size_t p, bool countLines) {
  const char* s = json.data();
  const size_t n = json.size();
  if (s[p] == '/') {
    for (++p; p < n; ++p) {
      if (s[p] == '\n' || s[p] == '\r') {
        if (s[p] == '\n' && countLines) ++currentLine;
        return p + 1;
      }
    }
    return n;
  }
  for (++p; p < n; ++p) {
    if (s[p] == '\n' && countLines) ++currentLine;
    else if (s[p] == '*' && p + 1 < n && s[p + 1] == '/') return p + 2;
  }
  return n;
}

std::string_view LaxJSONParser::nextSymbol() {
  lastSymbolQuoted = false;
  const char* s = json.data();
  const size_t n = json.size();
  size_t p = size_t(pos);
  while (p < n) {
    char c = s[p++];
    switch (c) {
      case '\n':
        ++currentLine;
        continue;
      case ' ':
      case '\t':
      case '\r':
        continue;
      case '{':
      case '}':
      case '[':
      case ']':
      case ',':
      case ':':
        symbolStart_ = p - 1;
        pos = int32_t(p);
        return std::string_view(s + p - 1, 1);
      case '"':
      case '\'':
        symbolStart_ = p - 1;
        lastSymbolQuoted = true;
        return readQuoted(p, c);
      case '/':
        if (p < n && (s[p] == '/' || s[p] == '*')) {
          p = skipComment(p, true);
          continue;
        }
        [[fallthrough]];
      default:
        symbolStart_ = p - 1;
        return readUnquoted(p - 1);
    }
  }
  symbolStart_ = n;
  pos = int32_t(n);
  return {};
}

std::string_view LaxJSONParser::readUnquoted(size_t p) {
  const char* s = json.data();
  const size_t n = json.size();
  const size_t start = p;
  size_t run = p;
  bool pieced = false;
  while (p < n) {
    char c = s[p];
    if (c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == ',' || c == ':' || c == '}' || c == ']') break;
    if (c == '/' && p + 1 < n && (s[p + 1] == '/' || s[p + 1] == '*')) {
      // A comment inside the symbol: the symbol goes on after it.
      if (!pieced) scratch_.clear();
      scratch_.append(s + run, p - run);
      pieced = true;
      p = run = skipComment(p + 1, false);
      continue;
    }
    ++p;
  }
  pos = int32_t(p);
  if (!pieced) return std::string_view(s + start, p - start);
  scratch_.append(s + run, p - run);
  return scratch_;
}

std::string_view LaxJSONParser::readQuoted(size_t p, char quote) {
  const char* s = json.data();
  const size_t n = json.size();
  const size_t start = p;
  size_t run = p;
  bool pieced = false;
  char32_t pendingHigh = 0;  // a \u high surrogate waiting for its low half
  auto flushHigh = [&] {
    if (pendingHigh) rt::utf8::append(scratch_, 0xFFFD);
    pendingHigh = 0;
  };
  auto endOfData = [&] {
    return LaxJSONError(std::string("Unexpected end of data. Expected ( ") + quote + " )", n);
  };
  while (p < n) {
    char c = s[p];
    if (c == quote) {
      pos = int32_t(p + 1);
      if (!pieced) return std::string_view(s + start, p - start);
      flushHigh();
      scratch_.append(s + run, p - run);
      return scratch_;
    }
    if (c == '\n') ++currentLine;
    if (c != '\\') {
      ++p;
      continue;
    }
    if (!pieced) scratch_.clear();
    pieced = true;
    if (p > run) flushHigh();
    scratch_.append(s + run, p - run);
    if (++p >= n) throw endOfData();
    char e = s[p++];
    if (e != 'u') flushHigh();
    switch (e) {
      case '"':
      case '\'':
      case '\\':
      case '/':
        scratch_ += e;
        break;
      case 't':
        scratch_ += '\t';
        break;
      case 'n':
        scratch_ += '\n';
        break;
      case 'r':
        scratch_ += '\r';
        break;
      case 'u': {
        char32_t code = 0;
        for (int i = 0; i < 4; ++i, ++p) {
          if (p >= n) throw LaxJSONError("Unfinished UTF8 character", n);
          int h = hexValue(s[p]);
          if (h < 0) throw LaxJSONError("Not a hex digit", p);
          code = code * 16 + char32_t(h);
        }
        // A surrogate pair written as two escapes is one character; a half
        // on its own has no UTF-8 form and stands as U+FFFD.
        if (code >= 0xD800 && code <= 0xDBFF) {
          flushHigh();
          pendingHigh = code;
        } else if (code >= 0xDC00 && code <= 0xDFFF) {
          if (pendingHigh) rt::utf8::append(scratch_, 0x10000 + ((pendingHigh - 0xD800) << 10) + (code - 0xDC00));
          else rt::utf8::append(scratch_, 0xFFFD);
          pendingHigh = 0;
        } else {
          flushHigh();
          rt::utf8::append(scratch_, code);
        }
        break;
      }
      default: {
        if (e == '\n') ++currentLine;
        size_t at = p - 1;
        char32_t cp = rt::utf8::decode(json, at);
        throw LaxJSONError("Invalid escape sequence '\\" + rt::utf8::fromCodePoint(cp) + "'", p - 1);
      }
    }
    run = p;
  }
  throw endOfData();
}

rt::Value LaxJSONParser::convertSymbolToProperType(std::string_view symbol) {
  if (lastSymbolQuoted) {
    const std::string& prefix = LaxJSON::OBJECT_REFERENCE_PREFIX;
    if (!prefix.empty() && symbol.starts_with(prefix)) {
      int64_t index = leadingInt(symbol.substr(prefix.size()));
      if (index < 0 || std::find(openObjects_.begin(), openObjects_.end(), size_t(index)) != openObjects_.end())
        return rt::Value();
      return cache ? cache->get(size_t(index)) : rt::Value();
    }
    return rt::Value(symbol);
  }
  if (!customFloat_ && !customInt_) {
    // The usual case: one look at the text decides between the number forms.
    rt::Value number;
    if (!symbol.empty() && (isDigit(symbol[0]) || symbol[0] == '-' || symbol[0] == '.') && defaultNumber(symbol, number))
      return number;
  } else {
    if (looksLikeFloat(symbol)) return rt::Value(parseDouble(symbol));
    if (looksLikeInt(symbol)) {
      int32_t i = 0;
      if (fitsInt32(symbol, i)) return rt::Value(i);
      return rt::Value(parseDouble(symbol));
    }
  }
  if (equalsNoCase(symbol, "true")) return rt::Value(true);
  if (equalsNoCase(symbol, "false")) return rt::Value(false);
  if (equalsNoCase(symbol, "null")) return rt::Value();
  return rt::Value(symbol);
}

rt::Value LaxJSONParser::readValue(std::string_view symbol) {
  if (isUnquoted(*this, symbol, '{')) return doObject();
  if (isUnquoted(*this, symbol, '[')) return doArray();
  return convertSymbolToProperType(symbol);
}

namespace {

// Counts one level of nesting for as long as it lives.
struct DepthGuard {
  DepthGuard(int32_t& depth, size_t at) : depth(depth) {
    if (++depth > LaxJSONParser::kMaxDepth) {
      --depth;
      throw LaxJSONError("Nesting deeper than " + std::to_string(LaxJSONParser::kMaxDepth) + " levels", at);
    }
  }
  ~DepthGuard() { --depth; }
  int32_t& depth;
};

}  // namespace

rt::Value LaxJSONParser::doObject() {
  DepthGuard guard(depth_, symbolStart_);
  rt::Value obj(rt::make<rt::Record>());
  // A script may have set the list to null by name: the objects are numbered in a new one.
  if (!cache) cache = rt::make<rt::Array>();
  const size_t index = cache->size();
  cache->push(obj);
  struct Open {
    std::vector<size_t>& list;
    ~Open() { list.pop_back(); }
  } open{openObjects_};
  openObjects_.push_back(index);
  bool instance = false;
  std::string key;
  while (size_t(pos) < json.size()) {
    std::string_view sym = nextSymbol();
    if (isUnquoted(*this, sym, ',')) continue;
    if (isUnquoted(*this, sym, '}')) {
      if (instance && hasMember(obj, "TJ_unserialize")) rt::reflect::callMethod(obj, "TJ_unserialize", {});
      return obj;
    }
    // Nothing but blanks or a comment before the end: the object is unclosed.
    if (sym.empty() && !lastSymbolQuoted && size_t(pos) >= json.size()) break;
    key.assign(sym);
    std::string_view sep = nextSymbol();
    if (sep != ":") {
      if (sep.empty() && !lastSymbolQuoted && size_t(pos) >= json.size()) break;
      throw LaxJSONError("Expected ':' but got '" + std::string(sep) + "' instead.", symbolStart_);
    }
    std::string_view val = nextSymbol();
    if (key == "_tidecls") {
      std::string name(val);
      rt::ClassInfo* cls = rt::registry::findClass(name);
      if (!cls) throw LaxJSONError("Invalid class name - " + name, symbolStart_);
      // The instance takes the record's place, in the result and among the
      // numbered objects; members read before are dropped.
      obj = rt::reflect::createEmptyInstance(*cls);
      cache->items[index] = obj;
      instance = true;
      continue;
    }
    rt::Value v = readValue(val);
    if (obj.isRecord()) obj.asRecord()->set(key, std::move(v));
    else rt::reflect::setProperty(obj, key, v);
  }
  throw LaxJSONError("Unexpected end of file. Expected '}'", json.size());
}

rt::Value LaxJSONParser::doArray() {
  DepthGuard guard(depth_, symbolStart_);
  // Items wait on one stack shared by all levels and move into a list of
  // their exact size when it closes.
  const size_t base = items_.size();
  while (size_t(pos) < json.size()) {
    std::string_view sym = nextSymbol();
    if (isUnquoted(*this, sym, ',')) continue;
    if (isUnquoted(*this, sym, ']')) {
      auto list = rt::make<rt::Array>(std::vector<rt::Value>(std::make_move_iterator(items_.begin() + base),
                                                             std::make_move_iterator(items_.end())));
      items_.resize(base);
      return rt::Value(list);
    }
    if (sym.empty() && !lastSymbolQuoted && size_t(pos) >= json.size()) break;
    rt::Value v = readValue(sym);
    items_.push_back(std::move(v));
  }
  throw LaxJSONError("Unexpected end of file. Expected ']'", json.size());
}

rt::Value LaxJSONParser::doParse() {
  try {
    std::string_view sym = nextSymbol();
    // The first symbol opens an object or a list even when quoted.
    if (sym == "{") return doObject();
    if (sym == "[") return doArray();
    return convertSymbolToProperType(sym);
  } catch (const LaxJSONError& e) {
    int32_t column = columnOf(e.offset);
    std::string text = fileName + " on line " + std::to_string(currentLine) + ": " + e.message() + " (column " +
                       std::to_string(column) + ")";
    rt::Value where = rt::record({{"fileName", rt::Value(fileName)},
                                  {"line", rt::Value(currentLine)},
                                  {"column", rt::Value(column)},
                                  {"message", rt::Value(e.message())}});
    throw rt::Exception(where, text);
  }
}

}  // namespace laxjson

using laxjson::LaxJSONParser;

RT_REFLECT(LaxJSONParser, "laxjson.LaxJSONParser") {
  using V = rt::Value;
  c.field("json", &LaxJSONParser::json)
      .field("pos", &LaxJSONParser::pos)
      .field("currentLine", &LaxJSONParser::currentLine)
      .field("lastSymbolQuoted", &LaxJSONParser::lastSymbolQuoted)
      .field("fileName", &LaxJSONParser::fileName)
      .field("cache", &LaxJSONParser::cache)
      .field("strProcessor", &LaxJSONParser::strProcessor)
      .property("floatRegex", &LaxJSONParser::get_floatRegex, &LaxJSONParser::set_floatRegex)
      .property("intRegex", &LaxJSONParser::get_intRegex, &LaxJSONParser::set_intRegex)
      .method("doParse", &LaxJSONParser::doParse)
      .method("doObject", &LaxJSONParser::doObject)
      .method("doArray", &LaxJSONParser::doArray)
      .method("convertSymbolToProperType",
              [](LaxJSONParser& p, const std::string& s) { return p.convertSymbolToProperType(s); })
      .method("looksLikeFloat", [](LaxJSONParser& p, const std::string& s) { return p.looksLikeFloat(s); })
      .method("looksLikeInt", [](LaxJSONParser& p, const std::string& s) { return p.looksLikeInt(s); })
      .method("getNextSymbol", &LaxJSONParser::getNextSymbol)
      .method("defaultStringProcessor", [](LaxJSONParser&, const std::string& s) { return s; })
      .constructor<std::string, std::optional<std::string>, rt::Ref<rt::Function>>({V(), V()});
}

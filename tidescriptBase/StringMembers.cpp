/*
 * Reads and calls the members of string values by name. A direct call goes to call(), which picks
 * the method by comparing names; reading a method through get() yields a closure that later runs
 * the same call(), so both ways give the same results. Arguments are converted leniently, and
 * positions are clamped or checked before they index the text.
 */
#include "tidescriptBase/StringMembers.h"

#include <algorithm>

#include "runtime/Array.h"
#include "runtime/Function.h"
#include "runtime/Traits.h"
#include "runtime/text/StringTools.h"
#include "tidescriptBase/ValueRules.h"

namespace tidescriptBase {

namespace {

const char* const kMethods[] = {"charAt",    "charCodeAt",  "indexOf",     "lastIndexOf", "split", "substr",
                                "substring", "toLowerCase", "toUpperCase", "toString"};

// Missing and null arguments both take the fallback.
int32_t argInt(rt::Args a, size_t i, int32_t fallback) { return i < a.size() && !a[i].isNull() ? ValueRules::toInt(a[i]) : fallback; }
// Unlike argInt there is no fallback to choose: a missing argument becomes the text "null".
std::string argText(rt::Args a, size_t i) { return i < a.size() ? a[i].toString() : std::string("null"); }

}  // namespace

bool StringMembers::has(std::string_view name) noexcept {
  if (name == "length") return true;
  return std::any_of(std::begin(kMethods), std::end(kMethods), [&](const char* m) { return name == m; });
}

rt::Value StringMembers::get(const rt::Value& s, std::string_view name) {
  if (name == "length") return rt::Value(int32_t(s.asString().size()));
  if (!has(name)) return rt::Value();
  // The closure needs its own copies, because the view behind name may end before the function is
  // called.
  std::string method(name);
  rt::Value text = s;
  return rt::Value(rt::fn([text, method](rt::Args a) {
    rt::Value out;
    call(text.asString(), method, a, out);
    return out;
  }, method));
}

bool StringMembers::call(const std::string& s, std::string_view name, rt::Args a, rt::Value& out) {
  int32_t len = int32_t(s.size());
  if (name == "charAt") {
    int32_t i = argInt(a, 0, 0);
    out = rt::Value(i >= 0 && i < len ? s.substr(size_t(i), 1) : std::string());
  } else if (name == "charCodeAt") {
    int32_t i = argInt(a, 0, 0);
    // The unsigned cast keeps bytes above 127 positive: 0xC3 gives 195, not -61.
    out = i >= 0 && i < len ? rt::Value(int32_t(static_cast<unsigned char>(s[size_t(i)]))) : rt::Value();
  } else if (name == "indexOf") {
    std::string sub = argText(a, 0);
    int32_t from = std::clamp(argInt(a, 1, 0), 0, len);
    size_t at = rt::StringTools::find(s, sub, size_t(from));
    out = rt::Value(at == std::string::npos ? -1 : int32_t(at));
  } else if (name == "lastIndexOf") {
    std::string sub = argText(a, 0);
    int32_t from = argInt(a, 1, len);
    // Checked before the cast, since -1 as size_t would become a huge start position instead of
    // finding nothing.
    size_t at = from < 0 ? std::string::npos : rt::StringTools::findLast(s, sub, size_t(from));
    out = rt::Value(at == std::string::npos ? -1 : int32_t(at));
  } else if (name == "split") {
    std::vector<std::string> parts = rt::StringTools::split(s, argText(a, 0));
    out = rt::toValue(parts);
  } else if (name == "substr") {
    int32_t pos = argInt(a, 0, 0);
    int32_t n = argInt(a, 1, len);
    // A negative start counts from the end: with 5 bytes, -2 becomes 3 and -9 stops at 0.
    if (pos < 0) pos = std::max(0, len + pos);
    // A negative length leaves bytes off the end: with 5 bytes, pos 1 and n -1 give 5 - 1 - 1 = 3
    // bytes.
    if (n < 0) n = std::max(0, len - pos + n);
    out = rt::Value(pos >= len ? std::string() : s.substr(size_t(pos), size_t(std::max(0, n))));
  } else if (name == "substring") {
    int32_t start = std::clamp(argInt(a, 0, 0), 0, len);
    int32_t end = std::clamp(argInt(a, 1, len), 0, len);
    // Reversed bounds are swapped, so (4, 1) reads the same three bytes as (1, 4).
    if (start > end) std::swap(start, end);
    out = rt::Value(s.substr(size_t(start), size_t(end - start)));
  } else if (name == "toLowerCase") {
    out = rt::Value(rt::StringTools::toLowerCase(s));
  } else if (name == "toUpperCase") {
    out = rt::Value(rt::StringTools::toUpperCase(s));
  } else if (name == "toString") {
    out = rt::Value(s);
  } else {
    // The name is no method, "length" included; out is left untouched.
    return false;
  }
  return true;
}

}  // namespace tidescriptBase

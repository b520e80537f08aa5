/*
 * Finds string extension functions by name, first in a table built on first use and then among the
 * members of the runtime's StringTools. The table's own wrappers turn loosely typed arguments into
 * text and integers before they call the runtime, and its iterators walk a text byte by byte.
 * Scripts reach the same lookup through the reflected method, which answers a null name with null
 * before converting it to text.
 */
#include "tidescriptBase/StringFunctionTools.h"

#include <map>

#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/Record.h"
#include "runtime/text/StringTools.h"
#include "tidescriptBase/Members.h"
#include "tidescriptBase/ValueRules.h"

namespace tidescriptBase {

namespace {

// A missing argument counts as empty text, while a null that was passed goes through toString().
std::string textArg(rt::Args a, size_t i) { return i < a.size() ? a[i].toString() : std::string(); }

// Iterates over the byte codes of a text, as values or as {key, value} records.
rt::Value codeIterator(const std::string& s, bool keyValue) {
  // Both closures share this position and this copy of the text, so they advance together and stay
  // valid after the function returns.
  auto pos = std::make_shared<size_t>(0);
  auto text = std::make_shared<std::string>(s);
  auto it = rt::make<rt::Record>();
  it->set("hasNext", rt::Value(rt::fn([pos, text](rt::Args) { return rt::Value(*pos < text->size()); }, "hasNext")));
  it->set("next", rt::Value(rt::fn([pos, text, keyValue](rt::Args) {
    // The position moves on even past the end: for a one-byte text the second call takes i = 1 and
    // gives null, or with keys a record of key 1 and a null value.
    size_t i = (*pos)++;
    rt::Value code = i < text->size() ? rt::Value(int32_t(static_cast<unsigned char>((*text)[i]))) : rt::Value();
    if (!keyValue) return code;
    return rt::record({{"key", rt::Value(int32_t(i))}, {"value", code}});
  }, "next")));
  return rt::Value(it);
}

const std::map<std::string, rt::Value>& table() {
  static const auto* t = [] {
    auto* m = new std::map<std::string, rt::Value>();
    rt::Value tools(&rt::StringTools::staticClass());
    for (const char* n : {"contains", "htmlEscape", "htmlUnescape"}) (*m)[n] = Members::get(tools, n);
    // These take numbers, which an extension call may pass as their text.
    auto intArg = [](rt::Args a, size_t i) { return i < a.size() ? ValueRules::toInt(a[i]) : 0; };
    (*m)["lpad"] = rt::Value(rt::fn([intArg](rt::Args a) {
      return rt::Value(rt::StringTools::lpad(textArg(a, 0), textArg(a, 1), intArg(a, 2)));
    }, "lpad"));
    (*m)["rpad"] = rt::Value(rt::fn([intArg](rt::Args a) {
      return rt::Value(rt::StringTools::rpad(textArg(a, 0), textArg(a, 1), intArg(a, 2)));
    }, "rpad"));
    (*m)["hex"] = rt::Value(rt::fn([intArg](rt::Args a) {
      return rt::Value(rt::StringTools::hex(intArg(a, 0), intArg(a, 1)));
    }, "hex"));
    (*m)["iterator"] = rt::Value(rt::fn([](rt::Args a) { return codeIterator(textArg(a, 0), false); }, "iterator"));
    (*m)["keyValueIterator"] =
        rt::Value(rt::fn([](rt::Args a) { return codeIterator(textArg(a, 0), true); }, "keyValueIterator"));
    (*m)["unsafeCodeAt"] = rt::Value(rt::fn([](rt::Args a) {
      return rt::Value(rt::StringTools::fastCodeAt(textArg(a, 0), a.size() > 1 ? ValueRules::toInt(a[1]) : 0));
    }, "unsafeCodeAt"));
    return m;
  }();
  return *t;
}

}  // namespace

rt::Value StringFunctionTools::getStringToolsFunction(const std::string& name) {
  if (name.empty()) return rt::Value();
  // The table is asked first, so that lpad, rpad and hex resolve to the wrappers that convert
  // their arguments rather than to the class's own functions.
  auto it = table().find(name);
  if (it != table().end()) return it->second;
  return Members::get(rt::Value(&rt::StringTools::staticClass()), name);
}

RT_STATIC_REFLECT(StringFunctionTools, "tidescriptBase.StringFunctionTools") {
  c.staticMethod("getStringToolsFunction", [](rt::Value name) {
    return name.isNull() ? rt::Value() : StringFunctionTools::getStringToolsFunction(name.toString());
  });
}

}  // namespace tidescriptBase

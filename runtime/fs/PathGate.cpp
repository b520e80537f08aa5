#include "runtime/fs/PathGate.h"

#include <algorithm>
#include <cctype>

#include "runtime/Exception.h"
#include "runtime/sys/Log.h"

namespace rt {

PathGate::Check PathGate::check = nullptr;

bool PathGate::allows(std::string_view path, Access access) { return refusal(path, access).empty(); }

void PathGate::require(std::string_view path, Access access) {
  if (!check) return;
  std::string why = check(path, access);
  if (!why.empty()) throw Exception(why);
}

std::string PathGate::refusal(std::string_view path, Access access) {
  std::string why = check ? check(path, access) : std::string();
  if (!why.empty()) RT_TRACE(why);
  return why;
}

bool PathGate::allowsNamed(const Value& v, std::initializer_list<std::string_view> extensions) {
  if (!v.isString()) return true;
  std::string_view text = v.asString();
  // The loaders judge the trimmed, lower-cased end of the text.
  size_t end = text.size();
  while (end > 0 && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  std::string tail(text.substr(0, end));
  std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  for (std::string_view e : extensions)
    if (tail.ends_with(e)) return allows(text, Access::Read);
  return true;
}

}  // namespace rt

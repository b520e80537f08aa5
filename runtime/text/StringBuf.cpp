/*
 * Appends to one growing byte string, writing code points as UTF-8 and clamping the bounds of
 * substrings.
 */
#include "runtime/text/StringBuf.h"

#include "runtime/ClassBuilder.h"
#include "runtime/text/Utf8.h"

namespace rt {

// A negative code is written as U+FFFD, the replacement character.
void StringBuf::addChar(int32_t code) { utf8::append(text_, code < 0 ? char32_t(0xFFFD) : char32_t(code)); }

void StringBuf::addSub(std::string_view s, int32_t pos, std::optional<int32_t> len) {
  // substr throws on a start past the end, so pos is held within the text: for "abc", -2 starts at
  // 0 and 9 adds nothing.
  size_t start = std::min(s.size(), size_t(std::max(pos, 0)));
  size_t n = len ? size_t(std::max(*len, 0)) : std::string_view::npos;
  text_ += s.substr(start, n);
}

RT_REFLECT(StringBuf, "StringBuf") {
  c.readonly("length", &StringBuf::get_length)
      .method("add", &StringBuf::add)
      .method("addChar", &StringBuf::addChar)
      .method("addSub", [](StringBuf& b, const std::string& s, int32_t pos, std::optional<int32_t> len) { b.addSub(s, pos, len); })
      .method("toString", &StringBuf::toString)
      .constructor<>();
}

}  // namespace rt

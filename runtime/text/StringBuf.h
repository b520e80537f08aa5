// StringBuf: a growing text that values are appended to.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "runtime/Value.h"

namespace rt {

class PX_RUNTIME_API StringBuf final : public Object {
  RT_CLASS(StringBuf, Object)

 public:
  StringBuf() = default;
  // Any value, as its text form.
  void add(const Value& v) { text_ += v.toString(); }
  void addText(std::string_view s) { text_ += s; }
  // A code point, written as UTF-8.
  void addChar(int32_t code);
  // `len` bytes of s from byte `pos` (to the end when len is left out).
  void addSub(std::string_view s, int32_t pos, std::optional<int32_t> len = std::nullopt);
  int32_t get_length() const noexcept { return int32_t(text_.size()); }
  std::string toString() const override { return text_; }
  const std::string& text() const noexcept { return text_; }

 private:
  std::string text_;
};

}  // namespace rt

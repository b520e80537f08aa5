// BMFontUtil: the attribute scanner of the text descriptor form (key=value
// pairs, values optionally in double quotes) and the value readings shared by
// the text and XML forms.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "runtime/Array.h"
#include "runtime/io/BytesInput.h"

namespace rt {
class EReg;
}  // namespace rt

namespace pixie {

class PX_PIXIE_API BMFontUtil {
  RT_STATIC_CLASS(BMFontUtil)

 public:
  BMFontUtil() = delete;

  // One pattern for every scan: a key, "=", an optional quote, the shortest
  // value, the same quote, then white space or the end of the text.
  static rt::EReg& attFinder();
  // Calls `each` with key and value of every attribute in the text, in order.
  static void forEachAttribute(const std::string& text,
                               const std::function<void(const std::string&, const std::string&)>& each);

  // Lenient integer reading: "12px" is 12, "0x20" is 32, no digits is 0.
  static int32_t readInt(std::string_view text);
  // Every value but exactly "0" is true.
  static bool readFlag(std::string_view text) { return text != "0"; }
  // Stored bytes as text; broken UTF-8 sequences become U+FFFD.
  static std::string decodeUtf8(std::string_view bytes);

  // A binary block of fixed-size records: the block size, then `read` once
  // per record while the records read stay below it.
  template <class Read>
  static rt::Ref<rt::Array> readRecords(rt::BytesInput& input, int32_t recordSize, Read read) {
    int32_t blockSize = input.readInt32();
    auto list = rt::make<rt::Array>();
    for (int32_t offset = 0; offset < blockSize; offset += recordSize) list->push(rt::Value(read()));
    return list;
  }
};

}  // namespace pixie

// The small text readers: UTF-8 code points, URL and HTML unescaping, the
// number readers, dates from text, base-64 decoding. The first byte picks one.
// fuzz-libs: runtime
#include "FuzzSupport.h"
#include "runtime/Number.h"
#include "runtime/text/BaseCode.h"
#include "runtime/text/StringTools.h"
#include "runtime/text/Utf8.h"
#include "runtime/time/Date.h"

// Hands the bytes after the first to one group of readers, chosen by that byte modulo 6, so 8
// picks the number readers. The UTF-8 case checks its results against each other; the other cases
// only have to return.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::init();
  // Must come before data[0] is read and before size - 1, which would wrap around at zero.
  if (size == 0) return 0;
  const std::string s = fuzz::text(data + 1, size - 1);
  switch (data[0] % 6) {
    case 0: {
      const bool valid = rt::utf8::isValid(s);
      size_t n = 0;
      std::string again;
      // decode advances pos itself, so the loop ends only because each call consumes input.
      for (size_t pos = 0; pos < s.size(); ++n) {
        char32_t cp = rt::utf8::decode(s, pos);
        fuzz::require(cp <= 0x10FFFF, "a code point past U+10FFFF");
        rt::utf8::append(again, cp);
      }
      fuzz::require(n == rt::utf8::length(s), "length disagrees with decoding");
      // Malformed text is excused from the round trip, but not from the length check.
      fuzz::require(!valid || again == s, "valid text does not encode back to itself");
      if (n) (void)rt::utf8::sub(s, n / 2, n);
      break;
    }
    case 1:
      (void)rt::StringTools::urlDecode(s);
      (void)rt::StringTools::htmlUnescape(s);
      break;
    case 2:
      (void)rt::number::parseInt(s);
      (void)rt::number::parseFloat(s);
      break;
    case 3:
      fuzz::attempt([&] { (void)rt::Date::fromString(s)->toString(); });
      break;
    case 4: {
      static const rt::Ref<rt::BaseCode> codec =
          rt::make<rt::BaseCode>("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
      fuzz::attempt([&] { (void)codec->decode(s); });
      break;
    }
    // Remainder 5: the text's own first byte is the separator, so it occurs at least once unless
    // both are empty.
    default:
      (void)rt::StringTools::split(s, s.substr(0, 1));
      (void)rt::StringTools::trim(s);
      break;
  }
  return 0;
}

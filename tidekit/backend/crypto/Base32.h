// Base32: the base-32 codec of the script library, over the extended-hex
// alphabet "0123456789ABCDEFGHIJKLMNOPQRSTUV" (RFC 4648), without padding.
#pragma once

#include <string>

#include "runtime/Bytes.h"
#include "runtime/text/BaseCode.h"

namespace tidekit {

class PX_TIDEKIT_API Base32 final : public rt::Object {
  RT_CLASS(Base32, rt::Object)

 public:
  static const std::string CHARS;

  Base32() : codec_(CHARS) {}

  std::string encodeString(const std::string& s) const { return codec_.encodeString(s); }
  // Throws rt::Exception on a character outside the alphabet.
  std::string decodeString(const std::string& s) const { return codec_.decodeString(s); }
  rt::Ref<rt::Bytes> encodeBytes(const rt::Ref<rt::Bytes>& b) const { return codec_.encodeBytes(b); }
  rt::Ref<rt::Bytes> decodeBytes(const rt::Ref<rt::Bytes>& b) const { return codec_.decodeBytes(b); }

 private:
  rt::BaseCode codec_;
};

}  // namespace tidekit

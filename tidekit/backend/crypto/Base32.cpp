/*
 * Defines the codec's alphabet, which the constructor hands to the runtime's coder, and registers
 * the class under its script name with its text and byte conversions.
 */
#include "tidekit/backend/crypto/Base32.h"

#include "runtime/ClassBuilder.h"

namespace tidekit {

const std::string Base32::CHARS = "0123456789ABCDEFGHIJKLMNOPQRSTUV";

}  // namespace tidekit

using tidekit::Base32;

RT_REFLECT(Base32, "tidekit.backend.crypto.Base32") {
  c.staticField("CHARS", &Base32::CHARS)
      .method("encodeString", &Base32::encodeString)
      .method("decodeString", &Base32::decodeString)
      .method("encodeBytes", &Base32::encodeBytes)
      .method("decodeBytes", &Base32::decodeBytes)
      .constructor<>();
}

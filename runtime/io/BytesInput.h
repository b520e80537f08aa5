// BytesInput: reads numbers and text front to back from a byte buffer.
//
// Little-endian unless bigEndian is set. Reading past the end throws
// rt::Exception "Eof" and leaves the position where it was.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/Bytes.h"

namespace rt {

class PX_RUNTIME_API BytesInput final : public Object {
  RT_CLASS(BytesInput, Object)

 public:
  BytesInput() : BytesInput(make<Bytes>()) {}
  // Reads `len` bytes from `pos` (to the end when len is negative).
  explicit BytesInput(Ref<Bytes> b, int32_t pos = 0, int32_t len = -1);

  int32_t get_position() const noexcept { return int32_t(pos_ - start_); }
  int32_t set_position(int32_t p);
  int32_t get_length() const noexcept { return int32_t(end_ - start_); }
  bool bigEndian = false;

  int32_t readByte();
  int32_t readInt8();
  int32_t readUInt16();
  int32_t readInt16();
  int32_t readUInt24();
  int32_t readInt24();
  int32_t readInt32();
  double readFloat();
  double readDouble();
  Ref<Bytes> read(int32_t n);
  // `n` bytes as text (UTF-8, as stored).
  std::string readString(int32_t n);
  // The bytes up to the next `end` byte, which is consumed and dropped.
  std::string readUntil(int32_t end);
  const uint8_t* take(size_t n);  // throws "Eof" when fewer are left

 private:
  uint32_t readUnsigned(int bytes);
  Ref<Bytes> bytes_;
  size_t start_ = 0, pos_ = 0, end_ = 0;
};

}  // namespace rt

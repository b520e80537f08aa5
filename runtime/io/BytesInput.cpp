/*
 * Moves a cursor through a fixed window of a byte buffer. Numbers and blocks go through take,
 * which checks the room left before it moves; readUntil scans by itself. All of it leans on start_
 * <= pos_ <= end_, as the unsigned subtractions would wrap otherwise.
 */
#include "runtime/io/BytesInput.h"

#include <cstring>

#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"

namespace rt {

BytesInput::BytesInput(Ref<Bytes> b, int32_t pos, int32_t len) : bytes_(b ? std::move(b) : make<Bytes>()) {
  size_t size = bytes_->size();
  // Both ends are clamped to the buffer: of 10 bytes, pos 8 and len 5 give a window of 2. The
  // window is set once, so the buffer must not shrink afterwards.
  start_ = std::min(size, size_t(std::max(pos, 0)));
  end_ = len < 0 ? size : std::min(size, start_ + size_t(len));
  pos_ = start_;
}

int32_t BytesInput::set_position(int32_t p) {
  // p counts from the window's start, not the buffer's; a value outside lands on the nearer end.
  pos_ = std::min(end_, start_ + size_t(std::max(p, 0)));
  return get_position();
}

const uint8_t* BytesInput::take(size_t n) {
  // Comparing with the room left avoids pos_ + n, which could overflow.
  if (n > end_ - pos_) throw Exception("Eof");
  const uint8_t* p = bytes_->data.data() + pos_;
  pos_ += n;
  return p;
}

uint32_t BytesInput::readUnsigned(int bytes) {
  const uint8_t* p = take(size_t(bytes));
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) {
    // The bytes 12 34 (hex) give 0x1234 big-endian and 0x3412 otherwise. bytes must be 1 to 4 to
    // fit v.
    int shift = bigEndian ? (bytes - 1 - i) * 8 : i * 8;
    v |= uint32_t(p[i]) << shift;
  }
  return v;
}

int32_t BytesInput::readByte() { return int32_t(readUnsigned(1)); }
int32_t BytesInput::readInt8() { return int32_t(int8_t(readUnsigned(1))); }
int32_t BytesInput::readUInt16() { return int32_t(readUnsigned(2)); }
int32_t BytesInput::readInt16() { return int32_t(int16_t(readUnsigned(2))); }
int32_t BytesInput::readUInt24() { return int32_t(readUnsigned(3)); }
int32_t BytesInput::readInt24() {
  uint32_t v = readUnsigned(3);
  // Bit 23 is the sign: 0xFFFFFE less 0x1000000 is -2.
  return (v & 0x800000) ? int32_t(v) - 0x1000000 : int32_t(v);
}
int32_t BytesInput::readInt32() { return int32_t(readUnsigned(4)); }

double BytesInput::readFloat() {
  uint32_t bits = readUnsigned(4);
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}

double BytesInput::readDouble() {
  uint64_t lo = readUnsigned(4), hi = readUnsigned(4);
  // lo holds the four bytes read first, which are the high half in big-endian data.
  uint64_t bits = bigEndian ? (lo << 32) | hi : (hi << 32) | lo;
  double d;
  std::memcpy(&d, &bits, 8);
  return d;
}

Ref<Bytes> BytesInput::read(int32_t n) {
  // Cast to size_t, a negative n would turn huge and be reported as "Eof".
  if (n < 0) throw Exception("BytesInput: negative length");
  const uint8_t* p = take(size_t(n));
  return make<Bytes>(std::vector<uint8_t>(p, p + n));
}

std::string BytesInput::readString(int32_t n) {
  if (n < 0) throw Exception("BytesInput: negative length");
  const uint8_t* p = take(size_t(n));
  return std::string(reinterpret_cast<const char*>(p), size_t(n));
}

std::string BytesInput::readUntil(int32_t end) {
  const uint8_t* data = bytes_->data.data();
  for (size_t i = pos_; i < end_; ++i) {
    // Only the low eight bits of end count, so 266 stops at byte 10.
    if (data[i] == uint8_t(end)) {
      std::string s(reinterpret_cast<const char*>(data + pos_), i - pos_);
      pos_ = i + 1;
      return s;
    }
  }
  // The position has not moved, so a last piece without its end byte can still be taken with
  // readString.
  throw Exception("Eof");
}

RT_REFLECT(BytesInput, "BytesInput") {
  c.property("position", &BytesInput::get_position, &BytesInput::set_position)
      .readonly("length", &BytesInput::get_length)
      .field("bigEndian", &BytesInput::bigEndian)
      .method("readByte", &BytesInput::readByte)
      .method("readInt8", &BytesInput::readInt8)
      .method("readUInt16", &BytesInput::readUInt16)
      .method("readInt16", &BytesInput::readInt16)
      .method("readUInt24", &BytesInput::readUInt24)
      .method("readInt24", &BytesInput::readInt24)
      .method("readInt32", &BytesInput::readInt32)
      .method("readFloat", &BytesInput::readFloat)
      .method("readDouble", &BytesInput::readDouble)
      .method("read", &BytesInput::read)
      .method("readString", &BytesInput::readString)
      .method("readUntil", &BytesInput::readUntil)
      .constructor<Ref<Bytes>, int32_t, int32_t>({Value(0), Value(-1)});
}

}  // namespace rt

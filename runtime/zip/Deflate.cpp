#include "runtime/zip/Deflate.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>

#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"

namespace rt {

std::vector<uint8_t> Deflate::compress(const uint8_t* data, size_t size, int level) {
  z_stream z{};
  if (deflateInit2(&z, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) throw Exception("Deflate: cannot start");
  std::vector<uint8_t> out(deflateBound(&z, uLong(size)) + 16);
  z.next_in = const_cast<Bytef*>(data);
  z.avail_in = uInt(size);
  z.next_out = out.data();
  z.avail_out = uInt(out.size());
  int rc = deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  if (rc != Z_STREAM_END) throw Exception("Deflate: compression failed");
  return out;
}

std::vector<uint8_t> Deflate::uncompress(const uint8_t* data, size_t size, size_t sizeHint, size_t limit,
                                         size_t* consumed) {
  z_stream z{};
  if (inflateInit2(&z, -15) != Z_OK) throw Exception("Inflate: cannot start");
  // The output starts at what the input can hold (DEFLATE packs at most about
  // 1032 bytes into one), never more than a declared size or a first guess, and
  // grows as data arrives: header fields and the archive's remaining length say
  // nothing about how much a broken stream really holds.
  constexpr size_t kMaxRatio = 1032;
  const size_t canHold = size > (SIZE_MAX - 64) / kMaxRatio ? SIZE_MAX : size * kMaxRatio + 64;
  const size_t guess = sizeHint ? sizeHint : std::min<size_t>(size, size_t(1) << 16) * 2 + 64;
  std::vector<uint8_t> out;
  out.resize(std::max<size_t>(1, std::min({limit, canHold, guess})));
  z.next_in = const_cast<Bytef*>(data);
  z.avail_in = uInt(size);
  int rc = Z_OK;
  while (true) {
    if (z.total_out == out.size()) {
      if (out.size() >= limit) {
        inflateEnd(&z);
        throw Exception("Inflate: data larger than " + std::to_string(limit) + " bytes");
      }
      out.resize(std::min(limit, out.size() * 2));
    }
    z.next_out = out.data() + z.total_out;
    z.avail_out = uInt(out.size() - z.total_out);
    rc = inflate(&z, Z_NO_FLUSH);
    if (rc == Z_STREAM_END) break;
    if (rc == Z_BUF_ERROR && z.avail_in == 0 && z.avail_out != 0) rc = Z_DATA_ERROR;  // input ended before the stream
    if (rc != Z_OK && rc != Z_BUF_ERROR) {
      inflateEnd(&z);
      throw Exception(std::string("Inflate: broken data") + (z.msg ? std::string(": ") + z.msg : std::string()));
    }
  }
  out.resize(z.total_out);
  // Memory follows what the data holds: the first guess may be far larger.
  if (out.capacity() > out.size()) out.shrink_to_fit();
  if (consumed) *consumed = z.total_in;
  inflateEnd(&z);
  return out;
}

RT_STATIC_REFLECT(Deflate, "Deflate") {
  c.staticMethod("compress", [](Ref<Bytes> b, std::optional<int32_t> level) {
     if (!b) throw NullReference();
     return make<Bytes>(Deflate::compress(b->data.data(), b->size(), level.value_or(-1)));
   }).staticMethod("uncompress", [](Ref<Bytes> b) {
    if (!b) throw NullReference();
    return make<Bytes>(Deflate::uncompress(b->data.data(), b->size()));
  });
}

}  // namespace rt

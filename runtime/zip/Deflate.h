// Deflate: raw DEFLATE streams (no zlib or gzip header), as zip entries hold them.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/Bytes.h"

namespace rt {

class PX_RUNTIME_API Deflate {
  RT_STATIC_CLASS(Deflate)

 public:
  static constexpr size_t kDefaultLimit = size_t(512) << 20;

  // level 0 (store) to 9 (smallest); -1 is zlib's default.
  static std::vector<uint8_t> compress(const uint8_t* data, size_t size, int level = -1);
  // Throws rt::Exception on a broken or cut-off stream, or when the output
  // would pass `limit` bytes (a guard against archives that inflate without end).
  // Bytes after the end of the stream are not read; `consumed` receives how
  // many input bytes the stream took.
  static std::vector<uint8_t> uncompress(const uint8_t* data, size_t size, size_t sizeHint = 0,
                                         size_t limit = kDefaultLimit, size_t* consumed = nullptr);
};

}  // namespace rt

// Bytes: a mutable byte buffer value.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/ClassInfo.h"
#include "runtime/Value.h"

namespace rt {

class PX_RUNTIME_API Bytes final : public Object {
  RT_CLASS(Bytes, Object)

 public:
  Bytes() = default;
  // Takes the vector by value and moves it in, so a caller that moves its buffer, as Zip::unzip
  // does, pays for no copy.
  explicit Bytes(std::vector<uint8_t> d) : data(std::move(d)) {}
  Kind valueKind() const noexcept override { return Kind::Bytes; }
  size_t size() const noexcept { return data.size(); }
  // Copies the bytes undecoded, so zero bytes stay and the length equals size().
  std::string toString() const override { return std::string(data.begin(), data.end()); }
  std::vector<uint8_t> data;
};

}  // namespace rt

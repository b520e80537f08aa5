// AseAtlasTagRepeat: the repeat count of an Aseprite animation tag, as text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "runtime/Object.h"

namespace pixie {

class PX_PIXIE_API AseAtlasTagRepeat {
  RT_STATIC_CLASS(AseAtlasTagRepeat)

 public:
  static std::optional<int32_t> toInt(const std::optional<std::string>& repeat);
  // No count: the tag loops; otherwise only a count above 1 does.
  static bool get_loops(const std::optional<std::string>& repeat);
};

}  // namespace pixie

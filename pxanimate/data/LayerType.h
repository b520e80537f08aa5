// LayerType: how a timeline layer takes part in masking: an ordinary layer,
// a mask (`Clipper`), a layer masked by the named mask (`Clipped`), or a
// folder. Scripts see it as the enum "pxanimate.data.LayerType".
#pragma once

#include <cstdint>
#include <string>

#include "runtime/Enum.h"
#include "runtime/Traits.h"

namespace pxanimate {

struct PX_PXANIMATE_API LayerType {
  enum Kind : int32_t { Normal = 0, Clipper = 1, Clipped = 2, Folder = 3 };
  Kind kind = Normal;
  std::string clippedBy;  // the mask layer's name, for Clipped

  static rt::EnumInfo& info();
  bool operator==(const LayerType&) const = default;
};

}  // namespace pxanimate

template <>
struct PX_PXANIMATE_API rt::ValueTraits<pxanimate::LayerType> {
  static pxanimate::LayerType from(const rt::Value& v);
  static rt::Value to(const pxanimate::LayerType& t);
  static const char* name() { return "pxanimate.data.LayerType"; }
};

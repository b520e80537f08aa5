// VirtualInputData: the frame table of the virtual pad sheet, a byte array
// read from the engine's embedded resources (one "name = x y width height"
// line per frame).
#pragma once

#include <string>

#include "runtime/Bytes.h"
#include "runtime/Object.h"

namespace pixie {

class PX_PIXIE_API VirtualInputData : public rt::Object {
  RT_CLASS(VirtualInputData, rt::Object)

 public:
  VirtualInputData();

  static const char* const resourceName;
  rt::Ref<rt::Bytes> bytes;

  std::string toString() const override;
};

}  // namespace pixie

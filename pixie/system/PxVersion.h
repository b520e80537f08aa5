// PxVersion: the engine version, "Pixie 5.6.1".
#pragma once

#include <cstdint>
#include <string>

#include "runtime/Object.h"

namespace pixie {

class PX_PIXIE_API PxVersion : public rt::Object {
  RT_CLASS(PxVersion, rt::Object)

 public:
  PxVersion(int32_t major = 0, int32_t minor = 0, int32_t patch = 0) : major(major), minor(minor), patch(patch) {}

  // Set once by the constructor and const from then on, so a version can't be assigned over; a
  // different one needs a new object.
  const int32_t major;
  const int32_t minor;
  const int32_t patch;
  static std::string sha;

  std::string toString() const override;
};

}  // namespace pixie

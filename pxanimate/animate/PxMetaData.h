// PxMetaData: an export's animation name and frame rate.
#pragma once

#include <optional>
#include <string>

#include "runtime/Object.h"

namespace pxanimate {

class PX_PXANIMATE_API PxMetaData : public rt::Object {
  RT_CLASS(PxMetaData, rt::Object)

 public:
  explicit PxMetaData(std::optional<std::string> name = std::nullopt, double frameRate = 0)
      : name(std::move(name)), frameRate(frameRate) {}

  std::optional<std::string> name;
  double frameRate = 0;

  void destroy() {
    name = std::nullopt;
    frameRate = 0;
  }
};

}  // namespace pxanimate

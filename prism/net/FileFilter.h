// FileFilter: one entry of a file dialog's type list, e.g. ("JSON", "json")
// or ("Images", "*.png;*.jpg").
#pragma once

#include <string>
#include <vector>

#include "runtime/Object.h"

namespace prism {

class PX_PRISM_API FileFilter : public rt::Object {
  RT_CLASS(FileFilter, rt::Object)

 public:
  explicit FileFilter(std::string description = {}, std::string extension = {}, std::string macType = {})
      : description(std::move(description)), extension(std::move(extension)), macType(std::move(macType)) {}
  std::string description;
  std::string extension;
  std::string macType;
  // The glob patterns of `extension` ("json" and "*.json" both give "*.json").
  std::vector<std::string> patterns() const;
};

}  // namespace prism

// URLRequest: the address of something to load or open.
#pragma once

#include <string>

#include "runtime/Object.h"

namespace prism {

class PX_PRISM_API URLRequest : public rt::Object {
  RT_CLASS(URLRequest, rt::Object)

 public:
  explicit URLRequest(std::string url = {}) : url(std::move(url)) {}
  std::string url;
  // The local file a request names: a plain path or a "file://" URL; empty
  // for any other scheme.
  std::string localPath() const;
};

}  // namespace prism

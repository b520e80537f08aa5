#include "prism/net/URLRequest.h"

#include "runtime/ClassBuilder.h"

namespace prism {

std::string URLRequest::localPath() const {
  if (url.rfind("file://", 0) == 0) return url.substr(7);
  size_t colon = url.find(':');
  size_t slash = url.find('/');
  // "scheme:" before any slash is a remote or special address.
  if (colon != std::string::npos && colon > 1 && (slash == std::string::npos || colon < slash)) return {};
  return url;
}

}  // namespace prism

using prism::URLRequest;

RT_REFLECT(URLRequest, "prism.net.URLRequest") {
  c.field("url", &URLRequest::url).constructor<std::string>({rt::Value("")});
}

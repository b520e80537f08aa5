// Launcher: opens a web page or a folder in the desktop's own program
// (xdg-open). Nothing is reported back beyond whether the opener started.
#pragma once

#include <string>

#include "prism/net/URLRequest.h"
#include "runtime/ClassBuilder.h"

namespace prism {

class Launcher {
  RT_STATIC_CLASS(Launcher)
 public:
  // The window name is accepted for callers that pass one; the desktop decides.
  static bool navigateToURL(rt::Ref<URLRequest> request, const std::string& window = "_blank");
  static bool openURL(const std::string& url);
  static bool openFolder(const std::string& path);
};

}  // namespace prism

// Launcher: opens a web page or a folder in the desktop's own program
// (xdg-open). Nothing is reported back beyond whether the opener started.
#pragma once

#include <functional>
#include <string>

#include "prism/net/URLRequest.h"
#include "runtime/Object.h"

namespace prism {

class PX_PRISM_API Launcher {
  RT_STATIC_CLASS(Launcher)
 public:
  // The window name is accepted for callers that pass one; the desktop decides.
  static bool navigateToURL(rt::Ref<URLRequest> request, const std::string& window = "_blank");
  static bool openURL(const std::string& url);
  static bool openFolder(const std::string& path);

  // A script's wish to open an address or a folder (`shown` names it): the
  // program installs `ask`, which asks the player and calls `open` on yes.
  // While a script runs and no one can be asked, the wish is refused; the
  // program's own calls open at once.
  using Ask = std::function<void(const std::string& shown, std::function<void()> open)>;
  static Ask ask;
  static void request(const std::string& shown, std::function<void()> open);
};

}  // namespace prism

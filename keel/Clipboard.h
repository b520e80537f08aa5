// Clipboard: the desktop's clipboard text (empty without a desktop).
#pragma once

#include <string>

#include "runtime/Object.h"

namespace keel {

class PX_KEEL_API Clipboard {
  RT_STATIC_CLASS(Clipboard)
 public:
  static std::string get_text();
  static std::string set_text(const std::string& t);
};

}  // namespace keel

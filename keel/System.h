// System: folders of the desktop.
#pragma once

#include <string>

#include "runtime/Object.h"

namespace keel {

class PX_KEEL_API System {
  RT_STATIC_CLASS(System)
 public:
  // "<data home>/<company>/<file>/" with the current application's meta
  // (XDG_DATA_HOME, else ~/.local/share); created when missing. The names are
  // reduced to plain file-name characters so that they cannot leave the folder.
  static std::string applicationStorageDirectory();
  static std::string storageDirectoryFor(const std::string& company, const std::string& file);
  static std::string userDirectory();
  // The program's executable file, links resolved ("" when the system does not say).
  static std::string executablePath();
  // The folder of the executable, ending in "/" ("./" when unknown).
  static std::string applicationDirectory();
  // A path component with separators, "." and ".." and control characters removed.
  static std::string safeName(const std::string& s);
};

}  // namespace keel

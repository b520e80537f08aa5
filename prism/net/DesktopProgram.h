// DesktopProgram: runs the desktop's helper programs (file dialogs, the
// opener of web pages and folders). Arguments always go as an argument list
// straight to the program, never through a shell, so no text given to it
// can change what runs.
#pragma once

#include <string>
#include <vector>

namespace prism {

class PX_PRISM_API DesktopProgram {
 public:
  // The full path of a program on PATH, or empty.
  static std::string find(const std::string& name);
  // Runs argv[0] (a full path) and waits; its exit code (-1 when it could
  // not run or was killed), with its standard output in `out` when given.
  // One still running when the program exits is ended with it.
  static int run(const std::vector<std::string>& argv, std::string* out = nullptr);
  // Starts a program on PATH without waiting; false when it cannot start.
  static bool launch(const std::vector<std::string>& argv);
};

}  // namespace prism

// Sys: what scripts may ask of the process: clocks, the working folder, the
// system's name, printing and sleeping. Running commands, leaving the program,
// changing the working folder and reading the environment are left out on
// purpose: a mod's script must not reach them.
#pragma once

#include <string>

#include "runtime/Object.h"

namespace rt {

class PX_RUNTIME_API Sys {
  RT_STATIC_CLASS(Sys)

 public:
  // The working folder, ending in "/".
  static std::string getCwd();
  // Processor time used by the program, in seconds.
  static double cpuTime() noexcept;
};

}  // namespace rt

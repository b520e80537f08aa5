// Runtime start-up: registers the runtime's own classes by name.
#pragma once

namespace rt {

class Runtime {
 public:
  // Safe to call more than once.
  static void init();
};

}  // namespace rt

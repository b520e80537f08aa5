// The standard library classes that scripts reach by name (Json, StringTools,
// EReg, Date, ...): registering them once makes rt::registry find them.
#pragma once

namespace rt {

class PX_RUNTIME_API StdLib {
 public:
  // Safe to call more than once.
  static void init();
};

}  // namespace rt

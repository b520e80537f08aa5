// StringFunctionTools: the string extension functions that "using
// StringTools" switches on: the functions of the string-utilities class
// (the runtime's StringTools) by name.
#pragma once

#include <string>

#include "runtime/Value.h"

namespace tidescriptBase {

class PX_TIDESCRIPTBASE_API StringFunctionTools {
  RT_STATIC_CLASS(StringFunctionTools)

 public:
  // The function of that name, or null (also for a null or empty name).
  static rt::Value getStringToolsFunction(const std::string& name);
};

}  // namespace tidescriptBase

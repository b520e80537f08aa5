// PathGate: the check a file path meets when it reaches a loader through the
// by-name door (reflection: what scripts and named data call) rather than the
// program's own calls. The bindings of methods that open, read or write a
// path their caller gives ask the gate; the program installs its script
// sandbox as `check`, and until it does every path passes as given.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "runtime/Value.h"

namespace rt {

class PathGate {
 public:
  enum class Access { Read, Write };
  // Empty when the path may be opened, else why not (the text shown).
  using Check = std::string (*)(std::string_view path, Access access);
  static Check check;

  // Whether the path may be opened; a refusal is written to the trace log,
  // and the loader answers as it does for a missing file.
  static bool allows(std::string_view path, Access access = Access::Read);
  // The same for loaders whose missing file throws: a refusal throws
  // rt::Exception with its text.
  static void require(std::string_view path, Access access = Access::Read);
  // Why the path is refused (written to the trace log too); empty when it may be opened.
  static std::string refusal(std::string_view path, Access access = Access::Read);
  // A value a loader takes either as a file's path or as the data itself:
  // text ending in one of the extensions is a path and meets `allows`.
  static bool allowsNamed(const Value& v, std::initializer_list<std::string_view> extensions);
};

}  // namespace rt

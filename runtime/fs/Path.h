// Path: text operations on file paths ("/" separated; "\" is read as "/").
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/Object.h"

namespace rt {

class PX_RUNTIME_API Path {
  RT_STATIC_CLASS(Path)

 public:
  // Backslashes become slashes, "." segments go, each ".." removes the segment
  // before it (an empty segment left by a doubled slash counts as one), and
  // runs of slashes merge. A leading ".." that has nothing before it stays,
  // and so does the root of an absolute path.
  static std::string normalize(std::string_view p);
  // Joins non-empty parts with one "/" between them, then normalises.
  static std::string join(const std::vector<std::string>& parts);
  // "png" of "a/b.png"; "" when the file name has no dot.
  static std::string extension(std::string_view p);
  // "a/b" of "a/b/c.png"; "" when there is no folder.
  static std::string directory(std::string_view p);
  static std::string withoutExtension(std::string_view p);
  static std::string withoutDirectory(std::string_view p);
  static std::string addTrailingSlash(std::string_view p);
  static std::string removeTrailingSlashes(std::string_view p);
  static bool isAbsolute(std::string_view p) noexcept;
};

}  // namespace rt

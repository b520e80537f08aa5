// FileSystem: folders, existence and deletion. Failures throw rt::Exception
// naming the path and the reason.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Bytes.h"

namespace rt {

class PX_RUNTIME_API FileSystem {
  RT_STATIC_CLASS(FileSystem)

 public:
  static bool exists(const std::string& path) noexcept;
  static bool isDirectory(const std::string& path) noexcept;
  // Entry names (not paths), in the order the file system lists them.
  static std::vector<std::string> readDirectory(const std::string& path);
  // Creates the folder and every missing folder above it.
  static void createDirectory(const std::string& path);
  static void deleteFile(const std::string& path);
  // Only an empty folder is deleted.
  static void deleteDirectory(const std::string& path);
  static void rename(const std::string& from, const std::string& to);
  static std::string absolutePath(const std::string& path);
  // Throws the file error every operation here raises: what \"path\": why,
  // that text its value too.
  [[noreturn]] static void fail(const std::string& what, const std::string& path, const std::string& why);
};

}  // namespace rt

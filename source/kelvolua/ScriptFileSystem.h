// ScriptFileSystem: folders, existence and deletion as scripts get them,
// through the script sandbox, each made beneath the folder the path is
// allowed in. Questions about a refused path answer false
// (or an empty list); changes to one throw the sandbox's reason.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/Object.h"
#include "source/kelvolua/ScriptSandbox.h"

namespace game {

class PX_GAME_API ScriptFileSystem {
  RT_STATIC_CLASS(ScriptFileSystem)

 public:
  static bool exists(const std::string& path);
  static bool isDirectory(const std::string& path);
  static std::vector<std::string> readDirectory(const std::string& path);
  static void createDirectory(const std::string& path);
  static void deleteFile(const std::string& path);
  static void deleteDirectory(const std::string& path);
  static void rename(const std::string& from, const std::string& to);

  // Where a path is opened (beneath its allowed folder), or the sandbox's refusal thrown.
  static ScriptSandbox::Grant granted(std::string_view path, ScriptSandbox::Access access);
};

}  // namespace game

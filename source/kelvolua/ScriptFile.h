// ScriptFile: whole-file reads and writes as scripts get them, through the
// script sandbox: reads inside the asset and mod folders, writes inside the
// mod and save folders. A refused path throws the sandbox's reason.
#pragma once

#include <string>
#include <string_view>

#include "runtime/Object.h"

namespace game {

class PX_GAME_API ScriptFile {
  RT_STATIC_CLASS(ScriptFile)

 public:
  static std::string getContent(const std::string& path);
  static void saveContent(const std::string& path, const std::string& text);
  static void copy(const std::string& from, const std::string& to);
};

}  // namespace game

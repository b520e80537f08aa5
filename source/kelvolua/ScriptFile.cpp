#include "source/kelvolua/ScriptFile.h"

#include "runtime/fs/File.h"
#include "source/kelvolua/ScriptFileSystem.h"

namespace game {

using Access = ScriptSandbox::Access;

std::string ScriptFile::getContent(const std::string& path) {
  return rt::File::getContent(ScriptFileSystem::granted(path, Access::Read));
}

void ScriptFile::saveContent(const std::string& path, const std::string& text) {
  rt::File::saveContent(ScriptFileSystem::granted(path, Access::Write), text);
}

void ScriptFile::copy(const std::string& from, const std::string& to) {
  rt::File::copy(ScriptFileSystem::granted(from, Access::Read), ScriptFileSystem::granted(to, Access::Write));
}

RT_STATIC_REFLECT(ScriptFile, "kelvolua.ScriptFile") {
  c.staticMethod("getContent", &ScriptFile::getContent)
      .staticMethod("saveContent", &ScriptFile::saveContent)
      .staticMethod("copy", &ScriptFile::copy);
}

}  // namespace game

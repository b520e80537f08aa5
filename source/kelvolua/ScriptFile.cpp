#include "source/kelvolua/ScriptFile.h"

#include "runtime/ClassBuilder.h"
#include "runtime/fs/File.h"
#include "runtime/fs/FileSystem.h"
#include "runtime/fs/PathGate.h"
#include "source/kelvolua/ScriptFileSystem.h"

namespace game {

using Access = ScriptSandbox::Access;

std::string ScriptFile::getContent(const std::string& path) {
  // Read at the place the gate judged, and only while it is still that file.
  rt::GatedPath gated = rt::PathGate::require(path, rt::PathGate::Access::Read);
  std::string why;
  if (std::optional<std::string> text = gated.read(&why)) return *text;
  rt::FileSystem::fail("Cannot read", path, why);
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

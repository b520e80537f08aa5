#include "source/kelvolua/ScriptFileSystem.h"

#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"
#include "runtime/fs/FileSystem.h"

namespace game {

using Access = ScriptSandbox::Access;

std::string ScriptFileSystem::granted(std::string_view path, Access access) {
  ScriptSandbox::Grant g = ScriptSandbox::check(path, access);
  if (!g.allowed) throw rt::Exception(g.error);
  return g.path;
}

bool ScriptFileSystem::exists(const std::string& path) {
  ScriptSandbox::Grant g = ScriptSandbox::check(path, Access::Read);
  return g.allowed && rt::FileSystem::exists(g.path);
}

bool ScriptFileSystem::isDirectory(const std::string& path) {
  ScriptSandbox::Grant g = ScriptSandbox::check(path, Access::Read);
  return g.allowed && rt::FileSystem::isDirectory(g.path);
}

std::vector<std::string> ScriptFileSystem::readDirectory(const std::string& path) {
  ScriptSandbox::Grant g = ScriptSandbox::check(path, Access::Read);
  if (!g.allowed || !rt::FileSystem::isDirectory(g.path)) return {};
  return rt::FileSystem::readDirectory(g.path);
}

void ScriptFileSystem::createDirectory(const std::string& path) { rt::FileSystem::createDirectory(granted(path, Access::Write)); }
void ScriptFileSystem::deleteFile(const std::string& path) { rt::FileSystem::deleteFile(granted(path, Access::Write)); }
void ScriptFileSystem::deleteDirectory(const std::string& path) { rt::FileSystem::deleteDirectory(granted(path, Access::Write)); }
void ScriptFileSystem::rename(const std::string& from, const std::string& to) {
  std::string source = granted(from, Access::Write);  // the one moved is judged first
  rt::FileSystem::rename(source, granted(to, Access::Write));
}

RT_STATIC_REFLECT(ScriptFileSystem, "kelvolua.ScriptFileSystem") {
  using S = ScriptFileSystem;
  c.staticMethod("exists", &S::exists)
      .staticMethod("isDirectory", &S::isDirectory)
      .staticMethod("readDirectory", &S::readDirectory)
      .staticMethod("createDirectory", &S::createDirectory)
      .staticMethod("deleteFile", &S::deleteFile)
      .staticMethod("deleteDirectory", &S::deleteDirectory)
      .staticMethod("rename", &S::rename);
}

}  // namespace game

/*
 * Answers scripts' questions about files and folders and makes their changes, each judged by
 * ScriptSandbox::check and then carried out through the grant's root and the path below it.
 * Questions turn a refusal into false or an empty list, while changes go through granted, which
 * throws it. ScriptFile's writes use granted too.
 */
#include "source/kelvolua/ScriptFileSystem.h"

#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"

namespace game {

using Access = ScriptSandbox::Access;

ScriptSandbox::Grant ScriptFileSystem::granted(std::string_view path, Access access) {
  ScriptSandbox::Grant g = ScriptSandbox::check(path, access);
  // Callers use root without a test, which holds because a refused grant never gets past here.
  if (!g.allowed) throw rt::Exception(g.error);
  return g;
}

// Each question and change is made beneath the folder the path is allowed
// in, by its descriptor: a link out answers as a refused path.
bool ScriptFileSystem::exists(const std::string& path) {
  ScriptSandbox::Grant g = ScriptSandbox::check(path, Access::Read);
  // A refused grant carries no root, so allowed has to be tested first.
  return g.allowed && g.root->exists(g.below);
}

bool ScriptFileSystem::isDirectory(const std::string& path) {
  ScriptSandbox::Grant g = ScriptSandbox::check(path, Access::Read);
  return g.allowed && g.root->isDirectory(g.below);
}

std::vector<std::string> ScriptFileSystem::readDirectory(const std::string& path) {
  ScriptSandbox::Grant g = ScriptSandbox::check(path, Access::Read);
  // A refused path, a missing one and a plain file all give the same empty list.
  if (!g.allowed || !g.root->isDirectory(g.below)) return {};
  return g.root->list(g.below, path);
}

void ScriptFileSystem::createDirectory(const std::string& path) {
  ScriptSandbox::Grant g = granted(path, Access::Write);
  g.root->createDirectories(g.below, path);
}

void ScriptFileSystem::deleteFile(const std::string& path) {
  ScriptSandbox::Grant g = granted(path, Access::Write);
  g.root->removeFile(g.below, path);
}

void ScriptFileSystem::deleteDirectory(const std::string& path) {
  // A mod's script cannot delete its whole mod: from a script in mods/a the sandbox grants
  // mods/a/b but refuses mods/a.
  ScriptSandbox::Grant g = granted(path, Access::Write);
  g.root->removeDirectory(g.below, path);
}

void ScriptFileSystem::rename(const std::string& from, const std::string& to) {
  ScriptSandbox::Grant source = granted(from, Access::Write);  // the one moved is judged first
  // Both grants are had before anything moves, so a refused target leaves the source in place. The
  // two roots may differ, as from a mod folder to the save folder.
  ScriptSandbox::Grant target = granted(to, Access::Write);
  rt::Folder::rename(*source.root, source.below, *target.root, target.below, from);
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

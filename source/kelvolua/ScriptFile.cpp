/*
 * Gives scripts whole-file reads through the path gate and writes through
 * ScriptFileSystem::granted; a copy is one of each, so its two paths are judged separately.
 */
#include "source/kelvolua/ScriptFile.h"

#include "runtime/ClassBuilder.h"
#include "runtime/fs/FileSystem.h"
#include "runtime/fs/PathGate.h"
#include "source/kelvolua/ScriptFileSystem.h"

namespace game {

using Access = ScriptSandbox::Access;

std::string ScriptFile::getContent(const std::string& path) {
  // Read from the file opened beneath its folder when it was judged.
  rt::GatedPath gated = rt::PathGate::require(path, rt::PathGate::Access::Read);
  std::string why;
  // An empty text still counts as read: only a missing optional falls through to the failure,
  // which carries the reason left in why.
  if (std::optional<std::string> text = gated.read(&why)) return *text;
  rt::FileSystem::fail("Cannot read", path, why);
}

void ScriptFile::saveContent(const std::string& path, const std::string& text) {
  ScriptSandbox::Grant g = ScriptFileSystem::granted(path, Access::Write);
  rt::PathGate::note(g.path, rt::PathGate::Access::Write);
  g.root->writeAtomic(g.below, text.data(), text.size(), path, true);
}

void ScriptFile::copy(const std::string& from, const std::string& to) {
  // The source is read whole before the target is judged or opened, so an unreadable source leaves
  // the target untouched.
  const std::string data = getContent(from);
  saveContent(to, data);
}

RT_STATIC_REFLECT(ScriptFile, "kelvolua.ScriptFile") {
  c.staticMethod("getContent", &ScriptFile::getContent)
      .staticMethod("saveContent", &ScriptFile::saveContent)
      .staticMethod("copy", &ScriptFile::copy);
}

}  // namespace game

#include "source/states/ShaderSources.h"

#include "runtime/fs/File.h"
#include "runtime/fs/FileSystem.h"
#include "runtime/sys/ScriptAccount.h"
#include "source/backend/Mods.h"
#include "source/backend/Paths.h"

namespace game {

namespace {
// The whole file, or none when it is missing or cannot be read (that stage
// then takes the engine's default source); a file that is there and is not
// read (a mod's shader larger than any shader, say) is told.
std::optional<std::string> read(const std::string& path) {
  if (!rt::FileSystem::exists(path) || rt::FileSystem::isDirectory(path)) return std::nullopt;
  try {
    return Paths::readLocation(path, ShaderSources::kMaxSourceBytes);
  } catch (const std::exception& e) {
    rt::ScriptAccount::tell(std::string(e.what()) + "; the shader's default source is used instead");
    return std::nullopt;
  }
}
}  // namespace

std::vector<std::string> ShaderSources::folders() {
  return Mods::directoriesWithFile(Paths::getSharedPath(), "shaders/");
}

std::optional<ShaderSources::Found> ShaderSources::find(const std::string& name) {
  const std::string file = Paths::confine(name);
  for (const std::string& folder : folders()) {
    const std::string frag = folder + file + ".frag", vert = folder + file + ".vert";
    if (rt::FileSystem::exists(frag) || rt::FileSystem::exists(vert)) return Found{read(frag), read(vert), folder};
  }
  return std::nullopt;
}

}  // namespace game

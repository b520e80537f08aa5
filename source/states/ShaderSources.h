// ShaderSources: where the runtime shaders that scripts ask for by name are
// found. The folders "shaders/" of the base assets, of each global mod in
// list order, of the mods root and of the current mod are searched in that
// order; the first folder holding "<name>.frag" or "<name>.vert" wins, even
// when it holds only one of the two, and later folders are not read.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace game {

class PX_GAME_API ShaderSources {
 public:
  ShaderSources() = delete;

  // The largest source file read (1 MiB): the text goes whole to the
  // graphics driver's compiler, and a mod's file of gigabytes would take
  // the game's memory on the way.
  static constexpr size_t kMaxSourceBytes = size_t(1) << 20;

  struct Found {
    // Null for the stage whose file the winning folder does not have.
    std::optional<std::string> fragment;
    std::optional<std::string> vertex;
    std::string folder;
  };

  // The existing shader folders, in search order, each once.
  static std::vector<std::string> folders();
  // The sources of the shader of that name, or none when no folder has
  // either file. A name that would climb out of the asset and mod folders
  // loses the climbing parts.
  static std::optional<Found> find(const std::string& name);
};

}  // namespace game

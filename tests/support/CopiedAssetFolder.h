// A test's game folder whose asset links are replaced, along one path, by
// real folders, and the folder at the end of the path by a copy: a test may
// then write there without touching the generated assets. Every other entry
// along the path stays a link to the generated one.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace pxtest {

// `linked` is a link to `generated` (or absent); `path` names folders below
// it, e.g. {"shared", "images", "noteSplashes"}.
inline void copyAssetFolder(const std::filesystem::path& generated, const std::filesystem::path& linked,
                            const std::vector<std::string>& path) {
  namespace fs = std::filesystem;
  fs::remove(linked);
  fs::path from = generated, to = linked;
  for (size_t depth = 0; depth < path.size(); ++depth) {
    fs::create_directory(to);
    for (const fs::directory_entry& e : fs::directory_iterator(from))
      if (e.path().filename() != path[depth]) fs::create_symlink(e.path(), to / e.path().filename());
    from /= path[depth];
    to /= path[depth];
  }
  fs::copy(from, to, fs::copy_options::recursive);
}

}  // namespace pxtest

// The charts the asset generator ships, as the benchmarks that load or play
// one find them.
#pragma once

#include <filesystem>
#include <system_error>

namespace pxbench {

// The largest chart file under the generated assets ("" when there are none).
inline std::filesystem::path densestShipped() {
  namespace fs = std::filesystem;
  fs::path best;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(fs::path(PX_GAME_DIR) / "assets/shared/data", ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
    if (it->is_regular_file() && it->path().extension() == ".json" && it->path().stem() != "events" &&
        (best.empty() || it->file_size() > fs::file_size(best)))
      best = it->path();
  return best;
}

}  // namespace pxbench

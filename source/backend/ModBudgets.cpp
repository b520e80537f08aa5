#include "source/backend/ModBudgets.h"

#include <filesystem>
#include <system_error>

#include "source/backend/Mods.h"

namespace game {

namespace {

namespace fs = std::filesystem;

// The budget of the shared folders of the mods root.
std::shared_ptr<rt::ModBudget> sharedFolders() { return rt::ModBudget::of("mods/", "the mods folder's shared files"); }

}  // namespace

std::shared_ptr<rt::ModBudget> ModBudgets::ofFile(std::string_view path) {
  if (path.empty()) return nullptr;
  // Judged by the path's words alone: a file is opened elsewhere, and a
  // link in a mod's folder counts as the mod's however far it leads.
  fs::path p{std::string(path)};
  if (p.is_relative()) {
    std::error_code ec;
    const fs::path cwd = fs::current_path(ec);
    if (ec) return nullptr;
    p = cwd / p;
  }
  std::error_code ec;
  const fs::path mods = (fs::current_path(ec) / "mods").lexically_normal();
  if (ec) return nullptr;
  const fs::path rel = p.lexically_normal().lexically_relative(mods);
  if (rel.empty() || *rel.begin() == ".." || *rel.begin() == ".") return nullptr;
  const std::string first = rel.begin()->string();
  if (std::next(rel.begin()) == rel.end() || Mods::isSharedFolder(first)) return sharedFolders();
  return rt::ModBudget::of("mod:" + first, "mod \"" + first + "\"");
}

std::shared_ptr<rt::ModBudget> ModBudgets::ofScript(const std::string& path, bool isFile) {
  if (!isFile) {
    if (rt::ModBudget* maker = rt::ModBudget::running()) return maker->shared_from_this();
    return rt::ModBudget::alone();
  }
  // The base game's own scripts are no mod's: each is held to its own limits.
  std::shared_ptr<rt::ModBudget> b = ofFile(path);
  return b ? b : rt::ModBudget::alone();
}

void ModBudgets::install() { rt::ModBudget::ofFile = &ModBudgets::ofFile; }

}  // namespace game

#include "source/backend/CoolUtil.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>

#include "keel/Application.h"
#include "keel/System.h"
#include "pixie/PxG.h"
#include "pixie/PxSprite.h"
#include "pixie/text/PxText.h"
#include "pixie/util/PxColor.h"
#include "pixie/util/PxSave.h"
#include "prism/net/Launcher.h"
#include "runtime/ClassBuilder.h"
#include "runtime/fs/File.h"
#include "runtime/fs/FileSystem.h"
#include "runtime/fs/Folder.h"
#include "runtime/sys/Log.h"
#include "runtime/text/StringTools.h"
#include "runtime/text/Utf8.h"
#include "source/backend/Paths.h"
#include "runtime/fs/PathGate.h"

namespace game {

namespace {

using rt::StringTools;

// Floors into the 32-bit range the game's integers have.
int32_t floorToInt(double v) {
  if (!(v == v)) return 0;
  double f = std::floor(v);
  if (f >= 2147483647.0) return INT32_MAX;
  if (f <= -2147483648.0) return INT32_MIN;
  return int32_t(f);
}

bool inside(const std::filesystem::path& path, const std::filesystem::path& root) {
  auto [r, p] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
  return r == root.end();
}

}  // namespace

double CoolUtil::quantize(double f, double snap) { return std::floor(f * snap + 0.5) / snap; }

std::string CoolUtil::capitalize(const std::string& text) {
  if (text.empty()) return text;
  std::string rest = StringTools::toLowerCase(std::string_view(text).substr(1));
  return StringTools::toUpperCase(std::string_view(text).substr(0, 1)) + rest;
}

std::vector<std::string> CoolUtil::listFromString(const std::string& text) {
  std::vector<std::string> lines = StringTools::split(StringTools::trim(text), "\n");
  for (std::string& line : lines) line = StringTools::trim(line);
  return lines;
}

std::vector<std::string> CoolUtil::coolTextFile(const std::string& path) {
  // A mod's file is named by its place under "mods/", never behind a library:
  // a colon there belongs to a folder's name ("Mod: Sequel"), and the text
  // after it would name some other file.
  size_t colon = path.starts_with("mods/") ? std::string::npos : path.rfind(':');
  std::string file = colon == std::string::npos ? path : path.substr(colon + 1);
  // A mod's list that leads out of "mods/" through a link is none.
  if (!Paths::present(file)) return {};
  return listFromString(Paths::readLocation(file));
}

int32_t CoolUtil::colorFromString(const std::string& color) {
  std::string text = color;
  size_t control = text.find_first_of("\t\n\r");
  if (control != std::string::npos) text.erase(control, 1);
  text = StringTools::trim(text);
  if (text.starts_with("0x") && text.size() > 6) text = text.substr(text.size() - 6);
  if (std::optional<pixie::PxColor> c = pixie::PxColor::fromString(text)) return int32_t(*c);
  if (std::optional<pixie::PxColor> c = pixie::PxColor::fromString("#" + text)) return int32_t(*c);
  return int32_t(0xFFFFFFFF);
}

int32_t CoolUtil::dominantColor(pixie::PxSprite* sprite) {
  std::map<uint32_t, int32_t> counts;
  if (sprite) {
    rt::Ref<prism::BitmapData> pixels = sprite->get_pixels();
    if (pixels) {
      for (int32_t x = 0; x < sprite->frameWidth; ++x)
        for (int32_t y = 0; y < sprite->frameHeight; ++y) {
          uint32_t c = pixels->getPixel32(x, y);
          if (c != 0) ++counts[c];
        }
    }
  }
  counts[0xFF000000u] = 0;
  int32_t best = 0;
  uint32_t color = 0;
  for (const auto& [c, n] : counts)
    if (n >= best) {
      best = n;
      color = c;
    }
  return int32_t(color);
}

double CoolUtil::floorDecimal(double value, int32_t decimals) {
  if (decimals < 1) return floorToInt(value);
  double m = 1;
  // Past some 300 decimals the factor is infinite and stays so: a count of
  // decimals from a mod's data or a script ends the loop there, not billions on.
  for (int32_t i = 0; i < decimals && std::isfinite(m); ++i) m *= 10;
  // A decimal such as 0.78 has no exact double: scaled it lies a rounding
  // error below the whole number it stands for (77.99999999999999), which the
  // floor would cut to the hundredth under it. Within that error it is the
  // whole number; an accuracy of 78 % read 77.99 %.
  const double scaled = value * m;
  const double whole = std::round(scaled);
  return floorToInt(std::abs(scaled - whole) <= std::abs(whole) * 1e-10 ? whole : scaled) / m;
}

std::vector<int32_t> CoolUtil::numberArray(int32_t max, int32_t min) {
  std::vector<int32_t> out;
  for (int32_t i = min; i < max; ++i) out.push_back(i);
  return out;
}

std::string CoolUtil::getSavePath() {
  keel::Application* app = keel::Application::current();
  keel::ApplicationMeta meta = app ? app->meta : keel::ApplicationMeta{};
  return meta.company + "/" + pixie::PxSave::validate(meta.file);
}

std::string CoolUtil::shownPart(const std::string& text, size_t most, bool* cut) {
  // Counted in bytes first: a text no longer than `most` bytes has no more characters.
  const bool longer = text.size() > most && rt::utf8::length(text) > most;
  if (cut) *cut = longer;
  return longer ? std::string(rt::utf8::sub(text, 0, most)) : text;
}

std::optional<std::string> CoolUtil::siteToOpen(const std::string& site) { return pixie::PxG::webURLToOpen(site); }

void CoolUtil::browserLoad(const std::string& site) {
  std::optional<std::string> url = siteToOpen(site);
  if (!url) {
    RT_TRACE("browserLoad: not opened, only http and https addresses open: " + site);
    return;
  }
  pixie::PxG::openURL(*url, "_blank");
}

std::optional<std::string> CoolUtil::folderToOpen(const std::string& folder, bool absolute) {
  namespace fs = std::filesystem;
  if (folder.find('\0') != std::string::npos) return std::nullopt;
  std::error_code ec;
  const fs::path cwd = fs::current_path(ec);
  if (ec) return std::nullopt;
  auto normal = [](const fs::path& p) {
    fs::path n = p.lexically_normal();
    return !n.empty() && n.filename().empty() ? n.parent_path() : n;
  };
  const fs::path wanted = normal(absolute ? fs::path(folder) : cwd / folder);
  // The game's folder or its storage folder, the folder opened beneath it by
  // its descriptor: a link inside that leads elsewhere is refused by the open.
  for (const std::string& root : {cwd.string(), keel::System::applicationStorageDirectory()}) {
    const fs::path r = normal(fs::path(root));
    if (!inside(wanted, r)) continue;
    rt::Folder::Handle base = rt::Folder::open(r.string(), false);
    const fs::path rel = wanted.lexically_relative(r);
    const int fd = base ? base->openAt(rel == "." ? std::string() : rel.generic_string(), O_PATH | O_DIRECTORY) : -1;
    if (fd < 0) continue;
    const std::string real = rt::Folder::placeOf(fd);
    ::close(fd);
    if (!real.empty()) return real;
  }
  return std::nullopt;
}

void CoolUtil::openFolder(const std::string& folder, bool absolute) {
  std::optional<std::string> path = folderToOpen(folder, absolute);
  if (!path) {
    RT_TRACE("openFolder: not opened, not a folder of the game: " + folder);
    return;
  }
  RT_TRACE("xdg-open " + *path);
  prism::Launcher::openFolder(*path);
}

void CoolUtil::setTextBorderFromString(pixie::PxText* text, const std::string& border) {
  if (!text) return;
  std::string name = StringTools::trim(StringTools::toLowerCase(border));
  pixie::PxTextBorderStyle style = pixie::PxTextBorderStyle::NONE;
  if (name == "outline") style = pixie::PxTextBorderStyle::OUTLINE;
  else if (name == "outline_fast" || name == "outlinefast") style = pixie::PxTextBorderStyle::OUTLINE_FAST;
  else if (name == "shadow") style = pixie::PxTextBorderStyle::SHADOW;
  text->set_borderStyle(style);
}

}  // namespace game

using game::CoolUtil;

RT_STATIC_REFLECT(CoolUtil, "backend.CoolUtil") {
  using V = rt::Value;
  c.staticMethod("quantize", &CoolUtil::quantize)
      .staticMethod("capitalize", &CoolUtil::capitalize)
      .staticMethod("coolTextFile",
                    [](const std::string& path) {
                      // The file part of a "library:file" name is what is read.
                      std::optional<rt::GatedPath> g = rt::PathGate::pass(path.substr(path.rfind(':') + 1));
                      return g ? CoolUtil::coolTextFile(g->path()) : std::vector<std::string>();
                    })
      .staticMethod("colorFromString", &CoolUtil::colorFromString)
      .staticMethod("listFromString", &CoolUtil::listFromString)
      .staticMethod("floorDecimal", &CoolUtil::floorDecimal)
      .staticMethod("dominantColor", &CoolUtil::dominantColor)
      .staticMethod("numberArray", &CoolUtil::numberArray, {V(0)})
      // By name (a script's call) both ask the player first.
      .staticMethod("browserLoad",
                    [](const std::string& site) {
                      std::optional<std::string> url = CoolUtil::siteToOpen(site);
                      if (!url) return CoolUtil::browserLoad(site);  // its refusal
                      prism::Launcher::requestAddress(*url, [site] { CoolUtil::browserLoad(site); });
                    })
      .staticMethod("openFolder",
                    [](const std::string& folder, bool absolute) {
                      std::optional<std::string> path = CoolUtil::folderToOpen(folder, absolute);
                      if (!path) return CoolUtil::openFolder(folder, absolute);  // its refusal
                      prism::Launcher::request(*path, [folder, absolute] { CoolUtil::openFolder(folder, absolute); });
                    },
                    {V(false)})
      .staticMethod("getSavePath", &CoolUtil::getSavePath)
      .staticMethod("setTextBorderFromString", &CoolUtil::setTextBorderFromString);
}

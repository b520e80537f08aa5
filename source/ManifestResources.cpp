/*
 * Works out where the game's files lie and tells the font and asset layers about them. The game
 * folder comes from the environment or the system layer, and init takes it, or a configured
 * folder, as the root that the font, engine file and manifest paths are built on. init works in a
 * fixed order: fonts, the engine's own files into the default library, the manifest paths, and
 * last the split of libraries into those already held and those still to be loaded by name. Three
 * static fields carry the result to the preloader.
 */
#include "source/ManifestResources.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "keel/System.h"
#include "keel/assets/Assets.h"
#include "pixie/system/PxAssets.h"
#include "prism/text/Font.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"
#include "runtime/fs/FileSystem.h"

namespace game {

// init empties and refills these three on each call, so they describe its latest call alone.
std::string ManifestResources::rootPath;
std::vector<rt::Ref<keel::AssetLibrary>> ManifestResources::preloadLibraries;
std::vector<std::string> ManifestResources::preloadLibraryNames;

// Built at the first call and kept until the program ends, so the reference stays valid. The
// family is the name a font is registered under and need not resemble its file: pixel.otf becomes
// "Retro Pixel 11 Bold".
const std::vector<ManifestResources::FontFile>& ManifestResources::fonts() {
  static const std::vector<FontFile> list = {
      {"assets/fonts/5by7.ttf", "5by7"},
      {"assets/fonts/5by7_b.ttf", "5by7 Bold"},
      {"assets/fonts/DS-DIGI.TTF", "DS-Digital"},
      {"assets/fonts/DS-DIGIB.TTF", "DS-Digital Bold"},
      {"assets/fonts/DS-DIGII.TTF", "DS-Digital Italic"},
      {"assets/fonts/DS-DIGIT.TTF", "DS-Digital Bold Italic"},
      {"assets/fonts/Inconsolata-Black.ttf", "Inconsolata Black"},
      {"assets/fonts/Inconsolata-Bold.ttf", "Inconsolata Bold"},
      {"assets/fonts/Inconsolata-ExtraBold.ttf", "Inconsolata ExtraBold"},
      {"assets/fonts/Inconsolata-ExtraLight.ttf", "Inconsolata ExtraLight"},
      {"assets/fonts/Inconsolata-Medium.ttf", "Inconsolata Medium"},
      {"assets/fonts/Inconsolata-Regular.ttf", "Inconsolata Regular"},
      {"assets/fonts/Inconsolata-SemiBold.ttf", "Inconsolata SemiBold"},
      {"assets/fonts/pixel.otf", "Retro Pixel 11 Bold"},
      {"assets/fonts/Quantico-Bold.ttf", "Quantico-Bold"},
      {"assets/fonts/Quantico-BoldItalic.ttf", "Quantico-BoldItalic"},
      {"assets/fonts/Quantico-Italic.ttf", "Quantico-Italic"},
      {"assets/fonts/Quantico-Regular.ttf", "Quantico"},
      {"assets/fonts/arcade.ttf", "Arcade Mono"},
      // The engine's own two fonts.
      {"assets/pixie/fonts/pixie-sans-small.ttf", "Pixie Sans Small"},
      {"assets/pixie/fonts/pixie-mono.ttf", "Pixie Mono"},
  };
  return list;
}

// An entry here gives a library its manifest path and no more; to be preloaded, it must also be
// named in the last loop of init.
const std::vector<std::pair<const char*, const char*>>& ManifestResources::libraries() {
  static const std::vector<std::pair<const char*, const char*>> list = {
      {"videos", "manifest/videos.json"},   {"songs", "manifest/songs.json"},
      {"week_assets", "manifest/week_assets.json"}, {"libvlc", "manifest/libvlc.json"},
      {"default", "manifest/default.json"},
  };
  return list;
}

// An unset and an empty variable both mean the default folder. A relative value is resolved
// against the working folder at the time of the call: from /home/u, "g/../h" gives "/home/u/h/".
std::string ManifestResources::applicationDirectory() {
  const char* given = std::getenv("PX_GAME_DIR");
  if (!given || !*given) return keel::System::applicationDirectory();
  std::error_code ec;
  std::string dir = std::filesystem::absolute(given, ec).lexically_normal().string();
  // A failed absolute() returns an empty path. The raw value is known to be non-empty here, which
  // keeps back() below valid.
  if (ec) dir = given;
  if (dir.back() != '/') dir += '/';
  return dir;
}

void ManifestResources::enterApplicationDirectory() {
  const std::string dir = applicationDirectory();
  std::error_code ec;
  // The error_code form does not throw by itself, so the failure can be turned into an
  // rt::Exception that names the folder.
  std::filesystem::current_path(dir, ec);
  if (ec) throw rt::Exception("The game folder " + dir + " cannot be opened: " + ec.message());
}

namespace {

// Adds every file below `folder` (the place `below` of the engine's folder)
// under its id "pixie/<below>".
void addEngineFiles(keel::AssetLibrary& library, const std::string& folder, const std::string& below) {
  std::vector<std::string> names;
  try {
    names = rt::FileSystem::readDirectory(folder);
  } catch (const rt::Exception&) {
    // A folder that cannot be read adds nothing, and the walk goes on with its siblings; a game
    // folder without assets/pixie therefore still starts.
    return;
  }
  for (const std::string& name : names) {
    // Path and id grow together on the way down: a file f inside "sounds" is added as
    // "pixie/sounds/f", with its name exactly as listed.
    const std::string path = folder + "/" + name;
    if (rt::FileSystem::isDirectory(path))
      addEngineFiles(library, path, below + name + "/");
    else
      library.addAsset("pixie/" + below + name, path);
  }
}

// The asset layer must already hold the "default" library when this runs, since its reference is
// used directly.
void registerEngineFiles(const std::string& rootPath) {
  // The engine names its own files by ids under "pixie/" (the splash jingle
  // "pixie/sounds/pixie", the volume tray's and the log's "pixie/sounds/beep");
  // the game folder keeps them under assets/pixie/.
  addEngineFiles(*keel::Assets::getLibrary("default"), rootPath + "assets/pixie", "");
}

}  // namespace

void ManifestResources::init(rt::Ref<rt::Record> config) {
  preloadLibraries.clear();
  preloadLibraryNames.clear();
  rootPath.clear();
  bool haveRoot = false;
  if (config && config->has("rootPath")) {
    rootPath = config->get("rootPath").toString();
    // Later paths are joined without a separator, so "/data" has to become "/data/". The empty
    // test comes first because back() needs at least one character.
    if (rootPath.empty() || rootPath.back() != '/') rootPath += '/';
    haveRoot = true;
  }
  if (!haveRoot) rootPath = applicationDirectory();

  for (const FontFile& f : fonts()) {
    // Fonts the game folder lacks fall back to the system's faces.
    const std::string path = rootPath + f.file;
    if (!rt::FileSystem::exists(path) || rt::FileSystem::isDirectory(path)) continue;
    auto font = rt::make<prism::Font>();
    font->fontName = f.family;
    font->__path = path;
    prism::Font::registerFont(font);
  }

  registerEngineFiles(rootPath);
  // Set before the split below, so that a library handed on by name already has its manifest path
  // on record.
  for (const auto& [name, manifest] : libraries()) keel::Assets::libraryPaths[name] = rootPath + manifest;
  // With only "default" held, that one goes on as an object and "videos", "songs" and
  // "week_assets" as names, in this order.
  for (const char* name : {"videos", "songs", "week_assets", "default"}) {
    if (rt::Ref<keel::AssetLibrary> lib = keel::Assets::hasLibrary(name) ? keel::Assets::getLibrary(name) : nullptr)
      preloadLibraries.push_back(lib);
    else
      preloadLibraryNames.push_back(name);
  }
}

}  // namespace game

using game::ManifestResources;

// The null default lets a script call init without a configuration.
RT_STATIC_REFLECT(ManifestResources, "ManifestResources") {
  c.staticField("rootPath", &ManifestResources::rootPath)
      .staticField("preloadLibraries", &ManifestResources::preloadLibraries)
      .staticField("preloadLibraryNames", &ManifestResources::preloadLibraryNames)
      .staticMethod("init", &ManifestResources::init, {rt::Value()});
}

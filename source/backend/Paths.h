// Paths: every file the game reads is named by a relative key ("images/x.png",
// "data/<song>/<file>.json"); Paths turns a key into a location and loads and
// caches what lies there.
//
// Lookup: a file in a mod folder wins over the base assets, so mods replace
// assets file by file. `modFolders` tries the current mod, then each global
// mod in list order, then falls back to the mods root ("mods/<key>", not
// tested). Base locations are plain paths under "assets/" or ids of a named
// asset library ("<library>:assets/<folder>/<file>"). The mod state is read
// at every call, so a change of the current or global mods takes effect at
// the next lookup.
//
// Every location built from a name goes through one gate (`confine`): keys
// and names from week, chart, mod or script data can never make a path that
// leaves the asset and mod roots. A key that is absolute or climbs with ".."
// (either slash counts) loses those parts, with a warning; a mod, library or
// level name that is not one plain folder name is not used at all.
//
// Loading: graphics, sounds and atlases load once per location and are kept
// in `currentTrackedAssets` / `currentTrackedSounds`; every request adds its
// location to `localTrackedAssets`, the assets in use by the current screen.
// A screen calls `clearStoredMemory` as it starts and `clearUnusedMemory`
// once its own assets are loaded, which frees whatever it did not ask for,
// except the locations in `dumpExclusions` (the menu music).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/Array.h"
#include "runtime/ds/Map.h"

namespace prism {
class BitmapData;
class Sound;
}  // namespace prism

namespace pixie {
class PxGraphic;
class PxAtlasFrames;
}  // namespace pixie

namespace game {

class PX_GAME_API Paths {
  RT_STATIC_CLASS(Paths)

 public:
  static constexpr const char* SOUND_EXT = "ogg";
  static constexpr const char* VIDEO_EXT = "mp4";

  // Lower-cased name of the current week library; null until set.
  static std::optional<std::string> currentLevel;

  // ---- Lookup ----
  static std::string getPath(const std::string& file, const std::string& type = "TEXT",
                             std::optional<std::string> library = std::nullopt, bool modsAllowed = false);
  static std::string getLibraryPath(const std::string& file, std::optional<std::string> library = std::nullopt);
  static std::string getLibraryPathForce(const std::string& file, const std::string& library,
                                         std::optional<std::string> level = std::nullopt);
  static std::string getSharedPath(const std::string& file = "");
  static std::string mods(const std::string& key = "");
  static std::string modFolders(const std::string& key);
  static bool fileExists(const std::string& key, const std::string& type, bool ignoreMods = false,
                         std::optional<std::string> library = std::nullopt);
  static std::optional<std::string> getTextFromFile(const std::string& key, bool ignoreMods = false);
  // The mod folders a lookup searches, in order: the current mod's, each
  // global mod's, the mods folder itself ("mods/m/", "mods/g/", "mods/").
  static std::vector<std::string> modSearchFolders();
  // Folders as a list in words: "a/, b/ and c/".
  static std::string folderList(const std::vector<std::string>& folders);
  // What is said of a file not found: "No images/x.png in mods/m/, mods/
  // and assets/shared/": the key looked for and every folder searched.
  static std::string notFoundText(const std::string& key);

  static std::string txt(const std::string& key, std::optional<std::string> library = std::nullopt);
  static std::string xml(const std::string& key, std::optional<std::string> library = std::nullopt);
  static std::string json(const std::string& key, std::optional<std::string> library = std::nullopt);
  static std::string lua(const std::string& key, std::optional<std::string> library = std::nullopt);
  static std::string shaderFragment(const std::string& key, std::optional<std::string> library = std::nullopt);
  static std::string shaderVertex(const std::string& key, std::optional<std::string> library = std::nullopt);
  static std::string video(const std::string& key);
  static std::string font(const std::string& key);
  static std::string modsFont(const std::string& key);
  static std::string modsJson(const std::string& key);
  static std::string modsVideo(const std::string& key);
  static std::string modsImages(const std::string& key);
  static std::string modsXml(const std::string& key);
  static std::string modsTxt(const std::string& key);
  static std::string modsImagesJson(const std::string& key);
  static std::string modsSounds(const std::string& path, const std::string& key);

  static std::string formatToSongPath(const std::string& name);
  static void setCurrentLevel(const std::string& name);

  // ---- The gate of every location ----
  // Whether a relative key stays below the folder it is joined to.
  static bool isConfinedKey(std::string_view key) noexcept;
  // The key itself when confined; otherwise, with a warning, the key without
  // its root, drive, "." and ".." parts (and cut at a NUL), which is.
  static std::string confine(std::string_view key);
  // The place to open for a location: the location itself, or for one in
  // "mods/" its real place as the kernel names it after opening it beneath
  // the mods folder's descriptor, where a link that leads out is refused
  // (like "..", with a warning); nullopt when nothing is there or it is
  // refused. The asset folder is the game's own installation, whose links
  // are trusted.
  static std::optional<std::string> openable(const std::string& location);
  // The whole text of a location: a file in "mods/" read from the
  // descriptor opened beneath the mods folder (no link out), any other as
  // rt::File reads it. Throws rt::Exception as rt::File::getContent does,
  // and for a file in "mods/" of more than `most` bytes (read no further).
  static std::string readLocation(const std::string& location, size_t most = SIZE_MAX);
  // Whether a location holds a file or folder that may be opened.
  static bool present(const std::string& location) { return openable(location).has_value(); }
  // Writes a warning to the trace log the first time it comes up, so that a
  // bad name met at every lookup does not flood the log.
  static void warnOnce(const std::string& message);
  // The most characters of a warning that are kept and told.
  static constexpr size_t kLongestWarning = 512;

  // ---- Loading and caches ----
  // Location to graphic, for every graphic made by cacheBitmap.
  static rt::Ref<rt::StringMap> currentTrackedAssets;
  // Location to sound (base sounds without their library prefix).
  static rt::Ref<rt::StringMap> currentTrackedSounds;
  // Locations asked for since the last clearStoredMemory, repeats included.
  static rt::Ref<rt::Array> localTrackedAssets;
  // Locations the clear operations never free.
  static rt::Ref<rt::Array> dumpExclusions;

  static rt::Ref<pixie::PxGraphic> image(const std::string& key, std::optional<std::string> library = std::nullopt,
                                         bool allowGPU = true);
  static rt::Ref<pixie::PxGraphic> cacheBitmap(const std::string& file, rt::Ref<prism::BitmapData> bitmap = nullptr,
                                               bool allowGPU = true);
  static rt::Ref<prism::Sound> returnSound(std::optional<std::string> path, const std::string& key,
                                           std::optional<std::string> library = std::nullopt);
  static rt::Ref<prism::Sound> sound(const std::string& key, std::optional<std::string> library = std::nullopt);
  static rt::Ref<prism::Sound> music(const std::string& key, std::optional<std::string> library = std::nullopt);
  static rt::Ref<prism::Sound> soundRandom(const std::string& key, int32_t min, int32_t max,
                                           std::optional<std::string> library = std::nullopt);
  static rt::Ref<prism::Sound> inst(const std::string& song);
  static rt::Ref<prism::Sound> voices(const std::string& song, std::optional<std::string> postfix = std::nullopt);
  static rt::Ref<pixie::PxAtlasFrames> getAtlas(const std::string& key, std::optional<std::string> library = std::nullopt,
                                                bool allowGPU = true);
  static rt::Ref<pixie::PxAtlasFrames> getSparrowAtlas(const std::string& key,
                                                       std::optional<std::string> library = std::nullopt,
                                                       bool allowGPU = true);
  static rt::Ref<pixie::PxAtlasFrames> getPackerAtlas(const std::string& key,
                                                      std::optional<std::string> library = std::nullopt,
                                                      bool allowGPU = true);
  static rt::Ref<pixie::PxAtlasFrames> getAsepriteAtlas(const std::string& key,
                                                        std::optional<std::string> library = std::nullopt,
                                                        bool allowGPU = true);
  // What an atlas-animation sprite loads: the sheet image, the sprite-map
  // text and the animation text (null when not found).
  struct AnimateAtlasFiles {
    rt::Value image, spriteMap, animation;
    // A folder's later sprite maps, each (image, sprite-map text), when no
    // sprite map was given: an export split over several sheets.
    std::vector<std::pair<rt::Value, rt::Value>> moreSheets;
  };
  // `source`: a folder under "images/" or an already loaded image; the
  // given files take the place of the folder's.
  static AnimateAtlasFiles animateAtlasFiles(const rt::Value& source, std::optional<std::string> spriteJson = std::nullopt,
                                             std::optional<std::string> animationJson = std::nullopt);
  // Loads them into `sprite`, an atlas-animation sprite; throws rt::Exception for anything else.
  static void loadAnimateAtlas(const rt::Value& sprite, const rt::Value& source,
                               std::optional<std::string> spriteJson = std::nullopt,
                               std::optional<std::string> animationJson = std::nullopt);
  static void excludeAsset(const std::string& key);
  static void clearStoredMemory();
  static void clearUnusedMemory();

  // Preference hook: whether loaded graphics go to the GPU
  // (ClientPrefs.data.cacheOnGPU). Off until the preferences wire it.
  static std::function<bool()> cacheOnGPUPreference;

  // Start-up values of every static (tests, a restart of the game).
  static void reset();
};

}  // namespace game

#include "source/backend/Paths.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <unordered_set>

#include "keel/Image.h"
#include "keel/assets/Assets.h"
#include "pixie/PxG.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/PxGraphicCache.h"
#include "pixie/graphics/frames/PxAtlasFrames.h"
#include "pixie/math/PxRandom.h"
#include "pixie/system/frontEnds/BitmapFrontEnd.h"
#include "prism/display/BitmapData.h"
#include "prism/media/Sound.h"
#include "prism/utils/Assets.h"
#include "pxanimate/PxAnimate.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"
#include "runtime/fs/File.h"
#include "runtime/fs/FileSystem.h"
#include "runtime/fs/Folder.h"
#include "runtime/fs/PathGate.h"
#include "runtime/sys/Heap.h"
#include "runtime/sys/Log.h"
#include "runtime/text/StringTools.h"
#include "runtime/text/Utf8.h"
#include "source/backend/Mods.h"
#include "source/backend/PlayHost.h"
#include "source/backend/ScriptMessages.h"

namespace game {

namespace {

using rt::FileSystem;
using rt::StringTools;

constexpr const char* kMenuMusic = "assets/shared/music/menuTheme.ogg";

bool isSeparator(char c) { return c == '/' || c == '\\'; }

// A mod, library or level name, when it is one plain folder name.
std::optional<std::string> plainName(const std::optional<std::string>& name, const char* what) {
  if (!name) return std::nullopt;
  if (Mods::isPlainFolderName(*name)) return name;
  Paths::warnOnce(std::string("Ignored ") + what + " name that is not a plain folder name: " + *name);
  return std::nullopt;
}

// The mod folders a lookup tries after the current mod, as plain names.
std::vector<std::string> globalFolders() {
  std::vector<std::string> out;
  for (const std::string& g : Mods::globalModNames())
    if (Mods::isPlainFolderName(g)) out.push_back(g);
  return out;
}

std::optional<std::string> currentMod() {
  const std::string& cur = Mods::currentModDirectory;
  if (cur.empty()) return std::nullopt;
  return plainName(cur, "mod");
}

// The id the asset store knows for a location: a library prefix that names
// no registered library reads the rest from the working folder, where the
// libraries' folders lie.
std::string storeId(const std::string& location) {
  size_t colon = location.find(':');
  if (colon == std::string::npos || colon == 0) return location;
  std::string lib = location.substr(0, colon);
  if (lib == "default" || keel::Assets::hasLibrary(lib)) return location;
  return location.substr(colon + 1);
}

bool storeHas(const std::string& location, const std::string& type = {}) {
  return keel::Assets::exists(storeId(location), type);
}

std::string withoutLibrary(const std::string& location) {
  size_t colon = location.find(':');
  return colon == std::string::npos ? location : location.substr(colon + 1);
}

std::unordered_set<std::string> textSet(const rt::Array* list) {
  std::unordered_set<std::string> out;
  if (list)
    for (const rt::Value& v : list->items) out.insert(v.toString());
  return out;
}

void track(const std::string& location) {
  if (!Paths::localTrackedAssets) Paths::localTrackedAssets = rt::make<rt::Array>();
  Paths::localTrackedAssets->push(rt::Value(location));
}

rt::Ref<rt::StringMap>& ensure(rt::Ref<rt::StringMap>& map) {
  if (!map) map = rt::make<rt::StringMap>();
  return map;
}

// The tracked graphic of a location, unless it was destroyed behind our back.
rt::Ref<pixie::PxGraphic> trackedGraphic(const std::string& location) {
  rt::Value key(location);
  rt::Ref<rt::StringMap>& map = ensure(Paths::currentTrackedAssets);
  if (!map->exists(key)) return nullptr;
  rt::Value v = map->get(key);
  pixie::PxGraphic* g = v.objectAs<pixie::PxGraphic>();
  if (g && !g->get_isDestroyed()) return rt::Ref<pixie::PxGraphic>(g);
  map->remove(key);
  return nullptr;
}

// The description of an atlas: the mod file's text, or the base location for
// the parser to read through the asset store.
rt::Value atlasDescription(const std::string& file, const std::optional<std::string>& library) {
  const std::string mod = Paths::modFolders(file);
  if (Paths::present(mod)) {
    return rt::Value(Paths::readLocation(mod));
  }
  return rt::Value(storeId(Paths::getPath(file, "TEXT", library, false)));
}

rt::Value graphicValue(const rt::Ref<pixie::PxGraphic>& g) { return g ? rt::Value(g) : rt::Value(); }

// The frames of an atlas, or none when its description cannot be read: a
// mod's atlas of broken XML or JSON is said, where the parse error ended the
// game on the first screen that showed it.
template <class Read>
rt::Ref<pixie::PxAtlasFrames> readableFrames(const std::string& key, Read read) {
  try {
    return read();
  } catch (const std::exception& e) {
    Paths::warnOnce("The atlas images/" + key + " could not be read: " + e.what());
    return nullptr;
  }
}

// The full collection a clearing ends with: the heap pages that destroyed
// graphics and dropped sounds leave free go back to the system, so a screen
// that follows a large one does not keep its size.
void collectGarbage() { rt::Heap::giveBackFreePages(); }

// What a clearing keeps: the locations asked for since the last stored
// clearing, and the ones never to be let go.
std::unordered_set<std::string> keptLocations() {
  std::unordered_set<std::string> keep = textSet(Paths::localTrackedAssets.get());
  for (const std::string& e : textSet(Paths::dumpExclusions.get())) keep.insert(e);
  return keep;
}

// The tracked sounds `keep` does not name leave the tracking and the asset
// stores; their buffers go with the last sound that still plays them.
void dropSounds(const std::unordered_set<std::string>& keep) {
  rt::StringMap& sounds = *ensure(Paths::currentTrackedSounds);
  for (const rt::Value& key : sounds.keys()) {
    const std::string k = key.toString();
    if (keep.count(k) || sounds.get(key).isNull()) continue;
    keel::Assets::cache().clear(k);
    prism::AssetCache& store = prism::Assets::cache();
    for (auto it = store.sounds.begin(); it != store.sounds.end();)
      it = it->first.starts_with(k) ? store.sounds.erase(it) : std::next(it);
    sounds.remove(key);
  }
}

}  // namespace

std::optional<std::string> Paths::currentLevel;
rt::Ref<rt::StringMap> Paths::currentTrackedAssets = rt::make<rt::StringMap>();
rt::Ref<rt::StringMap> Paths::currentTrackedSounds = rt::make<rt::StringMap>();
rt::Ref<rt::Array> Paths::localTrackedAssets = rt::make<rt::Array>();
rt::Ref<rt::Array> Paths::dumpExclusions = rt::make<rt::Array>(std::vector<rt::Value>{rt::Value(kMenuMusic)});
std::function<bool()> Paths::cacheOnGPUPreference = [] { return false; };

void Paths::reset() {
  currentLevel.reset();
  currentTrackedAssets = rt::make<rt::StringMap>();
  currentTrackedSounds = rt::make<rt::StringMap>();
  localTrackedAssets = rt::make<rt::Array>();
  dumpExclusions = rt::make<rt::Array>(std::vector<rt::Value>{rt::Value(kMenuMusic)});
}

// ---- The gate ----

bool Paths::isConfinedKey(std::string_view key) noexcept {
  if (key.find('\0') != std::string_view::npos) return false;
  if (!key.empty() && isSeparator(key[0])) return false;
  size_t start = 0;
  while (start <= key.size()) {
    size_t end = start;
    while (end < key.size() && !isSeparator(key[end])) ++end;
    if (key.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

std::string Paths::confine(std::string_view key) {
  if (isConfinedKey(key)) return std::string(key);
  std::string_view k = key.substr(0, key.find('\0'));
  warnOnce("Asset path reaching outside the game's folders, cut back: " + std::string(k));
  std::string out;
  size_t start = 0;
  while (start < k.size()) {
    size_t end = start;
    while (end < k.size() && !isSeparator(k[end])) ++end;
    std::string_view part = k.substr(start, end - start);
    if (!part.empty() && part != "." && part != "..") {
      if (!out.empty()) out += '/';
      out += part;
    }
    start = end + 1;
  }
  if (!out.empty() && !k.empty() && isSeparator(k.back())) out += '/';
  return out;
}

namespace {

bool inMods(const std::string& location) { return location == "mods" || location.compare(0, 5, "mods/") == 0; }

// The part of a location below "mods/" ("mods//x" is "mods/x").
std::string_view belowMods(const std::string& location) {
  std::string_view below = location.size() > 5 ? std::string_view(location).substr(5) : std::string_view();
  while (!below.empty() && below.front() == '/') below.remove_prefix(1);
  return below;
}

// A location inside "mods/" opened beneath the mods folder by its
// descriptor, with `flags`: the kernel refuses a link out. -1 when it is
// missing or refused (told once per location).
int openInMods(const std::string& location, int flags) {
  std::string why;
  rt::Folder::Handle mods = rt::Folder::open("mods", false, &why);
  const int fd = mods ? mods->openAt(belowMods(location), flags, 0, &why) : -1;
  const int error = mods ? errno : ENOENT;
  if (fd < 0 && (error == EXDEV || error == ELOOP)) Paths::warnOnce("Refused " + location + ": a link leads out of mods/");
  errno = error;
  return fd;
}

// What an image load tells: in the script's own messages when a script
// asked for the image, else in the trace. A song's screen shows each text
// once: a script that gives one missing skin to each of a thousand notes
// would otherwise fill it with the same line; repeats go to the trace.
void tellAboutImage(const std::string& why) {
  static rt::Weak<PlayHost> toldIn;
  static std::unordered_set<std::string> told;
  if (!rt::PathGate::scriptRunning()) return RT_TRACE(why);
  if (PlayHost* play = PlayHost::running().get(); play != toldIn.get()) {
    toldIn = PlayHost::running();
    told.clear();
  }
  const bool repeat = told.size() < 512 ? !told.insert(why).second : told.count(why) > 0;
  if (repeat) return RT_TRACE(why);
  ScriptMessages::show(why, ScriptMessages::RED);
}

// An image larger than the program keeps, or than the graphics card draws,
// would be missing from every frame without a word.
void tellIfTooLarge(const std::string& file, int32_t width, int32_t height) {
  const int32_t card = pixie::PxG::bitmap ? pixie::PxG::bitmap->get_maxTextureSize() : 0;
  const int32_t most = card > 0 ? std::min(card, prism::BitmapData::kMaxSide) : prism::BitmapData::kMaxSide;
  if (width <= most && height <= most) return;
  tellAboutImage("The image " + file + " is " + std::to_string(width) + " x " + std::to_string(height) +
                 " pixels and is not shown: images of at most " + std::to_string(most) + " pixels a side are drawn");
}

}  // namespace

std::optional<std::string> Paths::openable(const std::string& location) {
  if (location.empty()) return std::nullopt;
  if (!inMods(location)) return FileSystem::exists(location) ? std::optional<std::string>(location) : std::nullopt;
  // Judged by the open itself: the place the kernel opened beneath "mods/".
  const int fd = openInMods(location, O_PATH);
  if (fd < 0) return std::nullopt;
  std::string real = rt::Folder::placeOf(fd);
  ::close(fd);
  if (real.empty()) return std::nullopt;
  return real;
}

std::string Paths::readLocation(const std::string& location, size_t most) {
  if (!inMods(location)) return rt::File::getContent(location);
  std::string why;
  rt::Folder::Handle mods = rt::Folder::open("mods", false, &why);
  // Only a regular file: a FIFO or a device would hold the game.
  const int fd = mods ? mods->openRegular(belowMods(location), 0, &why) : -1;
  if (fd < 0) {
    if (mods && (errno == EXDEV || errno == ELOOP)) warnOnce("Refused " + location + ": a link leads out of mods/");
    FileSystem::fail("Cannot read", location, why);
  }
  std::string text;
  const bool read = rt::File::readFrom(fd, text, most);
  ::close(fd);
  if (!read) FileSystem::fail("Cannot read", location, "read error");
  if (text.size() > most)
    FileSystem::fail("Cannot read", location, rt::File::largerThan(most));
  return text;
}

void Paths::warnOnce(const std::string& message) {
  static std::unordered_set<std::string> told;
  if (told.size() >= 1024) return;
  // A warning names what a mod's data or script gave, which may be a text of
  // megabytes: each is kept to be told once, so only its start is kept (a
  // script's thousand long names held gigabytes here).
  std::string shown(rt::utf8::sub(message, 0, kLongestWarning));
  if (shown.size() < message.size()) shown += "...";
  if (!told.insert(shown).second) return;
  RT_TRACE(shown);
}

// ---- Lookup ----

std::string Paths::modFolders(const std::string& key) {
  std::string k = confine(key);
  if (std::optional<std::string> cur = currentMod()) {
    std::string p = "mods/" + *cur + "/" + k;
    if (present(p)) return p;
  }
  for (const std::string& g : globalFolders()) {
    std::string p = "mods/" + g + "/" + k;
    if (present(p)) return p;
  }
  // A root file that leads out through a link is no location at all.
  std::string root = "mods/" + k;
  if (FileSystem::exists(root) && !present(root)) return std::string();
  return root;
}

std::string Paths::getPath(const std::string& file, const std::string& type, std::optional<std::string> library,
                           bool modsAllowed) {
  std::string f = confine(file);
  std::optional<std::string> lib = plainName(library, "library");
  if (modsAllowed) {
    std::string p = modFolders(lib ? *lib + "/" + f : f);
    if (present(p)) return p;
  }
  if (lib) return getLibraryPath(f, lib);
  if (std::optional<std::string> level = plainName(currentLevel, "level"); level && *level != "shared") {
    std::string week = "week_assets:assets/" + *level + "/" + f;
    if (storeHas(week, type)) return week;
  }
  return "assets/shared/" + f;
}

std::string Paths::getLibraryPath(const std::string& file, std::optional<std::string> library) {
  std::string lib = plainName(library, "library").value_or("shared");
  std::string f = confine(file);
  if (lib == "shared") return "assets/shared/" + f;
  return lib + ":assets/" + lib + "/" + f;
}

std::string Paths::getLibraryPathForce(const std::string& file, const std::string& library,
                                       std::optional<std::string> level) {
  std::string lib = plainName(library, "library").value_or("shared");
  std::string folder = level ? plainName(level, "level").value_or(lib) : lib;
  return lib + ":assets/" + folder + "/" + confine(file);
}

std::string Paths::getSharedPath(const std::string& file) { return "assets/shared/" + confine(file); }

std::string Paths::mods(const std::string& key) { return "mods/" + confine(key); }

bool Paths::fileExists(const std::string& key, const std::string& type, bool ignoreMods,
                       std::optional<std::string> library) {
  std::string k = confine(key);
  if (!ignoreMods) {
    for (const std::string& g : globalFolders())
      if (present("mods/" + g + "/" + k)) return true;
    // The current mod's place is tried even with no current mod.
    const std::string& cur = Mods::currentModDirectory;
    if ((cur.empty() || Mods::isPlainFolderName(cur)) && present("mods/" + cur + "/" + k)) return true;
    if (present("mods/" + k)) return true;
  }
  return storeHas(getPath(k, type, library, false));
}

std::optional<std::string> Paths::getTextFromFile(const std::string& key, bool ignoreMods) {
  std::string k = confine(key);
  // A file there that cannot be read (a FIFO, a device) is said and gives no text.
  auto read = [](const std::string& path) -> std::optional<std::string> {
    try {
      return readLocation(path);
    } catch (const rt::Exception& e) {
      RT_TRACE(e.message());
      return std::nullopt;
    }
  };
  if (!ignoreMods) {
    if (std::string mod = modFolders(k); present(mod)) return read(mod);
  }
  std::string shared = "assets/shared/" + k;
  if (FileSystem::exists(shared)) return read(shared);
  std::string location = getPath(k, "TEXT");
  if (storeHas(location, "TEXT")) return keel::Assets::getText(storeId(location));
  return std::nullopt;
}

std::string Paths::txt(const std::string& key, std::optional<std::string> library) {
  return getPath("data/" + key + ".txt", "TEXT", std::move(library));
}
std::string Paths::xml(const std::string& key, std::optional<std::string> library) {
  return getPath("data/" + key + ".xml", "TEXT", std::move(library));
}
std::string Paths::json(const std::string& key, std::optional<std::string> library) {
  return getPath("data/" + key + ".json", "TEXT", std::move(library));
}
std::string Paths::lua(const std::string& key, std::optional<std::string> library) {
  return getPath(key + ".lua", "TEXT", std::move(library));
}
std::string Paths::shaderFragment(const std::string& key, std::optional<std::string> library) {
  return getPath("shaders/" + key + ".frag", "TEXT", std::move(library));
}
std::string Paths::shaderVertex(const std::string& key, std::optional<std::string> library) {
  return getPath("shaders/" + key + ".vert", "TEXT", std::move(library));
}

std::string Paths::video(const std::string& key) {
  std::string mod = modsVideo(key);
  if (present(mod)) return mod;
  return "assets/videos/" + confine(key) + "." + VIDEO_EXT;
}

std::string Paths::font(const std::string& key) {
  std::string mod = modsFont(key);
  if (present(mod)) return mod;
  return "assets/fonts/" + confine(key);
}

std::string Paths::modsFont(const std::string& key) { return modFolders("fonts/" + key); }
std::string Paths::modsJson(const std::string& key) { return modFolders("data/" + key + ".json"); }
std::string Paths::modsVideo(const std::string& key) { return modFolders("videos/" + key + "." + VIDEO_EXT); }
std::string Paths::modsImages(const std::string& key) { return modFolders("images/" + key + ".png"); }
std::string Paths::modsXml(const std::string& key) { return modFolders("images/" + key + ".xml"); }
std::string Paths::modsTxt(const std::string& key) { return modFolders("images/" + key + ".txt"); }
std::string Paths::modsImagesJson(const std::string& key) { return modFolders("images/" + key + ".json"); }
std::string Paths::modsSounds(const std::string& path, const std::string& key) {
  return modFolders(path + "/" + key + "." + SOUND_EXT);
}

std::string Paths::formatToSongPath(const std::string& name) {
  std::string s = StringTools::replace(name, " ", "-");
  // Only the first character of each class counts.
  size_t dash = s.find_first_of("~&\\;:<>#");
  if (dash != std::string::npos) s[dash] = '-';
  size_t gone = s.find_first_of(".,'\"%?!");
  if (gone != std::string::npos) s.erase(gone, 1);
  return StringTools::toLowerCase(s);
}

void Paths::setCurrentLevel(const std::string& name) { currentLevel = StringTools::toLowerCase(name); }

// ---- Loading and caches ----

std::vector<std::string> Paths::modSearchFolders() {
  std::vector<std::string> out;
  const std::optional<std::string> cur = currentMod();
  if (cur) out.push_back("mods/" + *cur + "/");
  for (const std::string& g : globalFolders())
    if (!cur || g != *cur) out.push_back("mods/" + g + "/");
  out.push_back("mods/");
  return out;
}

std::string Paths::folderList(const std::vector<std::string>& folders) {
  std::string out;
  for (size_t i = 0; i < folders.size(); ++i)
    out += (i == 0 ? "" : i + 1 == folders.size() ? " and " : ", ") + folders[i];
  return out;
}

std::string Paths::notFoundText(const std::string& key) {
  std::vector<std::string> folders = modSearchFolders();
  if (std::optional<std::string> level = plainName(currentLevel, "level"); level && *level != "shared")
    folders.push_back("assets/" + *level + "/");
  folders.push_back("assets/shared/");
  return "No " + confine(key) + " in " + folderList(folders);
}

rt::Ref<pixie::PxGraphic> Paths::image(const std::string& key, std::optional<std::string> library, bool allowGPU) {
  std::string file = modFolders("images/" + key + ".png");
  if (rt::Ref<pixie::PxGraphic> g = trackedGraphic(file)) {
    track(file);
    return g;
  }
  rt::Ref<prism::BitmapData> bitmap;
  bool found = true;
  if (std::optional<std::string> real = openable(file)) {
    rt::Ref<keel::Image> decoded = keel::Image::fromFile(*real);
    if (decoded) tellIfTooLarge(file, decoded->width, decoded->height);
    bitmap = prism::BitmapData::fromImage(std::move(decoded));
  } else {
    file = getPath("images/" + key + ".png", "IMAGE", library, false);
    if (rt::Ref<pixie::PxGraphic> g = trackedGraphic(file)) {
      track(file);
      return g;
    }
    found = storeHas(file, "IMAGE");
    if (found) bitmap = prism::Assets::getBitmapData(storeId(file), true);
  }
  if (bitmap)
    if (rt::Ref<pixie::PxGraphic> g = cacheBitmap(file, bitmap, allowGPU)) return g;
  // Which image and where it was looked for.
  tellAboutImage(found ? "The image " + file + " could not be read" : notFoundText("images/" + key + ".png"));
  return nullptr;
}

rt::Ref<pixie::PxGraphic> Paths::cacheBitmap(const std::string& file, rt::Ref<prism::BitmapData> bitmap,
                                             bool allowGPU) {
  std::string f = confine(file);
  if (!bitmap) {
    if (std::optional<std::string> real = openable(f)) bitmap = prism::BitmapData::fromFile(*real);
    else if (storeHas(f, "IMAGE")) bitmap = prism::Assets::getBitmapData(storeId(f), true);
    if (!bitmap) return nullptr;
  }
  track(f);
  // On the GPU the image is held once: the texture is made when the image is
  // first drawn and the CPU pixels let go then, so an image nothing draws
  // takes no texture (a caller that reads the pixels passes allowGPU false).
  if (allowGPU && cacheOnGPUPreference && cacheOnGPUPreference()) bitmap->releaseCpuPixels();
  // A graphic of this key destroyed elsewhere would be handed back by the cache.
  if (rt::Ref<pixie::PxGraphic> old = pixie::PxGraphicCache::get(f); old && old->get_isDestroyed())
    pixie::PxGraphicCache::removeKey(f);
  rt::Ref<pixie::PxGraphic> g = pixie::PxGraphic::fromBitmapData(bitmap, false, f);
  if (!g) return nullptr;
  g->persist = true;
  g->set_destroyOnNoUse(false);
  ensure(currentTrackedAssets)->set(rt::Value(f), rt::Value(g));
  return g;
}

rt::Ref<prism::Sound> Paths::returnSound(std::optional<std::string> path, const std::string& key,
                                         std::optional<std::string> library) {
  rt::StringMap& sounds = *ensure(currentTrackedSounds);
  std::string folder = path ? *path + "/" : std::string();
  std::string file = modFolders((library ? *library + "/" : std::string()) + folder + key + "." + SOUND_EXT);
  if (std::optional<std::string> real = openable(file)) {
    rt::Value k(file);
    if (!sounds.exists(k)) sounds.set(k, rt::Value(prism::Sound::fromFile(*real)));
    track(file);
    return rt::Ref<prism::Sound>(sounds.get(k).objectAs<prism::Sound>());
  }
  std::string location = getPath(folder + key + "." + SOUND_EXT, "SOUND", library, false);
  rt::Value cacheKey(withoutLibrary(location));
  if (!sounds.exists(cacheKey)) {
    std::string id = (path && *path == "songs" ? "songs:" : "") + location;
    if (storeHas(id, "SOUND")) sounds.set(cacheKey, rt::Value(prism::Assets::getSound(storeId(id), true)));
  }
  track(cacheKey.asString());
  return rt::Ref<prism::Sound>(sounds.get(cacheKey).objectAs<prism::Sound>());
}

rt::Ref<prism::Sound> Paths::sound(const std::string& key, std::optional<std::string> library) {
  return returnSound("sounds", key, std::move(library));
}

rt::Ref<prism::Sound> Paths::music(const std::string& key, std::optional<std::string> library) {
  return returnSound("music", key, std::move(library));
}

rt::Ref<prism::Sound> Paths::soundRandom(const std::string& key, int32_t min, int32_t max,
                                         std::optional<std::string> library) {
  if (!pixie::PxG::random) pixie::PxG::random = rt::make<pixie::PxRandom>();
  return sound(key + std::to_string(pixie::PxG::random->int_(min, max)), std::move(library));
}

rt::Ref<prism::Sound> Paths::inst(const std::string& song) {
  return returnSound(std::nullopt, formatToSongPath(song) + "/Inst", "songs");
}

rt::Ref<prism::Sound> Paths::voices(const std::string& song, std::optional<std::string> postfix) {
  std::string key = formatToSongPath(song) + "/Voices";
  if (postfix) key += "-" + *postfix;
  return returnSound(std::nullopt, key, "songs");
}

rt::Ref<pixie::PxAtlasFrames> Paths::getSparrowAtlas(const std::string& key, std::optional<std::string> library,
                                                     bool allowGPU) {
  rt::Ref<pixie::PxGraphic> g = image(key, library, allowGPU);
  return readableFrames(key, [&] {
    return pixie::PxAtlasFrames::fromSparrow(graphicValue(g), atlasDescription("images/" + key + ".xml", library));
  });
}

rt::Ref<pixie::PxAtlasFrames> Paths::getPackerAtlas(const std::string& key, std::optional<std::string> library,
                                                    bool allowGPU) {
  rt::Ref<pixie::PxGraphic> g = image(key, library, allowGPU);
  return readableFrames(key, [&] {
    return pixie::PxAtlasFrames::fromSpriteSheetPacker(graphicValue(g),
                                                       atlasDescription("images/" + key + ".txt", library));
  });
}

rt::Ref<pixie::PxAtlasFrames> Paths::getAsepriteAtlas(const std::string& key, std::optional<std::string> library,
                                                      bool allowGPU) {
  rt::Ref<pixie::PxGraphic> g = image(key, library, allowGPU);
  return readableFrames(key, [&] {
    return pixie::PxAtlasFrames::fromTexturePackerJson(graphicValue(g),
                                                       atlasDescription("images/" + key + ".json", library));
  });
}

rt::Ref<pixie::PxAtlasFrames> Paths::getAtlas(const std::string& key, std::optional<std::string> library,
                                              bool allowGPU) {
  rt::Value g = graphicValue(image(key, library, allowGPU));
  return readableFrames(key, [&]() -> rt::Ref<pixie::PxAtlasFrames> {
    std::string xmlFile = getPath("images/" + key + ".xml", "TEXT", library, true);
    if (storeHas(xmlFile)) return pixie::PxAtlasFrames::fromSparrow(g, rt::Value(storeId(xmlFile)));
    if (present(xmlFile)) return pixie::PxAtlasFrames::fromSparrow(g, rt::Value(readLocation(xmlFile)));
    std::string jsonFile = getPath("images/" + key + ".json", "TEXT", library, true);
    if (storeHas(jsonFile)) return pixie::PxAtlasFrames::fromTexturePackerJson(g, rt::Value(storeId(jsonFile)));
    if (present(jsonFile)) return pixie::PxAtlasFrames::fromTexturePackerJson(g, rt::Value(readLocation(jsonFile)));
    return getPackerAtlas(key, library);
  });
}

Paths::AnimateAtlasFiles Paths::animateAtlasFiles(const rt::Value& source, std::optional<std::string> spriteJson,
                                                  std::optional<std::string> animationJson) {
  AnimateAtlasFiles files;
  rt::Value spriteMap, animation;
  auto text = [](const std::string& file) {
    const std::string location = confine(file);
    return present(location) ? rt::Value(readLocation(location)) : rt::Value();
  };
  if (spriteJson) spriteMap = text(*spriteJson);
  if (animationJson) animation = text(*animationJson);
  rt::Value image = source;
  if (source.isString()) {
    const std::string& p = source.asString();
    bool found = false;
    for (int i = 0; i < 10; ++i) {
      std::string sheet = p + "/spritemap" + (i == 0 ? std::string() : std::to_string(i));
      if (!spriteJson) {
        // The first sprite map is the one loaded; the ones after it add
        // the rest of an export's sheets.
        std::optional<std::string> text = getTextFromFile("images/" + sheet + ".json");
        if (!text) continue;
        if (found) {
          files.moreSheets.emplace_back(graphicValue(Paths::image(sheet)), rt::Value(*text));
          continue;
        }
        spriteMap = rt::Value(*text);
        image = graphicValue(Paths::image(sheet));
        found = true;
      } else if (fileExists("images/" + sheet + ".png", "IMAGE")) {
        image = graphicValue(Paths::image(sheet));
        found = true;
        break;
      }
    }
    if (!found) image = graphicValue(Paths::image(p));
    if (!animationJson)
      if (std::optional<std::string> text = getTextFromFile("images/" + p + "/Animation.json")) animation = rt::Value(*text);
  }
  files.image = image;
  files.spriteMap = spriteMap;
  files.animation = animation;
  return files;
}

void Paths::loadAnimateAtlas(const rt::Value& sprite, const rt::Value& source, std::optional<std::string> spriteJson,
                             std::optional<std::string> animationJson) {
  auto* atlas = sprite.objectAs<pxanimate::PxAnimate>();
  if (!atlas) throw rt::Exception("loadAnimateAtlas: " + sprite.toString() + " is no atlas-animation sprite");
  const AnimateAtlasFiles files = animateAtlasFiles(source, std::move(spriteJson), std::move(animationJson));
  const rt::Ref<pixie::PxFramesCollection> before = atlas->frames;
  atlas->loadAtlasGated(files.image, files.spriteMap, files.animation);
  // The later sheets join a load that took place (new frames), never an earlier one.
  if (atlas->frames && atlas->frames != before)
    for (const auto& [sheetImage, sheetMap] : files.moreSheets) atlas->addSpriteMap(sheetImage, sheetMap);
}

void Paths::excludeAsset(const std::string& key) {
  if (!dumpExclusions) dumpExclusions = rt::make<rt::Array>();
  if (!dumpExclusions->contains(rt::Value(key))) dumpExclusions->push(rt::Value(key));
}

void Paths::clearUnusedMemory() {
  rt::StringMap& tracked = *ensure(currentTrackedAssets);
  const std::unordered_set<std::string> keep = keptLocations();
  for (const rt::Value& key : tracked.keys()) {
    const std::string k = key.toString();
    if (keep.count(k)) continue;
    rt::Ref<pixie::PxGraphic> g(tracked.get(key).objectAs<pixie::PxGraphic>());
    if (!g) continue;
    pixie::PxGraphicCache::removeKey(k);
    prism::Assets::cache().removeBitmapData(k);
    tracked.remove(key);
    g->persist = false;
    g->set_destroyOnNoUse(true);
    g->destroy();
  }
  // The sounds too: a screen that has loaded what it needs holds no other
  // screen's, so a song's audio does not stay on into the next song.
  dropSounds(keep);
  collectGarbage();
}

void Paths::clearStoredMemory() {
  rt::StringMap& tracked = *ensure(currentTrackedAssets);
  // Every cached graphic this class did not make goes, whatever its flags.
  std::vector<std::pair<std::string, rt::Ref<pixie::PxGraphic>>> cached(pixie::PxGraphicCache::map().begin(),
                                                                        pixie::PxGraphicCache::map().end());
  for (auto& [key, g] : cached) {
    if (!g || tracked.exists(rt::Value(key))) continue;
    prism::Assets::cache().removeBitmapData(key);
    pixie::PxGraphicCache::removeKey(key);
    g->destroy();
  }
  dropSounds(keptLocations());
  localTrackedAssets = rt::make<rt::Array>();
  prism::Assets::cache().clear("songs");
}

}  // namespace game

using game::Paths;

RT_STATIC_REFLECT(Paths, "backend.Paths") {
  using V = rt::Value;
  c.staticField("currentLevel", &Paths::currentLevel)
      .staticField("dumpExclusions", &Paths::dumpExclusions)
      .staticField("localTrackedAssets", &Paths::localTrackedAssets)
      .staticField("currentTrackedAssets", &Paths::currentTrackedAssets)
      .staticField("currentTrackedSounds", &Paths::currentTrackedSounds)
      .staticMethod("getPath", &Paths::getPath, {V("TEXT"), V(), V(false)})
      .staticMethod("getLibraryPath", &Paths::getLibraryPath, {V("shared")})
      .staticMethod("getLibraryPathForce", &Paths::getLibraryPathForce, {V()})
      .staticMethod("getSharedPath", &Paths::getSharedPath, {V("")})
      .staticMethod("mods", &Paths::mods, {V("")})
      .staticMethod("modFolders", &Paths::modFolders)
      // Asked by a script, a place it may not read is no more there than for
      // its own file functions.
      .staticMethod("present",
                    [](const std::string& location) {
                      return (!rt::PathGate::scriptRunning() || rt::PathGate::allows(location)) &&
                             Paths::present(location);
                    })
      .staticMethod("fileExists", &Paths::fileExists, {V(false), V()})
      .staticMethod("getTextFromFile", &Paths::getTextFromFile, {V(false)})
      .staticMethod("modSearchFolders", &Paths::modSearchFolders)
      .staticMethod("folderList", &Paths::folderList)
      .staticMethod("notFoundText", &Paths::notFoundText)
      .staticMethod("txt", &Paths::txt, {V()})
      .staticMethod("xml", &Paths::xml, {V()})
      .staticMethod("json", &Paths::json, {V()})
      .staticMethod("lua", &Paths::lua, {V()})
      .staticMethod("shaderFragment", &Paths::shaderFragment, {V()})
      .staticMethod("shaderVertex", &Paths::shaderVertex, {V()})
      .staticMethod("video", &Paths::video)
      .staticMethod("font", &Paths::font)
      .staticMethod("modsFont", &Paths::modsFont)
      .staticMethod("modsJson", &Paths::modsJson)
      .staticMethod("modsVideo", &Paths::modsVideo)
      .staticMethod("modsImages", &Paths::modsImages)
      .staticMethod("modsXml", &Paths::modsXml)
      .staticMethod("modsTxt", &Paths::modsTxt)
      .staticMethod("modsImagesJson", &Paths::modsImagesJson)
      .staticMethod("modsSounds", &Paths::modsSounds)
      .staticMethod("formatToSongPath", &Paths::formatToSongPath)
      .staticMethod("setCurrentLevel", &Paths::setCurrentLevel)
      .staticMethod("image", &Paths::image, {V(), V(true)})
      .staticMethod("cacheBitmap", &Paths::cacheBitmap, {V(), V(true)})
      .staticMethod("returnSound", &Paths::returnSound, {V()})
      .staticMethod("sound", &Paths::sound, {V()})
      .staticMethod("music", &Paths::music, {V()})
      .staticMethod("soundRandom", &Paths::soundRandom, {V()})
      .staticMethod("inst", &Paths::inst)
      .staticMethod("voices", &Paths::voices, {V()})
      .staticMethod("getAtlas", &Paths::getAtlas, {V(), V(true)})
      .staticMethod("getSparrowAtlas", &Paths::getSparrowAtlas, {V(), V(true)})
      .staticMethod("getPackerAtlas", &Paths::getPackerAtlas, {V(), V(true)})
      .staticMethod("getAsepriteAtlas", &Paths::getAsepriteAtlas, {V(), V(true)})
      .staticMethod("loadAnimateAtlas", &Paths::loadAnimateAtlas, {V(), V()})
      .staticMethod("excludeAsset", &Paths::excludeAsset)
      .staticMethod("clearStoredMemory", &Paths::clearStoredMemory)
      .staticMethod("clearUnusedMemory", &Paths::clearUnusedMemory);
}

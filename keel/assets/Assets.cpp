/*
 * Maps asset ids to libraries and forwards each request to the one that resolve() picks. One
 * process-wide State holds the libraries, the default folder and the cache; the default library is
 * created over that folder when first needed. Decoded audio and images are looked up in the cache
 * before a library is asked, and stored there under the full id. loadLibrary() runs manifest read,
 * library load and registration as a chain of futures. Nothing here takes a lock, so calls belong
 * on the main thread.
 */
#include "keel/assets/Assets.h"

#include <memory>

#include "runtime/Array.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Record.h"
#include "runtime/fs/Path.h"
#include "runtime/fs/PathGate.h"

namespace keel {

namespace {

// For each name in libraries, changeIds holds the id of the subscription that forwards that
// library's changes to onChange; the two maps gain and lose names together.
struct State {
  std::map<std::string, rt::Ref<AssetLibrary>> libraries;
  std::map<std::string, uint32_t> changeIds;
  std::string root = ".";
  rt::Ref<AssetCache> cache = rt::make<AssetCache>();
  Signal<> onChange;
};

State& state() {
  static State* s = new State;  // lives to the end of the process
  return *s;
}

// Registering announces a change, so a mere lookup can run onChange handlers the first time. They
// may ask for the default library again, because it is in the map before the dispatch.
rt::Ref<AssetLibrary> defaultLibrary() {
  State& s = state();
  auto it = s.libraries.find("default");
  if (it != s.libraries.end()) return it->second;
  auto lib = AssetLibrary::fromDirectory(s.root, "");
  lib->name = "default";
  lib->loaded = true;
  Assets::registerLibrary("default", lib);
  return lib;
}

// Whether an id is a file path (not a listed name such as a font's) that
// the file check refuses while a script runs.
bool namesAFile(const std::string& id) {
  return rt::PathGate::scriptRunning() && id.find_first_of("/\\") != std::string::npos && !rt::PathGate::allows(id);
}

}  // namespace

rt::Ref<AudioBuffer> AssetCache::getAudioBuffer(const std::string& id) const {
  auto it = audio.find(id);
  return it == audio.end() ? nullptr : it->second;
}
// Null removes the entry, so that hasAudioBuffer() does not report an id for which
// getAudioBuffer() returns null.
void AssetCache::setAudioBuffer(const std::string& id, rt::Ref<AudioBuffer> b) {
  if (b) audio[id] = std::move(b);
  else audio.erase(id);
}
rt::Ref<Image> AssetCache::getImage(const std::string& id) const {
  auto it = images.find(id);
  return it == images.end() ? nullptr : it->second;
}
void AssetCache::setImage(const std::string& id, rt::Ref<Image> i) {
  if (i) images[id] = std::move(i);
  else images.erase(id);
}
void AssetCache::clear(const std::string& prefix) {
  // Only the first prefix.size() characters of the id are compared: "songs:" drops "songs:a.ogg"
  // and keeps "songs2:a.ogg".
  std::erase_if(audio, [&](auto& kv) { return kv.first.compare(0, prefix.size(), prefix) == 0; });
  std::erase_if(images, [&](auto& kv) { return kv.first.compare(0, prefix.size(), prefix) == 0; });
}
std::string AssetCache::breakCache(const std::string& path) const {
  return enabled || version.empty() ? path : path + "?" + version;
}

AssetCache& Assets::cache() { return *state().cache; }
std::map<std::string, std::string> Assets::libraryPaths;
Signal<>& Assets::onChange() { return state().onChange; }

bool Assets::hasLibrary(const std::string& name) {
  // True even before the default library exists, since getLibrary() creates it on request.
  if (name == "default") return true;
  return state().libraries.count(name) > 0;
}

rt::Ref<AssetLibrary> Assets::getLibrary(const std::string& name) {
  if (name.empty() || name == "default") return defaultLibrary();
  auto& libs = state().libraries;
  auto it = libs.find(name);
  return it == libs.end() ? nullptr : it->second;
}

void Assets::registerLibrary(const std::string& name, rt::Ref<AssetLibrary> library) {
  State& s = state();
  if (auto it = s.libraries.find(name); it != s.libraries.end()) {
    // The old library may live on through other references, and without this its changes would
    // still be announced here.
    it->second->onChange.remove(s.changeIds[name]);
    s.libraries.erase(it);
    s.changeIds.erase(name);
  }
  if (library) {
    if (library->name.empty()) library->name = name;
    s.changeIds[name] = library->onChange.add([] { state().onChange.dispatch(); });
    s.libraries[name] = std::move(library);
  }
  // Dispatched last, so handlers see the new set of libraries.
  s.onChange.dispatch();
}

void Assets::unloadLibrary(const std::string& name) {
  cache().clear(name + ":");
  registerLibrary(name, nullptr);
}

rt::Ref<Future> Assets::loadLibrary(const std::string& name) {
  if (rt::Ref<AssetLibrary> lib = name == "default" ? defaultLibrary() : getLibrary(name))
    return Future::withValue(rt::Value(lib));
  auto it = libraryPaths.find(name);
  if (it == libraryPaths.end())
    return Future::withError(rt::Value("There is no asset library with an ID of \"" + name + "\""));
  std::string path = it->second;
  std::string root;
  // A bundle is a folder that holds its manifest and is also the root: "packs/a.bundle" names
  // "packs/a.bundle/library.json", while "packs/a.json" has the folder "packs" as its root.
  if (path.size() > 7 && path.compare(path.size() - 7, 7, ".bundle") == 0) {
    root = path;
    path += "/library.json";
  } else {
    root = rt::Path::directory(path);
  }
  auto promise = rt::make<Promise>();
  AssetManifest::loadFromFile(cache().breakCache(path), root)
      ->onComplete(rt::fn([promise, name](rt::Args a) -> rt::Value {
        auto* m = a.empty() ? nullptr : a[0].objectAs<AssetManifest>();
        rt::Ref<AssetLibrary> lib = AssetLibrary::fromManifest(m);
        if (!lib) {
          promise->error(rt::Value("Cannot open library \"" + name + "\""));
          return {};
        }
        if (lib->name.empty()) lib->name = name;
        rt::Ref<Future> loading = lib->load();
        // Registration comes before the promise completes, so a handler of the returned future can
        // use ids with this library's prefix at once. A failed load registers nothing.
        loading->onComplete(rt::fn([promise, name, lib](rt::Args) -> rt::Value {
          registerLibrary(name, lib);
          promise->complete(rt::Value(lib));
          return {};
        }));
        loading->onError(rt::fn([promise](rt::Args e) -> rt::Value {
          promise->error(e.empty() ? rt::Value() : e[0]);
          return {};
        }));
        return {};
      }))
      ->onError(rt::fn([promise, name](rt::Args e) -> rt::Value {
        // Only a text that starts with "cannot parse", as AssetManifest::loadFromFile() writes it,
        // counts as a bad manifest; other errors are reported as an unknown library.
        bool unreadable = e.empty() || !e[0].isString() || e[0].asString().rfind("cannot parse", 0) != 0;
        promise->error(rt::Value(unreadable ? "There is no asset library with an ID of \"" + name + "\""
                                            : "Cannot parse asset manifest for library \"" + name + "\""));
        return {};
      }));
  return promise->future;
}

// Splits at the first colon only if the part before it is "default" or a registered name. With
// "songs" registered, "songs:x/a.ogg" gives that library and "x/a.ogg"; with no library "C", the
// default library gets "C:/a.png" whole. Callers use the result without a null test, which relies
// on registerLibrary() storing no null library.
rt::Ref<AssetLibrary> Assets::resolve(const std::string& id, std::string& inner) {
  size_t colon = id.find(':');
  if (colon != std::string::npos && colon > 0) {
    std::string lib = id.substr(0, colon);
    if (lib != "default" && state().libraries.count(lib)) {
      inner = id.substr(colon + 1);
      return state().libraries[lib];
    }
    if (lib == "default") {
      inner = id.substr(colon + 1);
      if (namesAFile(inner)) inner.clear();
      return defaultLibrary();
    }
  }
  inner = id;
  // A file named by its path while a script runs meets the file check (a
  // library's ids are the game's own installation): a refused one is no asset.
  if (namesAFile(id)) inner.clear();
  return defaultLibrary();
}

bool Assets::exists(const std::string& id, const std::string& type) {
  std::string inner;
  rt::Ref<AssetLibrary> lib = resolve(id, inner);
  return lib->exists(inner, type);
}

std::string Assets::getPath(const std::string& id) {
  std::string inner;
  return resolve(id, inner)->getPath(inner);
}

std::string Assets::getType(const std::string& id) {
  std::string inner;
  return resolve(id, inner)->getType(inner);
}

rt::Ref<rt::Bytes> Assets::getBytes(const std::string& id) {
  std::string inner;
  return resolve(id, inner)->getBytes(inner);
}

std::optional<std::string> Assets::getText(const std::string& id) {
  std::string inner;
  return resolve(id, inner)->getText(inner);
}

// The cache key is the full id, so equal inner ids of two libraries stay apart and unloadLibrary()
// can find them by prefix. A failed decode is not stored, so the next call tries again.
rt::Ref<AudioBuffer> Assets::getAudioBuffer(const std::string& id, bool useCache) {
  AssetCache& c = cache();
  if (useCache && c.enabled)
    if (auto b = c.getAudioBuffer(id)) return b;
  std::string inner;
  auto b = resolve(id, inner)->getAudioBuffer(inner);
  if (b && useCache && c.enabled) c.setAudioBuffer(id, b);
  return b;
}

rt::Ref<Image> Assets::getImage(const std::string& id, bool useCache) {
  AssetCache& c = cache();
  if (useCache && c.enabled)
    if (auto i = c.getImage(id)) return i;
  std::string inner;
  auto i = resolve(id, inner)->getImage(inner);
  if (i && useCache && c.enabled) c.setImage(id, i);
  return i;
}

std::vector<std::string> Assets::list(const std::string& type) {
  // Asked for before the loop, because creating the default library adds to the map that the loop
  // walks.
  std::vector<std::string> out = defaultLibrary()->list(type);
  for (auto& [name, lib] : state().libraries) {
    if (name == "default") continue;
    // With the prefix, the id can be passed straight back to resolve(); ids of the default library
    // come first and bare.
    for (auto& id : lib->list(type)) out.push_back(name + ":" + id);
  }
  return out;
}

rt::Ref<Future> Assets::loadAudioBuffer(const std::string& id, bool useCache) {
  if (useCache && cache().enabled)
    if (auto b = cache().getAudioBuffer(id)) return Future::withValue(rt::Value(b));
  std::string inner;
  rt::Ref<Future> f = resolve(id, inner)->loadAudioBuffer(inner);
  // Added before the future is returned, so the cache is filled before the caller's own handlers
  // run; a future calls its handlers in the order they were added.
  if (useCache)
    f->onComplete(rt::fn([id](rt::Args a) -> rt::Value {
      if (!a.empty())
        if (auto* b = a[0].objectAs<AudioBuffer>()) {
          // Caching may have been switched off while the decode ran, so it is tested again.
          if (cache().enabled) cache().setAudioBuffer(id, rt::Ref<AudioBuffer>(b));
        }
      return {};
    }));
  return f;
}

rt::Ref<Future> Assets::loadText(const std::string& id) {
  std::string inner;
  return resolve(id, inner)->loadText(inner);
}

void Assets::setRootDirectory(const std::string& folder) {
  State& s = state();
  // Set before the old library is dropped: that announces a change, and a handler that asks for
  // the default library then must get one over the new folder.
  s.root = folder.empty() ? "." : folder;
  registerLibrary("default", nullptr);
}

// Unsubscribes directly and announces nothing, unlike registerLibrary(). Listeners on
// Assets::onChange() and the cache's enabled and version settings are kept.
void Assets::reset() {
  State& s = state();
  for (auto& [name, lib] : s.libraries) lib->onChange.remove(s.changeIds[name]);
  s.libraries.clear();
  s.changeIds.clear();
  s.cache->clear();
  libraryPaths.clear();
  s.root = ".";
}

}  // namespace keel

using keel::AssetCache;
using keel::Assets;

RT_REFLECT(AssetCache, "keel.utils.AssetCache") {
  c.field("enabled", &AssetCache::enabled)
      .field("version", &AssetCache::version)
      .method("hasAudioBuffer", &AssetCache::hasAudioBuffer)
      .method("getAudioBuffer", &AssetCache::getAudioBuffer)
      .method("setAudioBuffer", &AssetCache::setAudioBuffer)
      .method("removeAudioBuffer", &AssetCache::removeAudioBuffer)
      .method("hasImage", &AssetCache::hasImage)
      .method("getImage", &AssetCache::getImage)
      .method("setImage", &AssetCache::setImage)
      .method("removeImage", &AssetCache::removeImage)
      .method("clear", &AssetCache::clear, {rt::Value("")});
}

RT_STATIC_REFLECT(Assets, "keel.utils.Assets") {
  c.staticProperty("cache", [] { return rt::Ref<AssetCache>(&Assets::cache()); }, nullptr)
      .staticProperty("libraryPaths", [] {
        // A new record is built on each read, so a script that writes to it changes nothing here;
        // setLibraryPath() does.
        auto r = rt::make<rt::Record>();
        for (auto& [k, v] : Assets::libraryPaths) r->set(k, rt::Value(v));
        return r;
      }, nullptr)
      .staticMethod("setLibraryPath", [](const std::string& id, const std::string& path) { Assets::libraryPaths[id] = path; })
      .staticMethod("hasLibrary", &Assets::hasLibrary)
      .staticMethod("getLibrary", &Assets::getLibrary)
      .staticMethod("registerLibrary", &Assets::registerLibrary)
      .staticMethod("unloadLibrary", &Assets::unloadLibrary)
      .staticMethod("loadLibrary", &Assets::loadLibrary)
      .staticMethod("exists", &Assets::exists, {rt::Value(), rt::Value("")})
      .staticMethod("getPath", &Assets::getPath)
      .staticMethod("getBytes", &Assets::getBytes)
      .staticMethod("getText", [](const std::string& id) -> rt::Value {
        auto t = Assets::getText(id);
        return t ? rt::Value(std::move(*t)) : rt::Value();
      })
      .staticMethod("getAudioBuffer", &Assets::getAudioBuffer, {rt::Value(), rt::Value(true)})
      .staticMethod("getImage", &Assets::getImage, {rt::Value(), rt::Value(true)})
      .staticMethod("list", [](const std::string& type) {
        auto a = rt::make<rt::Array>();
        for (auto& s : Assets::list(type)) a->push(rt::Value(s));
        return a;
      }, {rt::Value("")})
      .staticMethod("loadAudioBuffer", &Assets::loadAudioBuffer, {rt::Value(), rt::Value(true)})
      .staticMethod("loadText", &Assets::loadText);
}

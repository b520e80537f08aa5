/*
 * Finds assets by id, first in a table of explicit entries and then, if one is set, in a folder on
 * disk. Lookups by id go through getPath or getType, so an entry hides a folder file with the same
 * id. The direct getters turn a missing or unreadable file into an empty result. The load methods
 * return a Future: the first callback given to Async::run does the work, the second settles the
 * promise, and a shared_ptr carries the result between them.
 */
#include "keel/assets/AssetLibrary.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include "keel/assets/Async.h"
#include "runtime/Array.h"
#include "runtime/ClassBuilder.h"
#include "runtime/fs/File.h"
#include "runtime/fs/FileSystem.h"
#include "runtime/fs/Path.h"

namespace keel {

namespace {

// A relative id that stays inside its folder.
bool safeRelative(const std::string& rel) {
  if (rel.empty() || rel[0] == '/' || rel.find('\\') != std::string::npos || rel.find('\0') != std::string::npos)
    return false;
  size_t start = 0;
  // The comparison covers whole components, so "a/../b" is refused while "a..b" passes. Using <=
  // lets the loop also visit the empty component after a trailing slash, where compare is still
  // valid.
  while (start <= rel.size()) {
    size_t end = rel.find('/', start);
    if (end == std::string::npos) end = rel.size();
    if (rel.compare(start, end - start, "..") == 0) return false;
    start = end + 1;
  }
  return true;
}

}  // namespace

rt::Ref<AssetLibrary> AssetLibrary::fromManifest(const AssetManifest* m) {
  if (!m) return nullptr;
  auto lib = rt::make<AssetLibrary>();
  lib->name = m->name;
  // When a manifest repeats an id, the later entry replaces the earlier one.
  for (const AssetEntry& a : m->assets) lib->entries_[a.id] = a;
  if (!m->directory.empty()) {
    lib->folder_ = m->directory;
    // A folder file's id is its path as the manifest gives it.
    lib->prefix_ = rt::Path::addTrailingSlash(m->directory);
  }
  return lib;
}

rt::Ref<AssetLibrary> AssetLibrary::fromDirectory(const std::string& folder, const std::string& idPrefix) {
  auto lib = rt::make<AssetLibrary>();
  // With an empty prefix the ids are simply paths relative to the folder.
  lib->folder_ = folder;
  lib->prefix_ = idPrefix;
  return lib;
}

const AssetEntry* AssetLibrary::entry(const std::string& id) const {
  auto it = entries_.find(id);
  // The pointer leads into entries_ and must not be kept past a removal of that id.
  return it == entries_.end() ? nullptr : &it->second;
}

std::string AssetLibrary::folderPath(const std::string& id) const {
  // The id must begin with the prefix, which is then cut off. With folder "assets" and prefix
  // "assets/", the id "assets/img/a.png" leaves "img/a.png" and gives the path "assets/img/a.png".
  if (folder_.empty() || id.compare(0, prefix_.size(), prefix_) != 0) return {};
  std::string rel = id.substr(prefix_.size());
  if (!safeRelative(rel)) return {};
  std::string path = rt::Path::addTrailingSlash(folder_) + rel;
  // The disk is asked on each call, so files added to the folder later are found without a reload.
  return rt::FileSystem::exists(path) && !rt::FileSystem::isDirectory(path) ? path : std::string();
}

std::string AssetLibrary::getPath(const std::string& id) const {
  // The path of an entry is returned without a look at the disk; a missing file shows up when it
  // is read.
  if (const AssetEntry* e = entry(id)) return e->path;
  return folderPath(id);
}

std::string AssetLibrary::getType(const std::string& id) const {
  if (const AssetEntry* e = entry(id)) return e->type;
  std::string p = folderPath(id);
  // The type of a folder file is derived from its id, but only once the file is known to exist.
  return p.empty() ? std::string() : AssetType::fromPath(id);
}

bool AssetLibrary::exists(const std::string& id, const std::string& type) const {
  std::string have = getType(id);
  // An empty type stands for an unknown id, so it is ruled out before the types are matched.
  return !have.empty() && AssetType::matches(have, type);
}

rt::Ref<rt::Bytes> AssetLibrary::getBytes(const std::string& id) const {
  std::string p = getPath(id);
  if (p.empty()) return nullptr;
  try {
    return rt::make<rt::Bytes>(rt::File::getBytes(p));
  } catch (const std::exception&) {
    // A failed read looks the same to the caller as an unknown id: both give null.
    return nullptr;
  }
}

std::optional<std::string> AssetLibrary::getText(const std::string& id) const {
  std::string p = getPath(id);
  if (p.empty()) return std::nullopt;
  try {
    return rt::File::getContent(p);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

rt::Ref<AudioBuffer> AssetLibrary::getAudioBuffer(const std::string& id) const {
  std::string p = getPath(id);
  return p.empty() ? nullptr : AudioBuffer::fromFile(p);
}

rt::Ref<Image> AssetLibrary::getImage(const std::string& id) const {
  std::string p = getPath(id);
  return p.empty() ? nullptr : Image::fromFile(p);
}

std::vector<std::string> AssetLibrary::list(const std::string& type) const {
  std::vector<std::string> out;
  for (auto& [id, e] : entries_)
    if (AssetType::matches(e.type, type)) out.push_back(id);
  if (!folder_.empty()) {
    // The error_code forms do not throw for file system errors. A missing folder skips the loop,
    // and an error while walking ends it, keeping the ids found so far.
    std::error_code ec;
    std::filesystem::recursive_directory_iterator it(folder_, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
      if (!it->is_regular_file(ec)) continue;
      // generic_string uses forward slashes, so the id built here can be passed back to
      // folderPath.
      std::string rel = std::filesystem::relative(it->path(), folder_, ec).generic_string();
      if (ec) break;
      std::string id = prefix_ + rel;
      // Ids in the table were handled above; skipping them avoids duplicates and keeps the type
      // the entry gives.
      if (!entries_.count(id) && AssetType::matches(AssetType::fromPath(id), type)) out.push_back(id);
    }
  }
  // The directory walk has no defined order, so sorting makes the result repeatable.
  std::sort(out.begin(), out.end());
  return out;
}

rt::Ref<Future> AssetLibrary::load() {
  auto promise = rt::make<Promise>();
  // The second callback holds this reference, so the library outlives the pending load even if the
  // caller lets go of it.
  rt::Ref<AssetLibrary> self(this);
  auto ok = std::make_shared<bool>(true);
  std::string folder = folder_;
  // Works on a copy of the folder name and does not touch the library. A library without a folder
  // has nothing to check and succeeds.
  Async::run([ok, folder] { *ok = folder.empty() || rt::FileSystem::isDirectory(folder); },
             [ok, promise, self] {
               if (!*ok) {
                 promise->error(rt::Value("the folder of library \"" + self->name + "\" is missing"));
                 return;
               }
               self->loaded = true;
               promise->complete(rt::Value(self));
             });
  return promise->future;
}

rt::Ref<Future> AssetLibrary::loadAudioBuffer(const std::string& id) {
  // The path is fixed now, so changing the entry later does not affect this load. An unknown id
  // gets a failed Future without any work being started.
  std::string p = getPath(id);
  if (p.empty()) return Future::withError(rt::Value("there is no sound asset with the id \"" + id + "\""));
  struct Result {
    DecodedAudio audio;
    std::string err;
    bool ok = false;
  };
  auto res = std::make_shared<Result>();
  auto promise = rt::make<Promise>();
  Async::run([res, p] { res->ok = AudioBuffer::decodeFile(p, res->audio, res->err); },
             [res, promise, p] {
               if (!res->ok) {
                 promise->error(rt::Value(res->err));
                 return;
               }
               // The decoded samples are moved out of the shared result, which is not used again.
               auto b = AudioBuffer::fromDecoded(std::move(res->audio));
               b->setSource(p);  // lets its copy go once on the device
               promise->complete(rt::Value(b));
             });
  return promise->future;
}

rt::Ref<Future> AssetLibrary::loadText(const std::string& id) {
  std::string p = getPath(id);
  if (p.empty()) return Future::withError(rt::Value("there is no text asset with the id \"" + id + "\""));
  struct Result {
    std::string text;
    bool ok = false;
  };
  auto res = std::make_shared<Result>();
  auto promise = rt::make<Promise>();
  Async::run(
      [res, p] {
        try {
          res->text = rt::File::getContent(p);
          // Set after the read has succeeded; an exception leaves it false, and the second
          // callback turns that into an error naming the path.
          res->ok = true;
        } catch (...) {
        }
      },
      [res, promise, p] {
        if (res->ok) promise->complete(rt::Value(std::move(res->text)));
        else promise->error(rt::Value("cannot read " + p));
      });
  return promise->future;
}

void AssetLibrary::addAsset(const std::string& id, const std::string& path, const std::string& type) {
  // Replaces an entry with the same id. Without a type, one is derived from the path, not from the
  // id, and listeners are told in either case.
  entries_[id] = AssetEntry{id, path, type.empty() ? std::string(AssetType::fromPath(path)) : type};
  onChange.dispatch();
}

void AssetLibrary::removeAsset(const std::string& id) {
  // Only entries can be removed, and an unknown id raises no signal. If the folder holds a file
  // with this id, lookups find that file from now on.
  if (entries_.erase(id)) onChange.dispatch();
}

}  // namespace keel

using keel::AssetLibrary;

RT_REFLECT(AssetLibrary, "keel.utils.AssetLibrary") {
  c.field("name", &AssetLibrary::name)
      .readonlyField("loaded", &AssetLibrary::loaded)
      .method("exists", &AssetLibrary::exists, {rt::Value(), rt::Value("")})
      .method("getPath", &AssetLibrary::getPath)
      .method("getType", &AssetLibrary::getType)
      .method("getBytes", &AssetLibrary::getBytes)
      .method("getText", [](AssetLibrary& l, const std::string& id) -> rt::Value {
        // Script callers get an empty rt::Value in place of the missing optional.
        auto t = l.getText(id);
        return t ? rt::Value(std::move(*t)) : rt::Value();
      })
      .method("getAudioBuffer", &AssetLibrary::getAudioBuffer)
      .method("getImage", &AssetLibrary::getImage)
      .method("list", [](AssetLibrary& l, const std::string& type) {
        auto a = rt::make<rt::Array>();
        for (auto& s : l.list(type)) a->push(rt::Value(s));
        return a;
      }, {rt::Value("")})
      .method("load", &AssetLibrary::load)
      .method("loadAudioBuffer", &AssetLibrary::loadAudioBuffer)
      .method("loadText", &AssetLibrary::loadText)
      .method("addAsset", &AssetLibrary::addAsset, {rt::Value(), rt::Value(), rt::Value("")})
      .method("removeAsset", &AssetLibrary::removeAsset)
      .staticMethod("fromManifest", [](rt::Ref<keel::AssetManifest> m) { return AssetLibrary::fromManifest(m.get()); })
      .staticMethod("fromDirectory", &AssetLibrary::fromDirectory, {rt::Value(), rt::Value("")})
      .constructor<>();
}

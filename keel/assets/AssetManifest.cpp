/*
 * Turns manifest JSON or a folder name into an AssetManifest, and sorts files into asset types by
 * extension. fromFile() and loadFromFile() both end in parse(): the first does everything at once,
 * the second reads on the worker thread and parses in the completion on the main thread. Both take
 * the manifest's own folder as the root when none is given. Paths are joined to the root during
 * parsing, while ids stay as written.
 */
#include "keel/assets/AssetManifest.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "keel/assets/Async.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Array.h"
#include "runtime/Record.h"
#include "runtime/fs/File.h"
#include "runtime/fs/FileSystem.h"
#include "runtime/fs/Path.h"
#include "runtime/json/Json.h"
#include "runtime/fs/PathGate.h"

namespace keel {

// The extension is compared in lower case, but the folder names are matched as written.
const char* AssetType::fromPath(const std::string& path) {
  std::string ext = rt::Path::extension(path);
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  if (ext == "png" || ext == "jpg" || ext == "jpeg" || ext == "bmp" || ext == "gif") return IMAGE;
  if (ext == "ogg" || ext == "wav" || ext == "mp3") {
    // The added slash lets a path that starts with the folder match too: "music/a.ogg" becomes
    // "/music/a.ogg" and gives MUSIC, while "mymusic/a.ogg" stays SOUND.
    std::string p = "/" + path;
    return p.find("/music/") != std::string::npos || p.find("/songs/") != std::string::npos ? MUSIC : SOUND;
  }
  if (ext == "ttf" || ext == "otf") return FONT;
  static const char* texts[] = {"txt", "json", "xml", "csv", "lua", "tide", "frag", "vert",
                                "glsl", "ini", "md", "html", "css", "srt", "fnt", "yaml", "yml"};
  for (const char* t : texts)
    if (ext == t) return TEXT;
  return BINARY;
}

// SOUND and MUSIC are interchangeable because fromPath() tells them apart by folder alone. BINARY
// can be read as TEXT, since fromPath() gives BINARY to extensions it does not list; an IMAGE
// asked for as TEXT is refused.
bool AssetType::matches(const std::string& have, const std::string& want) {
  if (want.empty() || want == have || want == BINARY) return true;
  if ((want == SOUND || want == MUSIC) && (have == SOUND || have == MUSIC)) return true;
  return want == TEXT && have == BINARY;
}

rt::Ref<AssetManifest> AssetManifest::parse(const std::string& text, const std::string& rootPath, std::string* err) {
  rt::Value v;
  std::string e;
  if (!rt::Json::tryParse(text, v, &e) || !v.isRecord()) {
    // e is still empty when the text is valid JSON of another kind, such as an array.
    if (err) *err = e.empty() ? "the manifest is not a JSON object" : e;
    return nullptr;
  }
  auto m = rt::make<AssetManifest>();
  rt::Record* r = v.asRecord();
  if (rt::Value n = r->get("name"); n.isString()) m->name = n.asString();
  std::string root = rootPath;
  if (rt::Value rp = r->get("rootPath"); rp.isString()) {
    const std::string& s = rp.asString();
    // With "mods/a" passed in, a manifest root of "songs" gives "mods/a/songs", and an absolute
    // one replaces the argument.
    root = rt::Path::isAbsolute(s) || root.empty() ? s : rt::Path::addTrailingSlash(root) + s;
  }
  m->rootPath = root;
  auto resolve = [&](const std::string& p) {
    return rt::Path::isAbsolute(p) || root.empty() ? p : rt::Path::addTrailingSlash(root) + p;
  };
  if (rt::Value d = r->get("directory"); d.isString()) m->directory = resolve(d.asString());
  if (rt::Value list = r->get("assets"); list.isArray()) {
    for (const rt::Value& item : list.asArray()->items) {
      if (!item.isRecord()) continue;
      rt::Value id = item.get("id"), path = item.get("path"), type = item.get("type");
      // An unusable entry is skipped without failing the manifest; one with only an id uses that
      // id as its path.
      if (!path.isString() && !id.isString()) continue;
      AssetEntry a;
      a.path = resolve(path.isString() ? path.asString() : id.asString());
      a.id = id.isString() ? id.asString() : (path.isString() ? path.asString() : a.path);
      // The type comes from the joined path, so the root "assets/songs" makes "x/Inst.ogg" MUSIC.
      a.type = type.isString() ? type.asString() : AssetType::fromPath(a.path);
      m->assets.push_back(std::move(a));
    }
  }
  return m;
}

rt::Ref<AssetManifest> AssetManifest::fromFile(const std::string& path, const std::string& rootPath,
                                               std::string* err) {
  if (!rt::FileSystem::exists(path) || rt::FileSystem::isDirectory(path)) {
    if (err) *err = "no manifest at " + path;
    return nullptr;
  }
  std::string text;
  try {
    text = rt::File::getContent(path);
  } catch (const std::exception& ex) {
    if (err) *err = ex.what();
    return nullptr;
  }
  return parse(text, rootPath.empty() ? rt::Path::directory(path) : rootPath, err);
}

rt::Ref<AssetManifest> AssetManifest::fromDirectory(const std::string& folder, const std::string& idPrefix) {
  auto m = rt::make<AssetManifest>();
  m->name = idPrefix;
  m->rootPath = folder;
  m->directory = folder;
  return m;
}

rt::Ref<Future> AssetManifest::loadFromFile(const std::string& path, const std::string& rootPath) {
  struct Result {
    bool found = false;
    std::string text;
  };
  // Work and completion share this plain struct, and only the completion captures the promise,
  // because reference-counted objects must stay off the worker thread.
  auto res = std::make_shared<Result>();
  auto promise = rt::make<Promise>();
  Async::run(
      [res, path] {
        try {
          if (rt::FileSystem::exists(path) && !rt::FileSystem::isDirectory(path)) {
            res->text = rt::File::getContent(path);
            res->found = true;
          }
        } catch (...) {
          res->found = false;
        }
      },
      [res, promise, path, rootPath] {
        if (!res->found) {
          promise->error(rt::Value("cannot read the manifest " + path));
          return;
        }
        std::string err;
        auto m = parse(res->text, rootPath.empty() ? rt::Path::directory(path) : rootPath, &err);
        // The error text must keep its "cannot parse" start: Assets::loadLibrary() chooses its own
        // message by it.
        if (m) promise->complete(rt::Value(m));
        else promise->error(rt::Value("cannot parse the manifest " + path + ": " + err));
      });
  return promise->future;
}

}  // namespace keel

using keel::AssetManifest;

RT_REFLECT(AssetManifest, "keel.utils.AssetManifest") {
  c.field("name", &AssetManifest::name)
      .field("rootPath", &AssetManifest::rootPath)
      .field("directory", &AssetManifest::directory)
      .staticMethod("parse", [](const std::string& t, const std::string& root) { return AssetManifest::parse(t, root); },
                    {rt::Value(), rt::Value("")})
      .staticMethod("fromFile",
                    [](const std::string& p, const std::string& root) {
                      std::optional<rt::GatedPath> g = rt::PathGate::pass(p);
                      return g ? AssetManifest::fromFile(g->path(), root) : nullptr;
                    },
                    {rt::Value(), rt::Value("")})
      .staticMethod("loadFromFile",
                    [](const std::string& p, const std::string& root) {
                      // A refusal reaches the script as a failed future with the reason, whereas
                      // fromFile above returns null for it.
                      std::string why = rt::PathGate::refusal(p);
                      return why.empty() ? AssetManifest::loadFromFile(p, root) : Future::withError(rt::Value(why));
                    },
                    {rt::Value(), rt::Value("")})
      .constructor<>();
}

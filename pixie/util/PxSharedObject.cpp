#include "pixie/util/PxSharedObject.h"

#include <unistd.h>

#include <optional>
#include <set>
#include <vector>

#include "keel/Application.h"
#include "keel/System.h"
#include "pixie/util/PxEngineLog.h"
#include "pixie/util/PxSave.h"
#include "runtime/ClassBuilder.h"
#include "runtime/fs/File.h"
#include "runtime/fs/Folder.h"
#include "runtime/fs/Path.h"
#include "runtime/fs/PathGate.h"
#include "runtime/serial/Serializer.h"

namespace pixie {

std::map<std::string, rt::Ref<PxSharedObject>>* PxSharedObject::all = nullptr;

namespace {

// Used when the application meta has no company.
constexpr const char* DEFAULT_LOCAL_PATH = "pixie";

keel::ApplicationMeta appMeta() {
  if (keel::Application* app = keel::Application::current()) return app->meta;
  return keel::ApplicationMeta{};
}

bool hasDotDotSegment(std::string_view path) {
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = path.size();
    if (path.substr(start, end - start) == "..") return true;
    start = end + 1;
  }
  return false;
}

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

std::string writeValue(const rt::Value& v) { return rt::Serializer::run(v); }

rt::Value readValue(const std::string& text) {
  rt::Unserializer u(text);
  u.resolveClass = [](std::string_view n) { return prism::SharedObject::resolveClass(n); };
  return u.unserialize();
}

}  // namespace

PxSharedObject::Codec PxSharedObject::codec{writeValue, readValue};

std::string PxSharedObject::normalize(std::string_view path) { return rt::Path::normalize(path); }

std::string PxSharedObject::storageDirectory() {
  return rt::Path::addTrailingSlash(keel::System::applicationStorageDirectory());
}

std::string PxSharedObject::saveRoot() {
  return rt::Path::addTrailingSlash(normalize(storageDirectory() + "/../../../"));
}

std::string PxSharedObject::getDefaultLocalPath() {
  std::string company = appMeta().company;
  if (company.empty()) return DEFAULT_LOCAL_PATH;
  return PxSave::validate(company);
}

std::string PxSharedObject::encodeName(std::string name) {
  // Each pass merges every pair of slashes once, so three slashes need the second pass.
  auto onePass = [](std::string& s) {
    std::string r;
    for (size_t i = 0; i < s.size(); ++i) {
      if (s[i] == '/' && i + 1 < s.size() && s[i + 1] == '/') {
        r += '/';
        ++i;
      } else {
        r += s[i];
      }
    }
    s = r;
  };
  onePass(name);
  onePass(name);
  if (!name.empty() && name.front() == '/') name.erase(0, 1);
  if (!name.empty() && name.back() == '/') name.pop_back();
  if (name.find('/') == std::string::npos) return name;
  std::string r;
  size_t start = 0;
  for (;;) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) {
      r += name.substr(start);
      break;
    }
    r += "#" + name.substr(start, end - start) + "/";
    start = end + 1;
  }
  return r;
}

std::string PxSharedObject::getPath(std::string localPath, const std::string& name) {
  if (localPath.empty()) localPath = getDefaultLocalPath();
  std::string folder = rt::Path::addTrailingSlash(normalize(storageDirectory() + "/../../../" + localPath));
  return folder + encodeName(name) + ".sol";
}

std::string PxSharedObject::getLegacyPath(const std::string& localPath, const std::string& name) {
  return storageDirectory() + "/" + localPath + "/" + encodeName(name) + ".sol";
}

namespace {

// No save file is read or written outside the save root, whatever a name or
// local path holds (the encoding and the ".." test already keep them inside;
// this holds even if either changes).
bool insideSaveRoot(const std::string& path) {
  std::string n = PxSharedObject::normalize(path);
  std::string root = PxSharedObject::saveRoot();
  return startsWith(n, root) && n.size() > root.size();
}

// Where an act on a save file (or its folder) is made, the path inside the
// save root: beneath the save root's descriptor, no link leading out; while
// a script's code runs (a script's own store acts as that script, the exit
// flush included), where the file layer puts that script's write, or its
// refusal thrown. A store of the game's (`store` with no owner) is flushed
// by the program, even from within a script's call (a score saved, a
// preference set): the file layer gives no script the game's save files.
rt::PathGate::Decision placeOf(const std::string& path, const PxSharedObject* store = nullptr) {
  if (rt::PathGate::scriptRunning() && !(store && !store->owner)) return rt::PathGate::writePlace(path);
  const std::string root = PxSharedObject::saveRoot();
  std::string why;
  rt::Folder::Handle folder = rt::Folder::open(root, false, &why);
  if (!folder) throw prism::Error("The save folder \"" + root + "\" cannot be opened: " + why);
  return {{}, std::move(folder), PxSharedObject::normalize(path).substr(root.size())};
}

// The whole file, read beneath the save root; nothing when it is missing or
// cannot be read. A script reads only a save it may write.
std::optional<std::string> readWhole(const std::string& path) {
  try {
    rt::PathGate::Decision place = placeOf(path);
    const int fd = place.root->openRegular(place.below);
    if (fd < 0) return std::nullopt;
    std::string text;
    const bool read = rt::File::readFrom(fd, text);
    ::close(fd);
    if (read) return text;
  } catch (const std::exception&) {
  }
  return std::nullopt;
}

// Each field once a run, so a flush at every score does not flood the log.
void tellLeftOut(const std::string& save, const std::vector<std::string>& fields) {
  static std::set<std::string> told;
  std::string names;
  for (const std::string& f : fields) {
    if (told.size() >= 1024 || !told.insert(save + "/" + f).second) continue;
    names += (names.empty() ? "\"" : ", \"") + f + "\"";
  }
  if (!names.empty())
    engineLog::warn("The save \"" + save + "\" leaves out of its file what it cannot write (a function, a value that "
                    "holds itself) in the fields " + names + "; the rest is saved");
}

bool existsBeneath(const std::string& path) {
  try {
    rt::PathGate::Decision place = placeOf(path);
    return place.root->exists(place.below);
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

std::string PxSharedObject::othersFile(const std::string& path) {
  if (!all) return {};
  const std::string file = normalize(path);
  for (const auto& [id, so] : *all) {
    if (so->owner && rt::PathGate::mayReach(so->owner)) continue;
    if (normalize(getPath(so->__localPath, so->__name)) != file) continue;
    return so->owner ? std::string("is the file of another mod's save") : "is the file of the game's own save \"" + so->__name + "\"";
  }
  return {};
}

std::optional<std::string> PxSharedObject::getData(const std::string& name, const std::string& localPath) {
  std::string p = getPath(localPath, name);
  if (insideSaveRoot(p))
    if (auto text = readWhole(p)) return text;
  std::string legacy = getLegacyPath(localPath, name);
  if (insideSaveRoot(legacy))
    if (auto text = readWhole(legacy)) return text;
  return std::nullopt;
}

bool PxSharedObject::newExists(const std::string& name, const std::string& localPath) {
  const std::string p = getPath(localPath, name);
  return insideSaveRoot(p) && existsBeneath(p);
}

bool PxSharedObject::legacyExists(const std::string& name, const std::string& localPath) {
  const std::string p = getLegacyPath(localPath, name);
  return insideSaveRoot(p) && existsBeneath(p);
}

bool PxSharedObject::exists(const std::string& localPath, const std::string& name) {
  return newExists(name, localPath) || legacyExists(name, localPath);
}

void PxSharedObject::init() {
  if (all) return;
  all = new std::map<std::string, rt::Ref<PxSharedObject>>();
  if (keel::Application* app = keel::Application::current()) app->onExit.add([](int32_t code) { onExit(code); });
}

void PxSharedObject::onExit(int32_t) {
  if (!all) return;
  for (auto& [id, so] : *all) so->flush();
}

rt::Ref<PxSharedObject> PxSharedObject::getLocal(const std::string& name, std::optional<std::string> localPathArg) {
  if (name.empty() || name.find('\0') != std::string::npos)
    throw prism::Error("Error: Invalid name:\"" + name + "\".");
  std::string localPath = localPathArg.value_or("");
  std::string id = localPath + "/" + name;
  init();
  auto found = all->find(id);
  if (found != all->end()) {
    // Another mod's store is its own: a script neither reads, rewrites,
    // flushes nor clears it.
    const PxSharedObject& so = *found->second;
    if (rt::PathGate::scriptRunning() && so.owner && !rt::PathGate::mayReach(so.owner))
      throw prism::Error("the save \"" + name + "\" is another mod's: a script of that mod made it");
    return found->second;
  }

  if (hasDotDotSegment(localPath) || localPath.find('\0') != std::string::npos)
    throw prism::Error("../ not allowed in localPath");
  if (!insideSaveRoot(getPath(localPath, name))) throw prism::Error("../ not allowed in localPath");
  // A script binds only a save it may write: one in the save folder.
  if (rt::PathGate::scriptRunning()) {
    if (const std::string why = othersFile(getPath(localPath, name)); !why.empty())
      throw prism::Error("the save \"" + name + "\" " + why);
    const std::string why = rt::PathGate::decide(getPath(localPath, name), rt::PathGate::Access::Write).error;
    if (!why.empty()) throw prism::Error(why);
  }

  std::optional<std::string> text;
  try {
    text = getData(name, localPath);
  } catch (...) {
    text.reset();
  }
  if (localPath.empty()) localPath = getDefaultLocalPath();
  auto so = rt::make<PxSharedObject>();
  so->__localPath = localPath;
  so->__name = name;
  so->owner = rt::PathGate::current();
  if (text && !text->empty()) {
    bool ok = false;
    try {
      rt::Value v = codec.read(*text);
      if (v.isRecord()) {
        so->data = rt::Ref<rt::Record>(v.asRecord());
        ok = true;
      }
    } catch (const std::exception&) {
    }
    if (!ok) {
      so->unreadableFile = true;
      engineLog::warn("The save file \"" + getPath(so->__localPath, name) +
                "\" could not be read; the save starts empty and the file is kept.");
    }
  }
  (*all)[id] = so;
  return so;
}

int32_t PxSharedObject::flush(int32_t) {
  if (!data || data->size() == 0) return prism::SharedObjectFlushStatus::FLUSHED;
  try {
    // A script's store writes as that script, whoever flushes it (the exit flush too).
    std::optional<rt::PathGate::Script> as;
    if (owner) as.emplace(owner);
    std::vector<std::string> leftOut;
    std::string text = writesWhatItCan ? rt::Serializer::runLeavingOut(*data, leftOut) : codec.write(rt::Value(data));
    if (!leftOut.empty()) tellLeftOut(__name, leftOut);
    std::string path = getPath(__localPath, __name);
    if (!insideSaveRoot(path)) return prism::SharedObjectFlushStatus::PENDING;
    rt::PathGate::Decision place = placeOf(path, this);
    const std::string folder = rt::Path::directory(place.below);
    if (!folder.empty()) place.root->createDirectories(folder, rt::Path::directory(path));
    if (unreadableFile && place.root->exists(place.below)) {
      // The unreadable file is kept beside the new one rather than replaced.
      rt::PathGate::Decision aside = placeOf(path + ".bad", this);
      rt::Folder::rename(*place.root, place.below, *aside.root, aside.below, path);
    }
    // A store saved again unchanged (as every start does) costs no write.
    place.root->writeIfChanged(place.below, text, path, rt::PathGate::scriptRunning());
    unreadableFile = false;
    return prism::SharedObjectFlushStatus::FLUSHED;
  } catch (const std::exception& e) {
    if (owner) engineLog::warn("The save \"" + __name + "\" was not written: " + e.what());
    return prism::SharedObjectFlushStatus::PENDING;
  }
}

void PxSharedObject::clear() {
  // Emptying a save and deleting its file is for the mod that made it: a
  // script does not wipe the game's own saves (PxG.save's store), or
  // another mod's.
  if (rt::PathGate::scriptRunning() && (!owner || !rt::PathGate::mayReach(owner)))
    throw prism::Error("the save \"" + __name + "\" is not the script's to clear: " +
                       (owner ? "another mod's script made it" : "the game made it"));
  data = rt::make<rt::Record>();
  std::string path = getPath(__localPath, __name);
  if (!insideSaveRoot(path)) return;
  // A failure while deleting is ignored (a missing file, a refusal).
  try {
    std::optional<rt::PathGate::Script> as;
    if (owner) as.emplace(owner);
    rt::PathGate::Decision place = placeOf(path);
    if (place.root->exists(place.below)) place.root->removeFile(place.below, path);
  } catch (const std::exception&) {
  }
}

}  // namespace pixie

using pixie::PxSharedObject;

RT_REFLECT(PxSharedObject, "pixie.util.PxSharedObject") {
  c.method("flush", &PxSharedObject::flush, {rt::Value(0)})
      .method("clear", &PxSharedObject::clear)
      .staticMethod("getLocal", &PxSharedObject::getLocal)
      .staticMethod("getData",
                    [](const std::string& n, const std::string& p) -> rt::Value {
                      auto t = PxSharedObject::getData(n, p);
                      return t ? rt::Value(*t) : rt::Value();
                    })
      .staticMethod("newExists", &PxSharedObject::newExists)
      .staticMethod("legacyExists", &PxSharedObject::legacyExists)
      .staticMethod("exists", &PxSharedObject::exists)
      .staticMethod("getPath", &PxSharedObject::getPath)
      .staticMethod("getLegacyPath", &PxSharedObject::getLegacyPath)
      .staticMethod("getDefaultLocalPath", &PxSharedObject::getDefaultLocalPath)
      .staticMethod("init", &PxSharedObject::init)
      .staticMethod("onExit", &PxSharedObject::onExit, {rt::Value(0)});
}

#include "runtime/fs/FileSystem.h"

#include <filesystem>

#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"
#include "runtime/fs/Folder.h"
#include "runtime/fs/Path.h"
#include "runtime/fs/PathGate.h"

namespace rt {

namespace fs = std::filesystem;

void FileSystem::fail(const std::string& what, const std::string& path, const std::string& why) {
  // The whole message is the error's value too: a script that catches it
  // learns why, not only the path.
  throw Exception(what + " \"" + path + "\": " + why);
}

namespace {

// The program's own questions about a path are asked where its opens are
// made: beneath a folder of downloaded files, no link leading out.
bool ask(const std::string& path, bool (Folder::*question)(std::string_view) const) noexcept {
  if (path.empty()) return false;
  try {
    const PathGate::Decision place = PathGate::ownPlace(path);
    return place.root && ((*place.root).*question)(place.below);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace

bool FileSystem::exists(const std::string& path) noexcept { return ask(path, &Folder::exists); }

bool FileSystem::isDirectory(const std::string& path) noexcept { return ask(path, &Folder::isDirectory); }

std::vector<std::string> FileSystem::readDirectory(const std::string& path) {
  const PathGate::Decision place = PathGate::ownPlace(path);
  if (!place.root) fail("Cannot read folder", path, place.error);
  return place.root->list(place.below, path);
}

void FileSystem::createDirectory(const std::string& path) {
  // A folder already there is not a write.
  if (isDirectory(path)) return;
  PathGate::Decision place = PathGate::writePlace(path);
  place.root->createDirectories(place.below, path);
}

void FileSystem::deleteFile(const std::string& path) {
  PathGate::Decision place = PathGate::writePlace(path);
  place.root->removeFile(place.below, path);
}

void FileSystem::deleteDirectory(const std::string& path) {
  PathGate::Decision place = PathGate::writePlace(path);
  place.root->removeDirectory(place.below, path);
}

void FileSystem::rename(const std::string& from, const std::string& to) {
  PathGate::Decision source = PathGate::writePlace(from);  // the one moved is judged first
  PathGate::Decision target = PathGate::writePlace(to);
  Folder::rename(*source.root, source.below, *target.root, target.below, from);
}

std::string FileSystem::absolutePath(const std::string& path) {
  std::error_code ec;
  fs::path p = fs::absolute(path, ec);
  return Path::normalize(ec ? path : p.string());
}

RT_STATIC_REFLECT(FileSystem, "FileSystem") {
  c.staticMethod("exists", &FileSystem::exists)
      .staticMethod("isDirectory", &FileSystem::isDirectory)
      .staticMethod("readDirectory", &FileSystem::readDirectory)
      .staticMethod("createDirectory", &FileSystem::createDirectory)
      .staticMethod("deleteFile", &FileSystem::deleteFile)
      .staticMethod("deleteDirectory", &FileSystem::deleteDirectory)
      .staticMethod("rename", &FileSystem::rename)
      .staticMethod("absolutePath", &FileSystem::absolutePath)
      .staticMethod("fullPath", &FileSystem::absolutePath);
}

}  // namespace rt

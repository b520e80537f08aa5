#include "runtime/fs/FileSystem.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"
#include "runtime/fs/Path.h"
#include "runtime/fs/PathGate.h"

namespace rt {

namespace fs = std::filesystem;

namespace {
std::string errnoText() { return std::strerror(errno); }
}  // namespace

void FileSystem::fail(const std::string& what, const std::string& path, const std::string& why) {
  throw Exception(Value(path), what + " \"" + path + "\": " + why);
}

// Asked of the system with the text as it is: no copy is made, so the
// answer holds even when no memory is left for one.
bool FileSystem::exists(const std::string& path) noexcept {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

bool FileSystem::isDirectory(const std::string& path) noexcept {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::vector<std::string> FileSystem::readDirectory(const std::string& path) {
  std::error_code ec;
  std::vector<std::string> out;
  fs::directory_iterator it(path, ec);
  if (ec) fail("Cannot read folder", path, ec.message());
  for (const auto& e : it) out.push_back(e.path().filename().string());
  return out;
}

void FileSystem::createDirectory(const std::string& path) {
  std::error_code ec;
  // A folder already there is not a write.
  if (!fs::is_directory(path, ec)) PathGate::guardWrite(path);
  fs::create_directories(path, ec);
  if (ec && !fs::is_directory(path)) fail("Cannot create folder", path, ec.message());
}

void FileSystem::deleteFile(const std::string& path) {
  if (isDirectory(path)) fail("Cannot delete file", path, "is a folder");
  PathGate::guardWrite(path);
  if (::unlink(path.c_str()) != 0) fail("Cannot delete file", path, errnoText());
}

void FileSystem::deleteDirectory(const std::string& path) {
  PathGate::guardWrite(path);
  if (::rmdir(path.c_str()) != 0) fail("Cannot delete folder", path, errnoText());
}

void FileSystem::rename(const std::string& from, const std::string& to) {
  PathGate::guardWrite(from);
  PathGate::guardWrite(to);
  if (::rename(from.c_str(), to.c_str()) != 0) fail("Cannot rename", from, errnoText());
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

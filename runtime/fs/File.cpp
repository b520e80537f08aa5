#include "runtime/fs/File.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "runtime/Bytes.h"
#include "runtime/fs/FileSystem.h"
#include "runtime/fs/PathGate.h"
#include "runtime/fs/Path.h"

namespace rt {

namespace {
std::string errnoText() { return std::strerror(errno); }

std::string readAll(const std::string& path) {
  if (FileSystem::isDirectory(path)) FileSystem::fail("Cannot read", path, "is a folder");
  PathGate::note(path, PathGate::Access::Read);
  std::ifstream in(path, std::ios::binary);
  if (!in) FileSystem::fail("Cannot read", path, "file not found");
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) FileSystem::fail("Cannot read", path, "read error");
  return ss.str();
}
}  // namespace

std::string File::getContent(const std::string& path) { return readAll(path); }

std::vector<uint8_t> File::getBytes(const std::string& path) {
  std::string s = readAll(path);
  return std::vector<uint8_t>(s.begin(), s.end());
}

void File::saveContent(const std::string& path, std::string_view text) { writeAtomic(path, text.data(), text.size()); }

void File::saveBytes(const std::string& path, const std::vector<uint8_t>& data) {
  writeAtomic(path, data.data(), data.size());
}

void File::copy(const std::string& from, const std::string& to) {
  std::string data = readAll(from);
  writeAtomic(to, data.data(), data.size());
}

void File::writeAtomic(const std::string& path, const void* data, size_t size) {
  if (FileSystem::isDirectory(path)) FileSystem::fail("Cannot write", path, "is a folder");
  PathGate::note(path, PathGate::Access::Write);
  static unsigned counter = 0;
  std::string temp = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) FileSystem::fail("Cannot write", path, errnoText());
  auto abandon = [&](const std::string& why) {
    ::close(fd);
    ::unlink(temp.c_str());
    FileSystem::fail("Cannot write", path, why);
  };
  const char* p = static_cast<const char*>(data);
  size_t left = size;
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      abandon(errnoText());
    }
    p += n;
    left -= size_t(n);
  }
  if (::fsync(fd) != 0) abandon(errnoText());
  if (::close(fd) != 0) {
    ::unlink(temp.c_str());
    FileSystem::fail("Cannot write", path, errnoText());
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    std::string why = errnoText();
    ::unlink(temp.c_str());
    FileSystem::fail("Cannot write", path, why);
  }
  // The rename itself reaches the disk with the folder's entry.
  std::string dir = Path::directory(path);
  int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
}

RT_STATIC_REFLECT(File, "File") {
  c.staticMethod("getContent", &File::getContent)
      .staticMethod("saveContent", [](const std::string& p, const std::string& t) { File::saveContent(p, t); })
      .staticMethod("getBytes", [](const std::string& p) { return make<Bytes>(File::getBytes(p)); })
      .staticMethod("saveBytes", [](const std::string& p, Ref<Bytes> b) {
        File::saveBytes(p, b ? b->data : std::vector<uint8_t>());
      })
      .staticMethod("copy", &File::copy);
}

}  // namespace rt

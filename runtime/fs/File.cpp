#include "runtime/fs/File.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "runtime/Bytes.h"
#include "runtime/ClassBuilder.h"
#include "runtime/fs/FileSystem.h"
#include "runtime/fs/PathGate.h"
#include "runtime/fs/Path.h"

namespace rt {

namespace {
std::string errnoText() { return std::strerror(errno); }

// Read in one call when the size is known ahead (a second finds the end); a
// file that has no size, or grows meanwhile, is read on to its end. A folder
// is told by what was opened, so a read looks at the path only once.
std::string readAll(const std::string& path) {
  PathGate::note(path, PathGate::Access::Read);
  std::string why;
  const int fd = File::openRegular(path, &why);
  if (fd < 0) FileSystem::fail("Cannot read", path, why);
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  // Read in place into a text of the file's size, in one call for most files.
  struct stat st {};
  const size_t expected = ::fstat(fd, &st) == 0 ? size_t(st.st_size) : 0;
  std::string text(std::max<size_t>(expected + 1, 4096), '\0');
  size_t got = 0;
  for (;;) {
    if (got == text.size()) text.resize(text.size() * 2);
    const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) FileSystem::fail("Cannot read", path, "read error");
    if (n == 0) break;
    got += size_t(n);
  }
  text.resize(got);
  return text;
}

const char* kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "is a folder";
  if (S_ISFIFO(mode)) return "is a FIFO, not a regular file";
  if (S_ISSOCK(mode)) return "is a socket, not a regular file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a regular file";
  return "is not a regular file";
}
}  // namespace

int File::openRegular(const std::string& path, std::string* why, int flags) noexcept {
  const int fd = ::open(path.c_str(), (flags & (O_ACCMODE | O_CREAT | O_APPEND)) | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (why) *why = errno == ENOENT ? "file not found" : errno == ENXIO ? "is not a regular file" : errnoText();
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    if (why) *why = kindOf(st.st_mode);
    ::close(fd);
    return -1;
  }
  // A regular file never waits; the flag goes for those who read it as a stream.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

bool File::readFrom(int fd, std::string& out) {
  struct stat st {};
  if (::fstat(fd, &st) == 0 && st.st_size > 0) out.reserve(out.size() + size_t(st.st_size));
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    out.append(buf, size_t(n));
  }
}

std::string File::getContent(const std::string& path) { return readAll(path); }

std::vector<uint8_t> File::getBytes(const std::string& path) {
  std::string s = readAll(path);
  return std::vector<uint8_t>(s.begin(), s.end());
}

void File::saveContent(const std::string& path, std::string_view text) { writeAtomic(path, text.data(), text.size()); }

bool File::saveContentIfChanged(const std::string& path, std::string_view text) {
  // Compared in place, without the reader's exceptions: any doubt (no file,
  // another size, a read error) writes.
  bool same = false;
  PathGate::note(path, PathGate::Access::Read);
  if (int fd = openRegular(path); fd >= 0) {
    struct stat st {};
    if (::fstat(fd, &st) == 0 && size_t(st.st_size) == text.size()) {
      std::string held(text.size(), '\0');
      size_t got = 0;
      while (got < held.size()) {
        const ssize_t n = ::read(fd, held.data() + got, held.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += size_t(n);
      }
      same = got == held.size() && held == text;
    }
    ::close(fd);
  }
  if (same) return false;
  saveContent(path, text);
  return true;
}

void File::saveBytes(const std::string& path, const std::vector<uint8_t>& data) {
  writeAtomic(path, data.data(), data.size());
}

void File::copy(const std::string& from, const std::string& to) {
  std::string data = readAll(from);
  writeAtomic(to, data.data(), data.size());
}

void File::writeAtomic(const std::string& path, const void* data, size_t size) {
  if (FileSystem::isDirectory(path)) FileSystem::fail("Cannot write", path, "is a folder");
  PathGate::guardWrite(path);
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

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
#include "runtime/fs/Folder.h"
#include "runtime/fs/PathGate.h"

namespace rt {

namespace {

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

}  // namespace

int File::openRegular(const std::string& path, std::string* why, int flags) noexcept {
  try {
    const PathGate::Decision place = PathGate::ownPlace(path);
    if (!place.root) {
      if (why) *why = place.error;
      errno = EACCES;
      return -1;
    }
    return place.root->openRegular(place.below, flags, why);
  } catch (const std::bad_alloc&) {
    if (why) why->clear();
    return -1;
  }
}

bool File::readFrom(int fd, std::string& out, size_t most) {
  struct stat st {};
  if (::fstat(fd, &st) == 0 && st.st_size > 0) out.reserve(out.size() + std::min(size_t(st.st_size), most));
  char buf[65536];
  for (size_t got = 0; got <= most;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    out.append(buf, size_t(n));
    got += size_t(n);
  }
  return true;
}

std::string File::largerThan(size_t most) {
  return "it is larger than the " + std::to_string(most) + " bytes such a file may have";
}

std::string File::getContent(const std::string& path) { return readAll(path); }

std::vector<uint8_t> File::getBytes(const std::string& path) {
  std::string s = readAll(path);
  return std::vector<uint8_t>(s.begin(), s.end());
}

void File::saveContent(const std::string& path, std::string_view text) { writeAtomic(path, text.data(), text.size()); }

bool File::saveContentIfChanged(const std::string& path, std::string_view text) {
  PathGate::Decision place = PathGate::writePlace(path);
  PathGate::note(path, PathGate::Access::Read);
  const bool wrote = place.root->writeIfChanged(place.below, text, path, PathGate::scriptRunning());
  if (wrote) PathGate::note(path, PathGate::Access::Write);
  return wrote;
}

void File::saveBytes(const std::string& path, const std::vector<uint8_t>& data) {
  writeAtomic(path, data.data(), data.size());
}

void File::copy(const std::string& from, const std::string& to) {
  std::string data = readAll(from);
  writeAtomic(to, data.data(), data.size());
}

void File::writeAtomic(const std::string& path, const void* data, size_t size) {
  PathGate::Decision place = PathGate::writePlace(path);
  PathGate::note(path, PathGate::Access::Write);
  // A script's write does not replace a file that has other names.
  place.root->writeAtomic(place.below, data, size, path, PathGate::scriptRunning());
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

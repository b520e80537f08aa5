#include "runtime/fs/GatedPath.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "runtime/fs/PathGate.h"
#include "runtime/sys/Log.h"

namespace rt {

namespace {

// Where an open descriptor really leads, as the kernel names it.
std::string realOf(int fd) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), ec);
  return ec ? std::string() : p.string();
}

}  // namespace

std::optional<std::string> GatedPath::read() const {
  int fd = ::open(real_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  // The judged place is resolved already; a file swapped for a link after the
  // check opens somewhere else.
  if (resolved_) {
    std::string opened = realOf(fd);
    if (!opened.empty() && opened != real_) {
      RT_TRACE("access denied: " + given_ + " changed after it was checked");
      return std::nullopt;
    }
  }
  PathGate::note(real_, access_ == Access::Write ? PathGate::Access::Write : PathGate::Access::Read);
  std::string out;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    out.append(buf, size_t(n));
  }
  return out;
}

}  // namespace rt

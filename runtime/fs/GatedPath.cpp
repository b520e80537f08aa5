#include "runtime/fs/GatedPath.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "runtime/fs/File.h"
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

std::optional<std::string> GatedPath::read(std::string* why) const {
  std::string failed;
  const int fd = File::openRegular(real_, &failed);
  if (fd < 0) {
    if (why) *why = failed;
    else if (failed != "file not found") RT_TRACE("Cannot read " + given_ + ": " + failed);
    return std::nullopt;
  }
  struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
  } closer{fd};
  // The judged place is resolved already; a file swapped for a link after the
  // check opens somewhere else.
  if (resolved_) {
    std::string opened = realOf(fd);
    if (!opened.empty() && opened != real_) {
      RT_TRACE("access denied: " + given_ + " changed after it was checked");
      if (why) *why = "changed after it was checked";
      return std::nullopt;
    }
  }
  PathGate::note(real_, access_ == Access::Write ? PathGate::Access::Write : PathGate::Access::Read);
  std::string out;
  if (!File::readFrom(fd, out)) {
    if (why) *why = "read error";
    return std::nullopt;
  }
  return out;
}

}  // namespace rt

/*
 * Carries one judged path from the gate to its loader and owns the descriptor that came with it.
 * Moves hand the descriptor on and leave -1 behind, so one object at a time closes it. Reading
 * goes through the descriptor and never opens the name again.
 */
#include "runtime/fs/GatedPath.h"

#include <unistd.h>

#include <utility>

#include "runtime/fs/File.h"
#include "runtime/fs/PathGate.h"
#include "runtime/sys/Log.h"

namespace rt {

GatedPath::GatedPath(std::string given, Access access, Folder::Handle root, std::string below, int fd)
    : given_(std::move(given)), access_(access), root_(std::move(root)), below_(std::move(below)), fd_(fd) {
  real_ = fd_ >= 0 ? Folder::placeOf(fd_) : std::string();
  // A write comes with -1, and the kernel may fail to name an open file; both fall back to the
  // joined text.
  if (real_.empty()) real_ = root_ ? root_->name(below_) : given_;
}

GatedPath::GatedPath(GatedPath&& other) noexcept
    : given_(std::move(other.given_)),
      real_(std::move(other.real_)),
      access_(other.access_),
      root_(std::move(other.root_)),
      below_(std::move(other.below_)),
      fd_(std::exchange(other.fd_, -1)) {}

GatedPath& GatedPath::operator=(GatedPath&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    given_ = std::move(other.given_);
    real_ = std::move(other.real_);
    access_ = other.access_;
    root_ = std::move(other.root_);
    below_ = std::move(other.below_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

GatedPath::~GatedPath() {
  if (fd_ >= 0) ::close(fd_);
}

std::optional<std::string> GatedPath::read(std::string* why) const {
  if (fd_ < 0) {
    if (why) *why = "was not opened to read";
    else RT_TRACE("Cannot read " + given_ + ": was not opened to read");
    return std::nullopt;
  }
  PathGate::note(real_, access_ == Access::Write ? PathGate::Access::Write : PathGate::Access::Read);
  std::string out;
  // The offset outlives a call, so without this rewind a second read would start where the first
  // one stopped.
  if (::lseek(fd_, 0, SEEK_SET) != 0 || !File::readFrom(fd_, out)) {
    if (why) *why = "read error";
    else RT_TRACE("Cannot read " + given_ + ": read error");
    return std::nullopt;
  }
  return out;
}

}  // namespace rt

// GatedPath: a file path that has been through rt::PathGate. Only the gate
// makes one, so a loader that takes a GatedPath cannot be handed a path
// nobody judged. A read holds the file itself, opened beneath its allowed
// folder when it was judged (no link out), so what is read is the file that
// was judged; a write holds the folder (by its descriptor) and the path
// below it, and the write is made beneath that folder.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "runtime/fs/Folder.h"

namespace rt {

class PathGate;

class PX_RUNTIME_API GatedPath {
 public:
  enum class Access { Read, Write };

  GatedPath(GatedPath&& other) noexcept;
  GatedPath& operator=(GatedPath&& other) noexcept;
  GatedPath(const GatedPath&) = delete;
  GatedPath& operator=(const GatedPath&) = delete;
  ~GatedPath();

  // The place: for a read, the file opened as the kernel names it (its real
  // place, links followed), for loaders that must open a name themselves;
  // for a write, the folder's path joined with the path below it.
  const std::string& path() const noexcept { return real_; }
  // The text the caller gave (for messages).
  const std::string& given() const noexcept { return given_; }
  Access access() const noexcept { return access_; }
  // The file opened when it was judged (reads), or -1.
  int fd() const noexcept { return fd_; }
  // The folder it lies beneath and the path below it.
  const Folder::Handle& root() const noexcept { return root_; }
  const std::string& below() const noexcept { return below_; }

  // The whole file, read from its start through the descriptor opened when
  // it was judged; nullopt when it cannot be read, with why in `why` when
  // given (else in the trace log).
  std::optional<std::string> read(std::string* why = nullptr) const;

 private:
  friend class PathGate;
  GatedPath(std::string given, Access access, Folder::Handle root, std::string below, int fd);

  std::string given_;
  std::string real_;
  Access access_;
  Folder::Handle root_;
  std::string below_;
  int fd_;
};

}  // namespace rt

// GatedPath: a file path that has been through rt::PathGate. Only the gate
// makes one, so a loader that takes a GatedPath cannot be handed a path
// nobody judged. It holds the place to open: the real file, links followed,
// as the gate resolved it when it judged it (so the check is made on the
// file that is then opened, not on the text the caller gave).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rt {

class PathGate;

class PX_RUNTIME_API GatedPath {
 public:
  enum class Access { Read, Write };

  // The place to open.
  const std::string& path() const noexcept { return real_; }
  // The text the caller gave (for messages).
  const std::string& given() const noexcept { return given_; }
  Access access() const noexcept { return access_; }

  // The whole file, opened at the judged place and read only when the file
  // opened is still that place (a link swapped in after the check is
  // refused); nullopt when it cannot be read or was swapped, with why in
  // `why` when given (else in the trace log). Only a regular file is read.
  std::optional<std::string> read(std::string* why = nullptr) const;

 private:
  friend class PathGate;
  GatedPath(std::string given, std::string real, Access access, bool resolved)
      : given_(std::move(given)), real_(std::move(real)), access_(access), resolved_(resolved) {}

  std::string given_;
  std::string real_;
  Access access_;
  // Whether `real_` is the file's real place (links followed), so that the
  // file opened can be compared with it.
  bool resolved_;
};

}  // namespace rt

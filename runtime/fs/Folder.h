// Folder: a folder held open by its descriptor, and every act on a path
// below it (open, create, delete, rename, list) made by the kernel relative to
// that descriptor. The path is judged by the very open that uses it, never as
// text that is opened afterwards.
//
// Below a confined folder an absolute path, a ".." above the folder and a
// link that leads out (an absolute one, or a relative one climbing above the
// folder; in any part of the path, a dangling last part included) are
// refused; links that stay beneath the folder are followed. The kernel's
// beneath-resolution (openat2 with RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS)
// does it where the kernel has it; where it lacks it (ENOSYS), a walk part
// by part, each opened with O_NOFOLLOW and each link read and resolved by the
// walk itself, does the same.
//
// A trusted folder (the program's own places, the game's installation) opens
// its paths as given, links followed. Both kinds write the same way: a whole
// file goes to a temporary file made O_EXCL | O_NOFOLLOW under an
// unpredictable name beside it, flushed, and renamed over the target beneath
// the one folder descriptor.
//
// The acts that fail throw rt::Exception as the file layer does (what
// "path": why), `shown` naming the path; the opens give -1 and why.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

class PX_RUNTIME_API Folder {
 public:
  using Handle = std::shared_ptr<const Folder>;

  // The folder at `path`, the program's own place (links in `path` itself are
  // followed); null with why when it cannot be opened. A confined folder
  // refuses links out below it; a trusted one follows every link.
  static Handle open(const std::string& path, bool trusted, std::string* why = nullptr);
  // The working folder, trusted: paths open as given, relative or absolute.
  static Handle here();

  ~Folder();
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;

  int fd() const noexcept { return fd_; }
  // The place as it was given to `open` (messages, and naming a path below it).
  const std::string& path() const noexcept { return path_; }
  bool trusted() const noexcept { return trusted_; }
  // The text of a path below: `path()` joined with `below`.
  std::string name(std::string_view below) const;

  // Opens `below` with open(2) flags (closed on exec): the descriptor, or -1
  // with why ("leads out of its folder through a link", "file not found"...).
  int openAt(std::string_view below, int flags, mode_t mode = 0, std::string* why = nullptr) const;
  // Opens a regular file only, without waiting (a FIFO or a device would hold
  // the game), judged on the descriptor opened. `flags` may ask for another
  // access, O_CREAT, O_EXCL, O_APPEND and O_TRUNC. A write is refused on a
  // file with more than one name (a hard link: writing it would change the
  // file under its other names), and only then is it truncated. The
  // descriptor waits again on reads.
  int openRegular(std::string_view below, int flags = 0, std::string* why = nullptr) const;
  // The folder below as a folder of the same kind; null with why. With
  // `lastMayBeLink` false, a last part that is a link is refused too.
  Handle sub(std::string_view below, std::string* why = nullptr, bool lastMayBeLink = true) const;

  // Replaces the file whole (never half-written). With `refuseHardLinks`, a
  // target with more than one name is refused rather than given a new file.
  void writeAtomic(std::string_view below, const void* data, size_t size, std::string_view shown,
                   bool refuseHardLinks = false) const;
  // writeAtomic, unless the file already holds exactly `text`: then nothing
  // is written (no flush to the disk, the file itself kept). True when it wrote.
  bool writeIfChanged(std::string_view below, std::string_view text, std::string_view shown,
                      bool refuseHardLinks = false) const;
  // Creates the folder and every missing folder above it.
  void createDirectories(std::string_view below, std::string_view shown) const;
  // Deletes the entry itself (a link, not where it leads).
  void removeFile(std::string_view below, std::string_view shown) const;
  void removeDirectory(std::string_view below, std::string_view shown) const;
  // Moves an entry from beneath one folder to beneath another (or the same).
  static void rename(const Folder& from, std::string_view fromBelow, const Folder& to, std::string_view toBelow,
                     std::string_view shown);
  // Entry names (not paths), in the order the file system lists them.
  std::vector<std::string> list(std::string_view below, std::string_view shown) const;
  bool exists(std::string_view below) const;
  bool isDirectory(std::string_view below) const;

  // How confined paths are resolved: by the kernel, or by the walk (taken
  // when the kernel lacks openat2; tests set it to hold the walk too).
  enum class Resolver { Kernel, Walk };
  static std::atomic<Resolver> resolver;

  // Where an open descriptor really leads, as the kernel names it ("" when it cannot tell).
  static std::string placeOf(int fd);
  // The text of the refusal for an errno of an open beneath a folder.
  static std::string reason(int error);

 private:
  Folder(int fd, std::string path, bool trusted) : fd_(fd), path_(std::move(path)), trusted_(trusted) {}
  // The folder above `below` opened to read (and to flush), and the last part's name.
  int openParent(std::string_view below, std::string& last, std::string* why) const;

  int fd_;
  std::string path_;
  bool trusted_;
};

}  // namespace rt

/*
 * Runs file and folder operations relative to an open folder descriptor, so a path is resolved
 * from that folder instead of from a checked string. Reads, writes, listings and probes go through
 * openAt, which uses plain openat when trusted_ is set and otherwise a lookup that may not leave
 * the folder. Operations that change an entry first call openParent, then act on the bare name
 * inside the descriptor it returns, so the folders above are not looked up a second time. The
 * lookup method is shared by the whole process through resolver. Low-level steps report through
 * -1, errno and an optional reason text, while the operations that take `shown` turn that into an
 * exception.
 */
#include "runtime/fs/Folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>

#include "runtime/Exception.h"

namespace rt {

// Starts at the kernel lookup and is switched to the walk by the first openat2 call that answers
// ENOSYS. Relaxed order is enough because no other data depends on it: a thread that still sees
// the old value gets ENOSYS itself and falls back too.
std::atomic<Folder::Resolver> Folder::resolver{Folder::Resolver::Kernel};

namespace {

// Links followed in one path at most, as the kernel counts them.
constexpr int kMostLinks = 40;

// The file layer's error (what "path": why), the whole message its value.
[[noreturn]] void fail(const char* what, std::string_view shown, const std::string& why) {
  throw Exception(std::string(what) + " \"" + std::string(shown) + "\": " + why);
}

// Owns one descriptor and closes it on scope exit, including when fail throws. A negative value
// means there is nothing to close.
struct Fd {
  int fd = -1;
  Fd() = default;
  explicit Fd(int f) : fd(f) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
  // Gives up ownership, so the destructor won't close the number again. That matters because
  // another thread may already have been handed the same number for a different file.
  int release() {
    int f = fd;
    fd = -1;
    return f;
  }
};

// The parts of a relative path: empty and "." parts dropped.
void splitInto(std::string_view path, std::deque<std::string>& parts, bool front) {
  // Collected apart first so that an insertion at the front keeps the parts in order: with "c"
  // still to go, the link text "../b" gives "..", "b", "c". The ".." parts are kept for the walk
  // to resolve.
  std::vector<std::string> found;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view part = path.substr(start, end - start);
    if (!part.empty() && part != ".") found.emplace_back(part);
    start = end + 1;
  }
  if (front) parts.insert(parts.begin(), found.begin(), found.end());
  else parts.insert(parts.end(), found.begin(), found.end());
}

// The walk for kernels without openat2: each part opened by itself beneath
// the folder entered last, with O_NOFOLLOW, and each link met read and put in
// the path in its place, so ".." and links are resolved here and never climb
// above the folder. A part swapped for a link between its reading and its
// opening fails the open (O_NOFOLLOW), it is never followed.
int walk(int root, std::string_view below, int flags, mode_t mode) {
  // An absolute path would make openat ignore the root descriptor, so it is refused with the same
  // error as a climb out.
  if (!below.empty() && below.front() == '/') {
    errno = EXDEV;
    return -1;
  }
  std::deque<std::string> parts;
  splitInto(below, parts, false);
  std::vector<int> entered;  // the folders entered below the root, deepest last
  struct Closer {
    std::vector<int>& fds;
    ~Closer() {
      for (int f : fds) ::close(f);
    }
  } closer{entered};
  // The folder the next part is looked up in. It has to be asked afresh at each use, as entering a
  // folder or meeting ".." changes it.
  auto at = [&] { return entered.empty() ? root : entered.back(); };
  int links = 0;
  for (;;) {
    // Reached when the path was empty or its last step was "..": the folder arrived at is itself
    // the thing to open.
    if (parts.empty()) return ::openat(at(), ".", flags | O_CLOEXEC, mode);
    const std::string part = parts.front();
    parts.pop_front();
    // Steps back by dropping the deepest descriptor instead of opening "..", so a folder moved
    // elsewhere meanwhile can't lead the walk outside. With nothing entered, the step would climb
    // above the root.
    if (part == "..") {
      if (entered.empty()) {
        errno = EXDEV;
        return -1;
      }
      ::close(entered.back());
      entered.pop_back();
      continue;
    }
    const bool last = parts.empty();
    char target[PATH_MAX];
    const ssize_t n = ::readlinkat(at(), part.c_str(), target, sizeof target);
    if (n >= 0) {
      if (last && (flags & O_CREAT) && (flags & O_EXCL)) {
        errno = EEXIST;  // as the kernel answers: the link itself is there
        return -1;
      }
      if (last && (flags & O_NOFOLLOW)) {
        errno = ELOOP;
        return -1;
      }
      // readlinkat cuts long text without saying so, so a completely filled buffer counts as too
      // long. The link count also ends loops of links pointing at each other.
      if (++links > kMostLinks || size_t(n) == sizeof target) {
        errno = ELOOP;
        return -1;
      }
      const std::string_view text(target, size_t(n));
      // An absolute target is refused even if it happens to name a place beneath the root.
      if (text.empty() || text.front() == '/') {
        errno = EXDEV;
        return -1;
      }
      // The link's text is relative to the folder holding it, which is still the current one. For
      // "x/a/c" with a linking to "../b", x is entered, then "..", "b", "c" remain: x is left
      // again and c is opened in b.
      splitInto(text, parts, true);
      continue;
    }
    // EINVAL means the entry exists and is not a link. A missing last part goes on to the open,
    // which creates it under O_CREAT or reports ENOENT itself; a missing part in the middle ends
    // the walk.
    if (errno != EINVAL && !(errno == ENOENT && last)) return -1;
    if (last) return ::openat(at(), part.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
    // O_PATH needs no read permission on the folders passed through, just the right to search
    // them.
    const int next = ::openat(at(), part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (next < 0) return -1;
    entered.push_back(next);
  }
}

int kernelBeneath(int root, std::string_view below, int flags, mode_t mode) {
  const std::string path = below.empty() ? std::string(".") : std::string(below);
  open_how how{};
  how.flags = uint64_t(flags | O_CLOEXEC);
  // Unlike openat, openat2 rejects a nonzero mode with EINVAL when the flags can't create
  // anything.
  how.mode = (flags & (O_CREAT | O_TMPFILE)) ? mode : 0;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  for (int tries = 0;; ++tries) {
    const long fd = ::syscall(SYS_openat2, root, path.c_str(), &how, sizeof how);
    // EAGAIN: a rename elsewhere raced the resolution; the kernel asks to try again.
    if (fd >= 0 || (errno != EAGAIN && errno != EINTR) || tries >= 16) return int(fd);
  }
}

// A mode of zero, as left by a failed fstat, matches no kind and gets the general last answer.
const char* kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "is a folder";
  if (S_ISFIFO(mode)) return "is a FIFO, not a regular file";
  if (S_ISSOCK(mode)) return "is a socket, not a regular file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a regular file";
  return "is not a regular file";
}

// O_RDONLY is zero and can't be tested as a bit, hence the mask and comparison. O_APPEND or
// O_CREAT alone does not count as writing here.
bool writes(int flags) { return (flags & O_ACCMODE) != O_RDONLY; }

// A name no one can guess ahead for the temporary file beside `name`.
std::string temporaryName(const std::string& name) {
  unsigned char bytes[12];
  size_t got = 0;
  while (got < sizeof bytes) {
    const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += size_t(n);
  }
  static const char hex[] = "0123456789abcdef";
  // The name is cut to stay within the usual 255-byte limit: 1 for the dot, 200 of the name, 5 for
  // ".tmp-" and 24 hex digits make 230 at most.
  std::string out = "." + name.substr(0, 200) + ".tmp-";
  for (size_t i = 0; i < sizeof bytes; ++i) {
    // Should the generator fail, the clock still differs from call to call.
    const unsigned b = i < got ? bytes[i] : unsigned((std::clock() >> (i % 4 * 8)) ^ (i * 131));
    out += hex[(b >> 4) & 15];
    out += hex[b & 15];
  }
  return out;
}

}  // namespace

std::string Folder::reason(int error) {
  switch (error) {
    case ENOENT: return "file not found";
    case EXDEV: return "leads out of its folder through a link";
    case ELOOP: return "leads through a link that may not be followed";
    case EISDIR: return "is a folder";
    case ENOTDIR: return "a part of it is not a folder";
    // Linux gives this when a FIFO without a reader is opened for writing without waiting, or when
    // a socket is opened.
    case ENXIO: return "is not a regular file";
    case EEXIST: return "already exists";
    default: return std::strerror(error);
  }
}

// Asks procfs where the descriptor points now. readlink adds no terminator, and a full buffer may
// hold a cut path, so that case gives an empty string like a failure does.
std::string Folder::placeOf(int fd) {
  char link[32], place[PATH_MAX];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = ::readlink(link, place, sizeof place);
  return n > 0 && size_t(n) < sizeof place ? std::string(place, size_t(n)) : std::string();
}

// The O_PATH descriptor serves as a starting point for later lookups and can't be read itself. It
// keeps meaning the same folder if that folder is renamed afterwards.
Folder::Handle Folder::open(const std::string& path, bool trusted, std::string* why) {
  const int fd = ::open(path.empty() ? "." : path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    if (why) *why = errno == ENOENT ? "folder not found" : reason(errno);
    return nullptr;
  }
  return Handle(new Folder(fd, path, trusted));
}

// AT_FDCWD makes relative paths follow the process's current directory at the time of each call,
// and absolute paths pass through openat unchanged.
Folder::Handle Folder::here() {
  // Never destroyed: a loader thread may still open files while the
  // program's statics are torn down at exit.
  static const Handle* const cwd = new Handle(new Folder(AT_FDCWD, std::string(), true));
  return *cwd;
}

Folder::~Folder() {
  // AT_FDCWD is negative, so the folder from here() has nothing to close.
  if (fd_ >= 0) ::close(fd_);
}

// Joins for display and for naming subfolders without doubling the slash: "data" and "a.txt" give
// "data/a.txt", "/" and "tmp" give "/tmp".
std::string Folder::name(std::string_view below) const {
  if (path_.empty()) return std::string(below);
  if (below.empty()) return path_;
  return path_.back() == '/' ? path_ + std::string(below) : path_ + "/" + std::string(below);
}

int Folder::openAt(std::string_view below, int flags, mode_t mode, std::string* why) const {
  int fd;
  if (trusted_) {
    const std::string path = below.empty() ? std::string(".") : std::string(below);
    fd = ::openat(fd_, path.c_str(), flags | O_CLOEXEC, mode);
  } else {
    const bool kernel = resolver.load(std::memory_order_relaxed) == Resolver::Kernel;
    fd = kernel ? kernelBeneath(fd_, below, flags, mode) : -1;
    // ENOSYS alone changes the method. Other errors are real answers about the path and must not
    // be retried by the walk.
    if (!kernel || (fd < 0 && errno == ENOSYS)) {
      if (kernel) resolver.store(Resolver::Walk, std::memory_order_relaxed);  // the kernel lacks it: from now on the walk
      fd = walk(fd_, below, flags, mode);
    }
  }
  if (fd < 0 && why) {
    const int error = errno;
    *why = reason(error);
    errno = error;  // the caller may tell a missing file from a refusal
  }
  return fd;
}

int Folder::openRegular(std::string_view below, int flags, std::string* why) const {
  // O_TRUNC is left out of the open on purpose: the file may be emptied only after the checks
  // below have accepted it.
  const int asked = flags & (O_ACCMODE | O_CREAT | O_EXCL | O_APPEND);
  // O_NONBLOCK keeps a FIFO from holding the open until a peer comes, and O_NOCTTY keeps a
  // terminal from becoming the controlling one.
  Fd fd(openAt(below, asked | O_NONBLOCK | O_NOCTTY, 0666, why));
  if (fd.fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    if (why) *why = kindOf(st.st_mode);
    return -1;
  }
  // Writing in place would also change the file under its other names, which may lie outside this
  // folder.
  if (writes(flags) && st.st_nlink > 1) {
    if (why) *why = "is a hard link (the file has other names), not written";
    return -1;
  }
  if (writes(flags) && (flags & O_TRUNC) && ::ftruncate(fd.fd, 0) != 0) {
    if (why) *why = std::strerror(errno);
    return -1;
  }
  // A regular file never waits; the flag goes for those who read it as a stream.
  ::fcntl(fd.fd, F_SETFL, ::fcntl(fd.fd, F_GETFL) & ~O_NONBLOCK);
  return fd.release();
}

// The result takes over trusted_ but is a root of its own: in a confined folder, ".." from the
// subfolder can't get back to this one. Without lastMayBeLink the last part must be a folder
// itself, not a link to one.
Folder::Handle Folder::sub(std::string_view below, std::string* why, bool lastMayBeLink) const {
  const int fd = openAt(below, O_PATH | O_DIRECTORY | (lastMayBeLink ? 0 : O_NOFOLLOW), 0, why);
  if (fd < 0) return nullptr;
  return Handle(new Folder(fd, name(below), trusted_));
}

// Splits off the last name and opens the folder holding it: "a/b/" gives "a" and "b", while "b"
// gives this folder and "b". The last name is not resolved, so callers act on the entry itself,
// even when it is a link.
int Folder::openParent(std::string_view below, std::string& last, std::string* why) const {
  while (below.size() > 1 && below.back() == '/') below.remove_suffix(1);
  const size_t cut = below.rfind('/');
  last = std::string(cut == std::string_view::npos ? below : below.substr(cut + 1));
  std::string_view parent = cut == std::string_view::npos ? std::string_view() : below.substr(0, cut);
  // For "/b" the part before the slash is empty, which would otherwise mean this folder instead of
  // the root directory.
  if (cut == 0) parent = "/";
  if (last.empty() || last == "." || last == "..") {
    if (why) *why = last == ".." ? "names the folder above" : "is a folder";
    errno = EISDIR;
    return -1;
  }
  // Opened for reading, not with O_PATH, because writeAtomic calls fsync on it and an O_PATH
  // descriptor refuses that.
  return openAt(parent, O_RDONLY | O_DIRECTORY, 0, why);
}

void Folder::writeAtomic(std::string_view below, const void* data, size_t size, std::string_view shown,
                         bool refuseHardLinks) const {
  std::string name, why;
  Fd dir(openParent(below, name, &why));
  if (dir.fd < 0) fail("Cannot write", shown, why);
  // Below a confined folder the entry replaced may be a link only when it
  // stays beneath the folder (the new file then takes the link's place).
  if (!trusted_) {
    // A mere probe, closed at once. A missing entry is normal for a new file, so errors other than
    // leaving the folder or a forbidden link are passed over.
    const int there = openAt(below, O_PATH, 0, &why);
    if (there >= 0) ::close(there);
    else if (errno == EXDEV || errno == ELOOP) fail("Cannot write", shown, why);
  }
  // The entry replaced: never a folder, and a file with other names only when allowed.
  struct stat st {};
  // Looks at the entry without following it, since the rename replaces a link and not the file it
  // points to.
  if (::fstatat(dir.fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    if (S_ISDIR(st.st_mode)) fail("Cannot write", shown, "is a folder");
    if (refuseHardLinks && S_ISREG(st.st_mode) && st.st_nlink > 1)
      fail("Cannot write", shown, "is a hard link (the file has other names), not written");
  }
  std::string temp;
  Fd out;
  for (int tries = 0; tries < 8 && out.fd < 0; ++tries) {
    temp = temporaryName(name);
    // Made in the target's own folder so the rename stays within one file system. O_EXCL refuses a
    // name already taken, and just that case tries another name. The new file's mode comes from
    // 0644 and the umask, not from the file it replaces.
    out.fd = ::openat(dir.fd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (out.fd < 0 && errno != EEXIST) break;
  }
  if (out.fd < 0) fail("Cannot write", shown, std::strerror(errno));
  // Takes the reason as finished text because close and unlinkat may change errno. It ends in
  // fail, so it does not return to the write loop.
  auto abandon = [&](const std::string& reason) {
    ::close(out.release());
    ::unlinkat(dir.fd, temp.c_str(), 0);
    fail("Cannot write", shown, reason);
  };
  const char* p = static_cast<const char*>(data);
  size_t left = size;
  while (left > 0) {
    // A write may take fewer bytes than asked, so the loop goes on from where it stopped.
    const ssize_t n = ::write(out.fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      abandon(std::strerror(errno));
    }
    p += n;
    left -= size_t(n);
  }
  // The data must be on the disk before the rename; otherwise a crash could leave the target's
  // name on an empty or partial file.
  if (::fsync(out.fd) != 0) abandon(std::strerror(errno));
  // Some file systems report a failed write only at close, so the result is checked while the old
  // file is still in place.
  if (::close(out.release()) != 0) {
    const std::string reason = std::strerror(errno);
    ::unlinkat(dir.fd, temp.c_str(), 0);
    fail("Cannot write", shown, reason);
  }
  if (::renameat(dir.fd, temp.c_str(), dir.fd, name.c_str()) != 0) {
    const std::string reason = errno == EISDIR ? "is a folder" : std::strerror(errno);
    ::unlinkat(dir.fd, temp.c_str(), 0);
    fail("Cannot write", shown, reason);
  }
  // The rename itself reaches the disk with the folder's entry.
  ::fsync(dir.fd);
}

bool Folder::writeIfChanged(std::string_view below, std::string_view text, std::string_view shown,
                            bool refuseHardLinks) const {
  // Compared in place: any doubt (no file, another size, a read error) writes.
  bool same = false;
  if (Fd fd(openRegular(below)); fd.fd >= 0) {
    struct stat st {};
    // The size is compared first, so a file of another length is not read at all. For empty text
    // and an empty file the loop below doesn't run and they count as equal.
    if (::fstat(fd.fd, &st) == 0 && size_t(st.st_size) == text.size()) {
      std::string held(text.size(), '\0');
      size_t got = 0;
      while (got < held.size()) {
        const ssize_t n = ::read(fd.fd, held.data() + got, held.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += size_t(n);
      }
      same = got == held.size() && held == text;
    }
  }
  // Equal content returns before the hard link check, so a file with other names is refused only
  // when it would really be replaced.
  if (same) return false;
  writeAtomic(below, text.data(), text.size(), shown, refuseHardLinks);
  return true;
}

void Folder::createDirectories(std::string_view below, std::string_view shown) const {
  std::deque<std::string> parts;
  splitInto(below, parts, false);
  // Keeps a leading slash, which splitInto drops; without it an absolute path would be created
  // below this folder.
  std::string sofar = !below.empty() && below.front() == '/' ? "/" : "";
  // Goes down one prefix at a time: for "a/b/c" it opens "a", "a/b", then "a/b/c", creating what
  // is missing. An empty path has no parts and does nothing. Folders already made stay when a
  // later one fails.
  for (const std::string& part : parts) {
    const std::string next = sofar.empty() || sofar.back() == '/' ? sofar + part : sofar + "/" + part;
    std::string why;
    Fd there(openAt(next, O_PATH | O_DIRECTORY, 0, &why));
    if (there.fd < 0 && errno == ENOENT) {
      Fd parent(openAt(sofar, O_PATH | O_DIRECTORY, 0, &why));
      if (parent.fd < 0) fail("Cannot create folder", shown, "\"" + sofar + "\" " + why);
      // EEXIST is no error here, as another process may have made the folder since the probe. The
      // open that follows decides whether what is there can be used.
      if (::mkdirat(parent.fd, part.c_str(), 0755) != 0 && errno != EEXIST)
        fail("Cannot create folder", shown, std::strerror(errno));
      there.fd = openAt(next, O_PATH | O_DIRECTORY, 0, &why);
      // Made or found there, yet not opened: a link in its place, to nowhere or out.
      if (there.fd < 0 && errno == ENOENT) why = "is a link to a place that does not exist";
    }
    if (there.fd < 0 && errno == ENOTDIR) why = "is not a folder";
    if (there.fd < 0) fail("Cannot create folder", shown, "\"" + next + "\" " + why);
    sofar = next;
  }
}

void Folder::removeFile(std::string_view below, std::string_view shown) const {
  std::string name, why;
  Fd dir(openParent(below, name, &why));
  if (dir.fd < 0) fail("Cannot delete file", shown, why);
  struct stat st {};
  // Checked ahead to give a plain reason for a folder. A failed stat is left for unlinkat to
  // report, and a link is deleted itself, not its target.
  if (::fstatat(dir.fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode))
    fail("Cannot delete file", shown, "is a folder");
  if (::unlinkat(dir.fd, name.c_str(), 0) != 0) fail("Cannot delete file", shown, reason(errno));
}

void Folder::removeDirectory(std::string_view below, std::string_view shown) const {
  std::string name, why;
  Fd dir(openParent(below, name, &why));
  if (dir.fd < 0) fail("Cannot delete folder", shown, why);
  // AT_REMOVEDIR makes this an rmdir, which refuses a folder with entries; file systems may report
  // that with either of the two codes.
  if (::unlinkat(dir.fd, name.c_str(), AT_REMOVEDIR) != 0)
    fail("Cannot delete folder", shown, errno == ENOTEMPTY || errno == EEXIST ? "is not empty" : reason(errno));
}

void Folder::rename(const Folder& from, std::string_view fromBelow, const Folder& to, std::string_view toBelow,
                    std::string_view shown) {
  std::string fromName, toName, why;
  // Both parents are opened before anything moves, each under its own folder's rules, so a refused
  // target leaves the source untouched. An existing target file is replaced by renameat.
  Fd a(from.openParent(fromBelow, fromName, &why));
  if (a.fd < 0) fail("Cannot rename", shown, why);
  Fd b(to.openParent(toBelow, toName, &why));
  if (b.fd < 0) fail("Cannot rename", shown, why);
  if (::renameat(a.fd, fromName.c_str(), b.fd, toName.c_str()) != 0) fail("Cannot rename", shown, reason(errno));
}

std::vector<std::string> Folder::list(std::string_view below, std::string_view shown) const {
  std::string why;
  const int fd = openAt(below, O_RDONLY | O_DIRECTORY, 0, &why);
  if (fd < 0) fail("Cannot read folder", shown, why);
  // On success the stream owns the descriptor and closedir closes it, which is why it isn't held
  // in an Fd.
  DIR* d = ::fdopendir(fd);
  if (!d) {
    ::close(fd);
    fail("Cannot read folder", shown, std::strerror(errno));
  }
  std::vector<std::string> out;
  while (dirent* e = ::readdir(d)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    out.emplace_back(e->d_name);
  }
  ::closedir(d);
  return out;
}

bool Folder::exists(std::string_view below) const {
  // O_PATH asks for no read permission on the file and doesn't wait on a FIFO. Links are followed,
  // so one pointing to nothing counts as not existing.
  Fd fd(openAt(below, O_PATH));
  return fd.fd >= 0;
}

bool Folder::isDirectory(std::string_view below) const {
  // O_DIRECTORY makes the open itself fail for anything but a folder, so no separate stat is
  // needed.
  Fd fd(openAt(below, O_PATH | O_DIRECTORY));
  return fd.fd >= 0;
}

}  // namespace rt

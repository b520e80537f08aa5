/*
 * Turns a path text into a folder and a path below it, or into an error, and for a read tests the
 * answer by an open beneath that folder. pass, refusal and scriptWritePlace each begin with
 * decide: the first keeps the opened file in a GatedPath, the second closes its descriptor and
 * gives only text, the third throws. The running script's depth and origin, set by Script, are
 * shared static state.
 */
#include "runtime/fs/PathGate.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <mutex>
#include <unordered_set>

#include "runtime/Exception.h"
#include "runtime/sys/Log.h"

namespace rt {

PathGate::Check PathGate::check = nullptr;
PathGate::Watch PathGate::watch = nullptr;
PathGate::Place PathGate::programPlace = nullptr;
int32_t PathGate::depth_ = 0;
PathGate::Origin PathGate::origin_ = nullptr;

PathGate::Decision PathGate::decide(std::string_view path, Access access) {
  // An installed check answers for the program's own calls too; ownPlace is reached only with no
  // check and no script running.
  if (check) return check(path, access);
  // A script's path with nothing to judge it would go through unseen.
  if (scriptRunning())
    return {"access denied: " + std::string(path.substr(0, path.find('\0'))) + " (no file check is installed)", {}, {}};
  return ownPlace(path);
}

namespace {
std::string shown(std::string_view path) { return std::string(path.substr(0, path.find('\0'))); }
}  // namespace

std::optional<GatedPath> PathGate::opened(std::string_view path, Access access, Decision& d, std::string& why,
                                          bool& missing) {
  // A write opens nothing yet and keeps -1.
  int fd = -1;
  if (access == PathGate::Access::Read) {
    fd = d.root->openRegular(d.below, 0, &why);
    if (fd < 0) {
      // errno is read before the message is built, since building it may change errno.
      missing = errno == ENOENT;
      why = shown(path) + ": " + why;
      return std::nullopt;
    }
  }
  return GatedPath(std::string(path), access, std::move(d.root), std::move(d.below), fd);
}

std::optional<GatedPath> PathGate::pass(std::string_view path, Access access, std::string* why) {
  Decision d = decide(path, access);
  std::string failed = d.error;
  bool missing = false;
  std::optional<GatedPath> g;
  if (failed.empty()) g = opened(path, access, d, failed, missing);
  if (!g) {
    if (why) *why = failed;
    else if (!missing) RT_TRACE(failed);  // a missing file is the loader's to answer
  }
  return g;
}

bool PathGate::allows(std::string_view path, Access access) { return refusal(path, access).empty(); }

GatedPath PathGate::require(std::string_view path, Access access) {
  std::string why;
  std::optional<GatedPath> g = pass(path, access, &why);
  if (!g) throw Exception(why);
  return std::move(*g);
}

std::string PathGate::refusal(std::string_view path, Access access) {
  Decision d = decide(path, access);
  std::string why = d.error;
  if (why.empty() && access == Access::Read) {
    // Judged by an open of the place beneath its folder: a link out fails it.
    const int fd = d.root->openAt(d.below, O_PATH, 0, &why);
    if (fd >= 0) ::close(fd);
    else if (errno == ENOENT) why.clear();
    else why = shown(path) + ": " + why;
  }
  if (!why.empty()) RT_TRACE(why);
  return why;
}

bool PathGate::allowsNamed(const Value& v, std::initializer_list<std::string_view> extensions) {
  if (!v.isString()) return true;
  std::string_view text = v.asString();
  // The loaders judge the trimmed, lower-cased end of the text.
  size_t end = text.size();
  while (end > 0 && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  // Only this copy is trimmed and lower-cased, so the extensions must be given in lower case.
  // "Hero.PNG " matches ".png", and allows then gets the text as given.
  std::string tail(text.substr(0, end));
  std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  for (std::string_view e : extensions)
    if (tail.ends_with(e)) return allows(text, Access::Read);
  return true;
}

PathGate::Origin PathGate::originOf(std::string_view file) {
  if (file.empty()) return none();
  // Few and small (one a script file), and kept: a function may outlive its script.
  static std::mutex lock;
  static std::unordered_set<std::string> kept;
  std::lock_guard<std::mutex> hold(lock);
  // A rehash moves no element, so the pointer stays good as the set grows, and the same file gives
  // the same pointer again.
  return &*kept.emplace(file).first;
}

void (*PathGate::uncaught)(const std::string& origin, const std::string& message) = nullptr;

// When runAs calls this, its Script is already destroyed, so the handler runs outside the script's
// depth and origin.
void PathGate::reportUncaught(Origin origin, const char* message) {
  const std::string from = origin && !origin->empty() ? *origin : std::string("a script");
  if (uncaught) uncaught(from, message);
  else RT_TRACE(from + ": " + message);
}

const std::string PathGate::noOrigin_;

// Called while a script runs, so without a check decide gives an error here and never the
// program's own place.
PathGate::Decision PathGate::scriptWritePlace(const std::string& path) {
  Decision d = decide(path, Access::Write);
  if (!d.error.empty()) {
    RT_TRACE(d.error);
    throw Exception(d.error);
  }
  return d;
}

}  // namespace rt

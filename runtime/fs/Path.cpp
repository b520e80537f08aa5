/*
 * Works on path text alone and never asks the file system, so a link or a missing folder changes
 * nothing here. The splitting methods cut at the last slash of either kind and keep the rest as it
 * was spelled; only normalize, and join through it, rewrite the slashes.
 */
#include "runtime/fs/Path.h"

#include "runtime/ClassBuilder.h"

namespace rt {

namespace {
size_t lastSlash(std::string_view p) {
  size_t a = p.rfind('/'), b = p.rfind('\\');
  // npos is the largest size_t, so std::max would pick it over a real slash; both missing cases
  // are settled first.
  if (a == std::string_view::npos) return b;
  if (b == std::string_view::npos) return a;
  return std::max(a, b);
}
}  // namespace

std::string Path::normalize(std::string_view p) {
  std::string s(p);
  for (char& c : s)
    if (c == '\\') c = '/';
  bool absolute = !s.empty() && s[0] == '/';
  // These are views into s, so s must stay unchanged until joined is built.
  std::vector<std::string_view> out;
  std::string_view rest(s);
  if (absolute) rest.remove_prefix(1);
  size_t start = 0;
  // With <= a trailing slash still gives a last, empty segment: "a/" splits into "a" and "", and
  // joins back to "a/".
  while (start <= rest.size()) {
    size_t end = rest.find('/', start);
    if (end == std::string_view::npos) end = rest.size();
    std::string_view seg = rest.substr(start, end - start);
    bool last = end == rest.size();
    if (seg == ".") {
      if (last) out.emplace_back();  // "a/." keeps its trailing slash
    } else if (seg == ".." && !out.empty() && out.back() != "..") {
      out.pop_back();
      // A closing ".." leaves a folder, so it keeps a slash: "a/b/.." becomes "a/".
      if (last) out.emplace_back();
    } else if (seg == ".." && absolute) {
      // Nothing above the root.
    } else {
      out.push_back(seg);
    }
    start = end + 1;
  }
  std::string joined = absolute ? "/" : "";
  for (size_t i = 0; i < out.size(); ++i) {
    if (i) joined += '/';
    joined += out[i];
  }
  // Slashes merge only now, after ".." has used up the empty segments: "a//../b" gives "a/b", not
  // "b".
  std::string merged;
  for (char c : joined)
    if (!(c == '/' && !merged.empty() && merged.back() == '/')) merged += c;
  return merged;
}

std::string Path::join(const std::vector<std::string>& parts) {
  std::string out;
  for (const std::string& part : parts) {
    if (part.empty()) continue;
    if (!out.empty()) out += '/';
    out += part;
  }
  return normalize(out);
}

std::string Path::extension(std::string_view p) {
  // Without a slash npos + 1 wraps to 0, and the whole text is the file name.
  std::string_view file = p.substr(lastSlash(p) + 1);
  size_t dot = file.rfind('.');
  return dot == std::string_view::npos ? std::string() : std::string(file.substr(dot + 1));
}

std::string Path::directory(std::string_view p) {
  size_t s = lastSlash(p);
  return s == std::string_view::npos ? std::string() : std::string(p.substr(0, s));
}

std::string Path::withoutExtension(std::string_view p) {
  size_t s = lastSlash(p);
  size_t dot = p.rfind('.');
  // A dot before the last slash belongs to a folder: "a.b/c" comes back whole.
  if (dot == std::string_view::npos || (s != std::string_view::npos && dot < s)) return std::string(p);
  return std::string(p.substr(0, dot));
}

std::string Path::withoutDirectory(std::string_view p) { return std::string(p.substr(lastSlash(p) + 1)); }

std::string Path::addTrailingSlash(std::string_view p) {
  if (p.empty()) return "/";
  if (p.back() == '/' || p.back() == '\\') return std::string(p);
  return std::string(p) + "/";
}

// The root is not spared: "/" comes out empty.
std::string Path::removeTrailingSlashes(std::string_view p) {
  while (!p.empty() && (p.back() == '/' || p.back() == '\\')) p.remove_suffix(1);
  return std::string(p);
}

bool Path::isAbsolute(std::string_view p) noexcept { return !p.empty() && (p[0] == '/' || p[0] == '\\'); }

RT_STATIC_REFLECT(Path, "Path") {
  using S = const std::string&;
  c.staticMethod("normalize", [](S p) { return Path::normalize(p); })
      .staticMethod("join", &Path::join)
      .staticMethod("extension", [](S p) { return Path::extension(p); })
      .staticMethod("directory", [](S p) { return Path::directory(p); })
      .staticMethod("withoutExtension", [](S p) { return Path::withoutExtension(p); })
      .staticMethod("withoutDirectory", [](S p) { return Path::withoutDirectory(p); })
      .staticMethod("addTrailingSlash", [](S p) { return Path::addTrailingSlash(p); })
      .staticMethod("removeTrailingSlashes", [](S p) { return Path::removeTrailingSlashes(p); })
      .staticMethod("isAbsolute", [](S p) { return Path::isAbsolute(p); });
}

}  // namespace rt
